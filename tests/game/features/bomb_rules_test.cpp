#include <gtest/gtest.h>

#include "game/features/bomb_rules.h"

namespace game {
namespace {

struct CostCase {
  BombKind kind;
  int32_t score;
  uint8_t gameIconX;
  int32_t after;
};

class DirectCostTest : public ::testing::TestWithParam<CostCase> {};

TEST_P(DirectCostTest, EachCostInTurnWhenTheScoreReachesItsMinimum) {
  const CostCase& c = GetParam();
  EXPECT_EQ(AfterDirectCosts(c.kind, c.score, c.gameIconX), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Bombs, DirectCostTest,
    ::testing::Values(
        CostCase{BombKind::Regular, 100, 15, 95}, CostCase{BombKind::Regular, 5, 15, 0},
        CostCase{BombKind::Regular, 4, 15, 4},
        // 16 columns: the match bomb's 15 alone; 17 and more: 10 more.
        CostCase{BombKind::Match, 100, 15, 85}, CostCase{BombKind::Match, 100, 16, 75},
        CostCase{BombKind::Match, 100, 25, 75},
        CostCase{BombKind::Match, 14, 16, 4},  // the first cost skipped, the second taken
        CostCase{BombKind::Match, 14, 15, 14},
        CostCase{BombKind::Match, 24, 16, 9},  // 9 left is below the second cost's minimum
        CostCase{BombKind::Match, 25, 16, 0}, CostCase{BombKind::Match, 15, 15, 0},
        CostCase{BombKind::Super, 20, 15, 0}, CostCase{BombKind::Super, 19, 15, 19},
        CostCase{BombKind::Super, 1000, 25, 980}));

TEST(AimTest, TheBarMovesWithinTheVisibleRowsAndFiresOnEnterOrSpace) {
  constexpr uint8_t kUp = 72, kDown = 80, kLeft = 75;
  EXPECT_EQ(MoveAim(10, kUp), 9);
  EXPECT_EQ(MoveAim(10, kDown), 11);
  EXPECT_EQ(MoveAim(0, kUp), 0);
  EXPECT_EQ(MoveAim(23, kDown), 23);
  EXPECT_EQ(MoveAim(10, kLeft), 10);
  EXPECT_TRUE(EndsAim(13));
  EXPECT_TRUE(EndsAim(' '));
  EXPECT_FALSE(EndsAim(27)) << "Escape";
  EXPECT_FALSE(EndsAim(0));
}

}  // namespace
}  // namespace game
