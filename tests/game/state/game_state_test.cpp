#include "game/state/game_state.h"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(GameStateTest, StartValues) {
  const GameState s;
  EXPECT_TRUE(s.ZorvRegGame);
  EXPECT_FALSE(s.Escaped || s.GameOver || s.NextLevel || s.BankFull || s.GridOn || s.DebugZ ||
               s.NextBlockC || s.NewBlock);
  EXPECT_EQ(s.NeXTShape, 1);
  EXPECT_EQ(s.GameIconX, 15);
  EXPECT_EQ(s.weloop, 1);
  EXPECT_EQ(s.weloop2, 1);
  EXPECT_EQ(s.W40LOOP, 0);
  EXPECT_EQ(s.W2LOOP, 0);
  EXPECT_EQ(s.GlbBar, 4);
  EXPECT_EQ(s.GameX2, 300);
}

}  // namespace
}  // namespace game
