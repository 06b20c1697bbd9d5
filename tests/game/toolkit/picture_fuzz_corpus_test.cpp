// Feeds the picture target the pictures the game would load, cut and with
// bytes changed: every input is loaded, shown and freed without a fault.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "fuzz/targets.h"
#include "platform/codecs/pcx.h"
#include "tests/support/fuzz_corpus.h"
#include "tests/support/pcx_fixture.h"

namespace {

uint8_t Stripes(int x, int y) {
  return static_cast<uint8_t>((x / 3 + y) & 15);
}

TEST(PictureFuzzCorpus, EveryInputIsLoadedShownAndFreed) {
  const std::vector<std::vector<uint8_t>> seeds = {
      platform::encodePcx(testsupport::PictureOf(26, 13, Stripes)),
      platform::encodePcx(testsupport::PictureOf(9, 4, Stripes, 256)),
      // Wider and taller than the screen, so every edge clips.
      platform::encodePcx(testsupport::PictureOf(700, 2, Stripes)),
  };
  testsupport::KeepSeeds("picture", seeds);
  for (const auto& input : testsupport::variantsOf(seeds, 97)) {
    EXPECT_EQ(fuzz::pictureTarget(input.data(), input.size()), 0);
  }
  EXPECT_EQ(fuzz::pictureTarget(nullptr, 0), 0);
}

}  // namespace
