#include "game/well/hinder.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/well/level.h"
#include "tests/game/well/test_doubles.h"

namespace game {
namespace {

// A level set up as the game does it: its conditions, then its obstacles.
GameState hinderedLevel(int16_t level, RandomSource& random, RecordingPainter& painter) {
  GameState s;
  s.ZGame.GLevel = level;
  ScriptedRandom conditions = ScriptedRandom::Always(0);
  SetVarByLevel(s, conditions);
  AddHinder(s, random, painter, level);
  return s;
}

int occupiedCells(const GameState& s) {
  int count = 0;
  for (int x = 0; x < BoardColumns; ++x) {
    for (int y = BStart; y <= MaxIconY; ++y) count += s.Board(x, y) != Empty;
  }
  return count;
}

std::vector<int> fullRowsOfLiveWell(const GameState& s) {
  std::vector<int> rows;
  for (int y = 0; y <= MaxIconY; ++y) {
    bool full = true;
    for (int x = 0; x <= s.GameIconX; ++x) full = full && s.Board(x, y) != Empty;
    if (full) rows.push_back(y);
  }
  return rows;
}

TEST(AddHRowTest, MarksPlaceRandomBlocksAndSpacesLeaveCellsAlone) {
  GameState s;
  s.Board(1, 20) = 4;
  s.Board(2, 20) = 4;
  ScriptedRandom random{11, 0};
  AddHRow(s, random, "@ @", 3);
  EXPECT_EQ(random.ranges, (std::vector<int>{12, 12}));
  EXPECT_EQ(s.Board(0, 20), 12);
  EXPECT_EQ(s.Board(1, 20), 4);
  EXPECT_EQ(s.Board(2, 20), 1);
  EXPECT_EQ(occupiedCells(s), 3);
  AddHRow(s, random, "", 0);
  EXPECT_EQ(occupiedCells(s), 3);
}

struct Picture {
  int16_t level;
  int blocks;
  std::vector<int> fullRows;
};

TEST(AddHinderTest, EachLevelLaysItsPictureAndLeavesItsFullRows) {
  const Picture pictures[] = {
      {1, 2, {}},    {3, 20, {}},        {4, 26, {}},    {5, 61, {}},    {7, 43, {16}},
      {8, 25, {13}}, {10, 29, {}},       {11, 51, {}},   {12, 56, {14}}, {13, 59, {19}},
      {15, 44, {}},  {16, 46, {17}},     {18, 81, {19}}, {19, 20, {}},   {20, 67, {}},
      {21, 51, {}},  {23, 52, {14, 22}}, {1001, 22, {}}, {1002, 24, {}}, {1003, 32, {}},
      {2, 0, {}},    {6, 0, {}},         {9, 0, {}},     {14, 0, {}},    {17, 0, {}},
      {22, 0, {}},   {1004, 0, {}},      {0, 0, {}},
  };
  for (const Picture& p : pictures) {
    ScriptedRandom random = ScriptedRandom::Always(4);
    RecordingPainter painter;
    const GameState s = hinderedLevel(p.level, random, painter);
    SCOPED_TRACE(p.level);
    EXPECT_EQ(occupiedCells(s), p.blocks);
    EXPECT_EQ(random.draws(), p.blocks);
    EXPECT_EQ(fullRowsOfLiveWell(s), p.fullRows);
    EXPECT_EQ(painter.calls, std::vector<std::string>{"redraw"});
  }
}

TEST(AddHinderTest, LevelOneMarksBothFloorCorners) {
  ScriptedRandom random{2, 9};
  RecordingPainter painter;
  const GameState s = hinderedLevel(1, random, painter);
  EXPECT_EQ(s.Board(0, 23), 3);
  EXPECT_EQ(s.Board(10, 23), 10);
}

TEST(AddHinderTest, LevelSixteenWritesCellsBeyondItsLiveWidth) {
  ScriptedRandom random = ScriptedRandom::Always(0);
  RecordingPainter painter;
  const GameState s = hinderedLevel(16, random, painter);
  ASSERT_EQ(s.GameIconX, 6);
  std::vector<std::pair<int, int>> outside;
  for (int x = s.GameIconX + 1; x < BoardColumns; ++x) {
    for (int y = BStart; y <= MaxIconY; ++y) {
      if (s.Board(x, y) != Empty) outside.push_back({x, y});
    }
  }
  EXPECT_EQ(outside, (std::vector<std::pair<int, int>>{{7, 17},
                                                       {7, 18},
                                                       {7, 19},
                                                       {7, 20},
                                                       {8, 18},
                                                       {8, 19},
                                                       {8, 20},
                                                       {8, 21},
                                                       {9, 19},
                                                       {9, 20},
                                                       {9, 21},
                                                       {9, 22}}));
}

TEST(AddHinderTest, LevelsElevenAndTwentyOneShareOnePicture) {
  ScriptedRandom a = ScriptedRandom::Always(0), b = ScriptedRandom::Always(0);
  RecordingPainter painter;
  EXPECT_EQ(hinderedLevel(11, a, painter).Board, hinderedLevel(21, b, painter).Board);
}

TEST(AddHinderTest, PlacingAPictureAgainDrawsNewNumbersOverTheSameCells) {
  ScriptedRandom first = ScriptedRandom::Always(0);
  RecordingPainter painter;
  GameState s = hinderedLevel(8, first, painter);
  ScriptedRandom second = ScriptedRandom::Always(6);
  AddHinder(s, second, painter, 8);
  EXPECT_EQ(occupiedCells(s), 25);
  EXPECT_EQ(s.Board(0, 13), 7);
}

}  // namespace
}  // namespace game
