#include "game/well/level.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "tests/game/well/test_doubles.h"

namespace game {
namespace {

constexpr int16_t kUnset = 77;  // a counter value the level leaves alone

struct LevelRow {
  int32_t level;
  int delay, iconX, tline, height, rbuf;
  int16_t weloop, weloop2, w40loop;
};

constexpr LevelRow kRows[] = {
    {1, 8, 10, 10, 0, 16, kUnset, kUnset, kUnset},
    {2, 7, 5, 19, 4, 22, 3, kUnset, kUnset},
    {3, 8, 16, 10, 2, 41, 3, 3, 12},
    {4, 7, 6, 17, 0, 14, kUnset, kUnset, kUnset},
    {5, 6, 8, 12, 0, 22, kUnset, kUnset, kUnset},
    {6, 6, 15, 9, 6, 37, kUnset, kUnset, kUnset},
    {7, 5, 7, 20, 0, 25, kUnset, kUnset, kUnset},
    {8, 5, 4, 22, 0, 27, kUnset, kUnset, kUnset},
    {9, 5, 14, 9, 7, 41, kUnset, kUnset, kUnset},
    {10, 4, 5, 15, 0, 29, kUnset, kUnset, kUnset},
    {11, 4, 12, 12, 0, 27, kUnset, kUnset, kUnset},
    {12, 3, 8, 14, 0, 30, kUnset, kUnset, kUnset},
    {13, 7, 12, 12, 0, 20, kUnset, kUnset, kUnset},
    {15, 7, 11, 14, 0, 24, kUnset, kUnset, kUnset},
    {16, 5, 6, 20, 0, 29, kUnset, kUnset, kUnset},
    {18, 7, 14, 9, 0, 18, kUnset, kUnset, kUnset},
    {19, 4, 5, 18, 0, 20, kUnset, kUnset, kUnset},
    {20, 3, 10, 14, 0, 25, kUnset, kUnset, kUnset},
    {21, 4, 12, 12, 0, 27, kUnset, kUnset, kUnset},
    {22, 6, 17, 11, 5, 40, kUnset, kUnset, kUnset},
    {23, 2, 8, 14, 0, 25, kUnset, kUnset, kUnset},
    {1001, 5, 5, 20, 0, 16, 3, 3, kUnset},
    {1002, 5, 9, 17, 2, 22, 3, 3, kUnset},
    {1003, 5, 8, 16, 3, 38, 3, 3, 12},
    {1004, 5, 6, 16, 7, 22, kUnset, kUnset, kUnset},
    {1005, 4, 7, 16, 7, 22, kUnset, kUnset, kUnset},
    {1006, 3, 6, 16, 8, 22, kUnset, kUnset, kUnset},
    {1007, 3, 6, 16, 8, 33, kUnset, kUnset, kUnset},
    {65537, 8, 10, 10, 0, 16, kUnset, kUnset, kUnset},  // the low 16 bits are level 1
};

GameState stateAtLevel(int32_t level) {
  GameState s;
  s.ZGame.GLevel = level;
  s.weloop = s.weloop2 = s.W40LOOP = kUnset;
  s.Warp = 5;
  s.Board.fill(2);
  return s;
}

TEST(SetVarByLevelTest, LevelsWithARowTakeItsValuesWithoutDrawing) {
  for (const LevelRow& row : kRows) {
    GameState s = stateAtLevel(row.level);
    ScriptedRandom random;
    SetVarByLevel(s, random);
    SCOPED_TRACE(row.level);
    EXPECT_EQ(s.GlbDelay, row.delay);
    EXPECT_EQ(s.GameIconX, row.iconX);
    EXPECT_EQ(s.ZGame.TLine, row.tline);
    EXPECT_EQ(s.BlockHeight, row.height);
    EXPECT_EQ(s.rbuf, row.rbuf);
    EXPECT_EQ(s.weloop, row.weloop);
    EXPECT_EQ(s.weloop2, row.weloop2);
    EXPECT_EQ(s.W40LOOP, row.w40loop);
    EXPECT_EQ(s.Warp, 0);
    EXPECT_EQ(s.ZGame.Width, row.iconX);
    EXPECT_EQ(s.ZGame.RBuf, row.rbuf);
    EXPECT_EQ(s.ZGame.BSpeed, row.delay);
    EXPECT_EQ(s.Board, BoardType());
    EXPECT_TRUE(random.ranges.empty());
  }
}

TEST(SetVarByLevelTest, TheDebugLevelDrawsItsWidthAndRange) {
  GameState s = stateAtLevel(2000);
  ScriptedRandom random{3, 12};
  SetVarByLevel(s, random);
  EXPECT_EQ(random.ranges, (std::vector<int>{4, 13}));
  EXPECT_EQ(s.GameIconX, 7);
  EXPECT_EQ(s.rbuf, 42);
  EXPECT_EQ(s.ZGame.RBuf, 42);
  EXPECT_EQ(s.GlbDelay, 4);
  EXPECT_EQ(s.ZGame.TLine, 17);
  EXPECT_EQ(s.BlockHeight, 9);
}

TEST(SetVarByLevelTest, LevelsUpToTwelveWithoutARowKeepTheirConditions) {
  // -65522 has the low 16 bits of level 14 but is below 12 as a whole.
  for (int32_t level : {0, -5, -65522}) {
    GameState s = stateAtLevel(level);
    s.GlbDelay = 6;
    s.GameIconX = 9;
    s.ZGame.TLine = 33;
    s.BlockHeight = 1;
    ScriptedRandom random;
    SetVarByLevel(s, random);
    EXPECT_EQ(s.rbuf, 12) << level;
    EXPECT_EQ(s.Warp, 0);
    EXPECT_EQ(s.GameIconX, 9);
    EXPECT_EQ(s.GlbDelay, 6);
    EXPECT_EQ(s.ZGame.TLine, 33);
    EXPECT_EQ(s.BlockHeight, 1);
    EXPECT_EQ(s.ZGame.Width, 9);
    EXPECT_EQ(s.ZGame.RBuf, 12);
    EXPECT_EQ(s.Board, BoardType());
    EXPECT_TRUE(random.ranges.empty());
  }
}

TEST(SetVarByLevelTest, RandomConditionsDrawInTheirOrder) {
  // The narrow branch, whose 13 becomes 14, still short of the wide range.
  GameState s = stateAtLevel(14);
  ScriptedRandom narrow{0, 6, 6, 2, 2, 7};
  SetVarByLevel(s, narrow);
  EXPECT_EQ(narrow.ranges, (std::vector<int>{4, 7, 7, 3, 3, 8}));
  EXPECT_EQ(s.GameIconX, 14);
  EXPECT_EQ(s.ZGame.TLine, 15);
  EXPECT_EQ(s.GlbDelay, 7);
  EXPECT_EQ(s.BlockHeight, 4);
  EXPECT_EQ(s.rbuf, 27);

  s = stateAtLevel(24);
  ScriptedRandom widest{1, 8, 6, 2, 0, 8};
  SetVarByLevel(s, widest);
  EXPECT_EQ(widest.ranges, (std::vector<int>{4, 9, 7, 3, 3, 9}));
  EXPECT_EQ(s.GameIconX, 18);
  EXPECT_EQ(s.ZGame.TLine, 12);
  EXPECT_EQ(s.GlbDelay, 8);
  EXPECT_EQ(s.rbuf, 40);

  s = stateAtLevel(17);
  ScriptedRandom wide{1, 0, 0, 0, 0, 0};
  SetVarByLevel(s, wide);
  EXPECT_EQ(wide.ranges, (std::vector<int>{4, 9, 7, 3, 3, 8}));
  EXPECT_EQ(s.GameIconX, 10);
  EXPECT_EQ(s.ZGame.TLine, 6);
  EXPECT_EQ(s.GlbDelay, 6);
  EXPECT_EQ(s.BlockHeight, 2);
  EXPECT_EQ(s.rbuf, 20);
  EXPECT_EQ(s.ZGame.Width, 10);
  EXPECT_EQ(s.ZGame.RBuf, 20);
  EXPECT_EQ(s.ZGame.BSpeed, 6);
}

// The generator of the game, telling which branch its first draw chose.
class BranchSpy final : public RandomSource {
 public:
  explicit BranchSpy(uint32_t seed) : inner_(seed) {}
  int R(int n) override {
    const int v = inner_.R(n);
    if (!first) first = v;
    return v;
  }
  void Randomize(uint32_t seed) override { inner_.Randomize(seed); }
  std::optional<int> first;

