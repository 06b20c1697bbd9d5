// Feeds the fuzz targets a corpus made here: sound files, every truncation of
// them, and copies with single bytes changed. Any crash or sanitizer report
// fails the run.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "fuzz/targets.h"
#include "platform/codecs/byte_io.h"
#include "platform/codecs/flic.h"
#include "platform/codecs/pcx.h"
#include "platform/codecs/psf.h"
#include "tests/platform/codecs/test_samples.h"
#include "tests/support/fuzz_corpus.h"

namespace {

using testsupport::Fixup;
using testsupport::variantsOf;

// A FLIC file's header gives its size; a cut file that says so itself gets
// past the header to its frames.
void declareFlicSize(std::vector<uint8_t>& bytes) {
  if (bytes.size() >= 4)
    platform::ByteWriter(bytes).patchU32(0, static_cast<uint32_t>(bytes.size()));
}

struct Target {
  std::string name;
  int (*entry)(const uint8_t*, size_t);
  std::vector<std::vector<uint8_t>> seeds;
  size_t stride;
  Fixup truncationFixup;  // or none
  friend void PrintTo(const Target& value, std::ostream* out) { *out << value.name; }
};

std::vector<Target> targets() {
  const auto frames = codecs_test::changingFrames(19, 7);
  return {
      {"Pcx",
       fuzz::pcxTarget,
       {platform::encodePcx(codecs_test::patternedPicture(13, 5, 16)),
        platform::encodePcx(codecs_test::patternedPicture(9, 4, 256))},
       7,
       nullptr},
      {"Flic",
       fuzz::flicTarget,
       {platform::encodeFlc(19, 7, 30, frames), codecs_test::handmadeFli(),
        codecs_test::handmadeFlc()},
       3,
       declareFlicSize},
      {"Psf",
       fuzz::psfTarget,
       {codecs_test::handmadePsf2(), codecs_test::consoleFont8x8()},
       5,
       nullptr},
  };
}

class FuzzCorpus : public testing::TestWithParam<Target> {};

TEST_P(FuzzCorpus, EveryInputIsHandled) {
  testsupport::KeepSeeds(GetParam().name, GetParam().seeds);
  const auto corpus = variantsOf(GetParam().seeds, GetParam().stride, GetParam().truncationFixup);
  for (const auto& input : corpus) EXPECT_EQ(GetParam().entry(input.data(), input.size()), 0);
}

TEST_P(FuzzCorpus, TheEmptyInputIsHandled) {
  EXPECT_EQ(GetParam().entry(nullptr, 0), 0);
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus, testing::ValuesIn(targets()),
                         [](const auto& test) { return test.param.name; });

}  // namespace
