#include "game/well/well.h"

#include <gtest/gtest.h>

#include "tests/game/well/test_doubles.h"

namespace game {
namespace {

class WellTest : public ::testing::Test {
 protected:
  WellTest() { s.GameIconX = 9; }

  GameState s;
  RecordingPainter painter;
};

TEST_F(WellTest, TestBlockNamesTheWallOnlyForCellsBeyondIt) {
  s.Board(3, 5) = 4;
  const struct {
    int16_t x, y;
    bool fits, left, right;
  } cases[] = {
      {-1, 5, false, true, false},    // beyond the left wall
      {10, 5, false, false, true},    // beyond the right wall (GameIconX + 1)
      {-1, 30, false, false, false},  // below the board: the row overrides the wall
      {10, -8, false, false, false},  // above the board
      {3, 5, false, false, false},    // occupied
      {3, -7, true, false, false},    // empty hidden cell
      {3, -8, false, false, false},  {0, 23, true, false, false}, {9, 23, true, false, false},
  };
  for (const auto& c : cases) {
    const Fit found = TestBlock(s, c.x, c.y);
    EXPECT_EQ(found.fits, c.fits) << c.x << "," << c.y;
    EXPECT_EQ(found.LeftWallFail, c.left) << c.x << "," << c.y;
    EXPECT_EQ(found.RightWallFail, c.right) << c.x << "," << c.y;
  }
}

TEST_F(WellTest, CellsBeyondTheLiveWidthAreNotInTheWell) {
  s.GameIconX = 6;
  const Fit found = TestBlock(s, 7, 10);
  EXPECT_FALSE(found);
  EXPECT_TRUE(found.RightWallFail);
}

TEST_F(WellTest, TestShapeStopsAtTheFirstCellThatFails) {
  // Shape 25 is 2,0 2,1 0,2 1,2: from x = -1 its third cell lies beyond the left wall.
  const Fit beyondLeft = TestShape(s, -1, 0, 25, 1);
  EXPECT_FALSE(beyondLeft);
  EXPECT_TRUE(beyondLeft.LeftWallFail);
  // With the first cell occupied, the cell beyond the wall is never tested.
  s.Board(1, 0) = 3;
  const Fit occupied = TestShape(s, -1, 0, 25, 1);
  EXPECT_FALSE(occupied);
  EXPECT_FALSE(occupied.LeftWallFail);
  EXPECT_FALSE(occupied.RightWallFail);
  const Fit beyondRight = TestShape(s, 8, 0, 25, 1);  // its first cell beyond the right wall
  EXPECT_FALSE(beyondRight);
  EXPECT_TRUE(beyondRight.RightWallFail);
  const Fit fits = TestShape(s, 0, 0, 25, 1);
  EXPECT_TRUE(fits);
  EXPECT_FALSE(fits.LeftWallFail || fits.RightWallFail);
}

TEST_F(WellTest, APieceStandingInTheWellDoesNotBlockItsOwnMoves) {
  BlockNumDataType colours{};
  colours.fill(5);
  ZorvantShape(s, painter, 3, 18, 1, 1, colours);  // column 4, rows 18..21
  EXPECT_TRUE(TestZShape(s, 3, 18, 3, 18, 1, 1));
  EXPECT_TRUE(TestZShape(s, 3, 20, 3, 18, 1, 1));
  EXPECT_FALSE(TestZShape(s, 3, 21, 3, 18, 1, 1));               // below the floor
  EXPECT_TRUE(TestZShape(s, 9, 18, 3, 18, 1, 1).RightWallFail);  // column 10
  s.Board(4, 23) = 2;
  EXPECT_FALSE(TestZShape(s, 3, 20, 3, 18, 1, 1));
}

TEST_F(WellTest, PlacingAndErasingAPieceKeepsBoardAndScreenInStep) {
  BlockNumDataType colours{};
  colours[0] = 7;
  colours[1] = 8;
  colours[2] = 9;
  ZorvantShape(s, painter, 2, -2, 11, 1, colours);  // cells 3,-1 3,0 4,0
  EXPECT_EQ(s.Board(3, -1), 7);
  EXPECT_EQ(s.Board(3, 0), 8);
  EXPECT_EQ(s.Board(4, 0), 9);
  EraseZShape(s, painter, 2, -2, 11, 1);
  EXPECT_EQ(s.Board, BoardType());
  EXPECT_EQ(painter.calls, (std::vector<std::string>{"draw 3,-1=7", "draw 3,0=8", "draw 4,0=9",
                                                     "erase 3,-1", "erase 3,0", "erase 4,0"}));
}

TEST_F(WellTest, InitBoardEmptiesEveryColumnAndHiddenRow) {
  s.Board.fill(3);
  InitBoard(s);
  for (int x = 0; x < BoardColumns; ++x) {
    for (int y = BStart; y <= MaxIconY; ++y) ASSERT_EQ(s.Board(x, y), Empty) << x << "," << y;
  }
}

}  // namespace
}  // namespace game