 private:
  PascalRandom inner_;
};

TEST(SetVarByLevelTest, RandomConditionsStayInTheirRangesAndNeverMakeFourteenColumns) {
  struct Seen {
    std::set<int> widths, lines, delays;
  } wide, narrow;
  std::set<int> heights, narrowRanges, wideRanges;
  for (int32_t level : {14, 17, 24, 65536, 100000}) {
    for (uint32_t seed = 0; seed < 400; ++seed) {
      GameState s = stateAtLevel(level);
      BranchSpy random(seed * 7919u);
      SetVarByLevel(s, random);
      Seen& seen = random.first == 1 ? wide : narrow;
      seen.widths.insert(s.GameIconX + 1);
      seen.lines.insert(s.ZGame.TLine);
      seen.delays.insert(s.GlbDelay);
      heights.insert(s.BlockHeight);
      (s.GameIconX > 14 ? wideRanges : narrowRanges).insert(s.rbuf);
      EXPECT_EQ(s.ZGame.Width, s.GameIconX);
      EXPECT_EQ(s.ZGame.RBuf, s.rbuf);
    }
  }
  const auto span = [](int from, int to) {
    std::set<int> all;
    for (int v = from; v <= to; ++v) all.insert(v);
    return all;
  };
  EXPECT_EQ(wide.widths, (std::set<int>{11, 12, 13, 15, 16, 17, 18, 19}));
  EXPECT_EQ(wide.lines, span(6, 12));
  EXPECT_EQ(wide.delays, span(6, 8));
  EXPECT_EQ(narrow.widths, (std::set<int>{8, 9, 10, 11, 12, 13, 15}));
  EXPECT_EQ(narrow.lines, span(9, 15));
  EXPECT_EQ(narrow.delays, span(5, 7));
  EXPECT_EQ(heights, span(2, 4));
  EXPECT_EQ(wideRanges, span(32, 40));
  EXPECT_EQ(narrowRanges, span(20, 27));
}

TEST(RandomBlockTest, FillsAboutHalfOfTheBottomRowsRowByRowFromTheFloor) {
  GameState s;
  s.GameIconX = 4;
  s.Board(0, 23) = 9;
  s.Board(2, 23) = 6;
  s.Board(1, 21) = 9;
  RecordingPainter painter;
  // Row 23: columns 0 and 3 get blocks 12 and 1; row 22: column 4 gets 5.
  ScriptedRandom random{0, 11, 1, 1, 0, 0, 1, 1, 1, 1, 1, 0, 4};
  RandomBlock(s, random, painter, 2);
  EXPECT_TRUE(random.exhausted());
  EXPECT_EQ(random.ranges, (std::vector<int>{2, 12, 2, 2, 2, 12, 2, 2, 2, 2, 2, 2, 12}));
  EXPECT_EQ(s.Board(0, 23), 12);
  EXPECT_EQ(s.Board(1, 23), Empty);
  EXPECT_EQ(s.Board(2, 23), 6);  // a cell that drew 1 keeps what it held
  EXPECT_EQ(s.Board(3, 23), 1);
  EXPECT_EQ(s.Board(4, 22), 5);
  EXPECT_EQ(s.Board(1, 21), 9);      // above the filled rows
  EXPECT_EQ(s.Board(5, 23), Empty);  // beyond the live width
  EXPECT_EQ(painter.calls, std::vector<std::string>{"redraw"});
}

TEST(RandomBlockTest, NoRowsOnlyRedraws) {
  GameState s;
  ScriptedRandom random;
  RecordingPainter painter;
  RandomBlock(s, random, painter, 0);
  EXPECT_TRUE(random.ranges.empty());
  EXPECT_EQ(painter.calls, std::vector<std::string>{"redraw"});
}

}  // namespace
}  // namespace game
