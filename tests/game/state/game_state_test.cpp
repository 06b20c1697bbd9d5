#include "game/state/game_state.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/state/field_sums.h"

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

// Sums at the ends of the fields' ranges, as the game's own arithmetic kept
// them: the same in every build, never an overflow.
TEST(AddWrappingTest, KeepsTheSumToTheFieldsWidth) {
  const struct {
    int32_t from;
    int64_t n;
    int32_t to;
  } wide[] = {
      {INT32_MAX - 10, 33, INT32_MIN + 22},
      {INT32_MIN + 50, -100, INT32_MAX - 49},
      {INT32_MAX, 1, INT32_MIN},
      {-5, 7, 2},
  };
  for (const auto& c : wide) {
    int32_t field = c.from;
    AddWrapping(field, c.n);
    EXPECT_EQ(field, c.to) << c.from << " + " << c.n;
  }
  const struct {
    int16_t from;
    int64_t n;
    int16_t to;
  } narrow[] = {{INT16_MAX, 1, INT16_MIN}, {INT16_MIN + 1, -3, INT16_MAX - 1}, {10, -3, 7}};
  for (const auto& c : narrow) {
    int16_t field = c.from;
    AddWrapping(field, c.n);
    EXPECT_EQ(field, c.to) << c.from << " + " << c.n;
  }
}

}  // namespace
}  // namespace game
