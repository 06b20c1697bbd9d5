/*
 * Checks PascalRandom and ClockSeed against fixed draws and seeds, then tests empty ranges and the
 * spread of many draws on generators with seeds of their own.
 */
#include "game/state/random.h"

#include <gtest/gtest.h>

#include <vector>

namespace game {
namespace {

TEST(PascalRandomTest, FollowsTheRuntimeGeneratorFromSeedZero) {
  PascalRandom random(0);
  std::vector<int> draws;
  for (int n : {100, 100, 100, 6, 1000, 2}) draws.push_back(random.R(n));
  EXPECT_EQ(draws, (std::vector<int>{0, 3, 86, 1, 272, 1}));
}

TEST(PascalRandomTest, ClockSeedPacksTheTimeFromTheHighByteDown) {
  // One byte per part: 12 is 0x0C, 34 is 0x22, 56 is 0x38 and 78 is 0x4E.
  EXPECT_EQ(ClockSeed(12, 34, 56, 78), 0x0C22384Eu);
  PascalRandom random;
  random.Randomize(ClockSeed(12, 34, 56, 78));
  EXPECT_EQ(random.R(12), 0);
  EXPECT_EQ(random.R(12), 4);
  EXPECT_EQ(random.R(12), 5);
  EXPECT_EQ(random.RandSeed(), 0x7A7B9235u);
}

TEST(PascalRandomTest, EmptyRangesGiveZeroAndStillUseADraw) {
  PascalRandom a(99), b(99);
  EXPECT_EQ(a.R(0), 0);
  EXPECT_EQ(a.R(-3), 0);
  b.R(7);
  b.R(7);
  EXPECT_EQ(a.RandSeed(), b.RandSeed());
}

TEST(PascalRandomTest, DrawsCoverTheWholeRangeAndNothingElse) {
  PascalRandom random(2024);
  std::vector<int> seen(7);
  for (int i = 0; i < 7000; ++i) {
    const int v = random.R(7);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 7);
    ++seen[v];
  }
  // An even spread gives 7000 / 7 = 1000 hits per value; the fixed seed makes the counts
  // repeatable.
  for (int count : seen) EXPECT_GT(count, 800);
}

}  // namespace
}  // namespace game
