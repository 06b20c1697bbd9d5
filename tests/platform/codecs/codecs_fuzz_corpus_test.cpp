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

namespace {

using Corpus = std::vector<std::vector<uint8_t>>;

constexpr uint8_t kReplacements[] = {0x00, 0xFF, 0x80, 0x7F};

using Fixup = void (*)(std::vector<uint8_t>&);

// A FLIC file's header gives its size; a cut file that says so itself gets
// past the header to its frames.
void declareFlicSize(std::vector<uint8_t>& bytes) {
  if (bytes.size() >= 4)
    platform::ByteWriter(bytes).patchU32(0, static_cast<uint32_t>(bytes.size()));
}

// Every prefix (as it is, and fixed up when the format wants it), and every byte (every `stride`-th
// past the first 256) replaced by each of a few telling values.
Corpus variantsOf(const std::vector<std::vector<uint8_t>>& seeds, size_t stride, Fixup fixup) {
  Corpus corpus;
  for (const auto& seed : seeds) {
    corpus.push_back(seed);
    for (size_t size = 0; size < seed.size(); ++size) {
      corpus.emplace_back(seed.begin(), seed.begin() + size);
      if (fixup) {
        corpus.push_back(corpus.back());
        fixup(corpus.back());
      }
    }
    for (size_t at = 0; at < seed.size(); at += at < 256 ? 1 : stride) {
      for (uint8_t value : kReplacements) {
        if (seed[at] == value) continue;
        corpus.push_back(seed);
        corpus.back()[at] = value;
      }
    }
  }
  return corpus;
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
  const auto corpus = variantsOf(GetParam().seeds, GetParam().stride, GetParam().truncationFixup);
  for (const auto& input : corpus) EXPECT_EQ(GetParam().entry(input.data(), input.size()), 0);
}

TEST_P(FuzzCorpus, TheEmptyInputIsHandled) {
  EXPECT_EQ(GetParam().entry(nullptr, 0), 0);
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus, testing::ValuesIn(targets()),
                         [](const auto& test) { return test.param.name; });

}  // namespace
