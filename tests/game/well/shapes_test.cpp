#include "game/well/shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

namespace game {
namespace {

struct ShapePicture {
  int16_t shape;
  int cells;
  std::string_view rows;  // box rows 0-3 from the top, '#' a cell
};

constexpr ShapePicture kPictures[] = {
    {1, 4, ".#../.#../.#../.#.."},   {2, 4, "..../.##./.##./...."},
    {3, 4, "..../.###/..#./...."},   {4, 4, "..../.#../.#../.##."},
    {5, 4, "..../..#./..#./.##."},   {6, 4, "..../.#../.##./..#."},
    {7, 4, "..../..#./.##./.#.."},   {8, 3, ".#../.#../.#../...."},
    {9, 2, "..../.#../.#../...."},   {10, 2, "..../.#../..#./...."},
    {11, 3, "..../.#../.##./...."},  {12, 1, "..../..#./..../...."},
    {13, 4, "..#./.##./.#../...."},  {14, 4, ".#../.##./..#./...."},
    {15, 3, "..#./.#../.#../...."},  {16, 3, ".#../..#./..#./...."},
    {17, 2, "..../.#.#/..../...."},  {18, 4, "..../.#.#/.#.#/...."},
    {19, 4, "..#./..#./.##./...."},  {20, 4, ".#../.#../.##./...."},
    {21, 3, "..../#.#./..#./...."},  {22, 3, "..../.#.#/.#../...."},
    {23, 5, "..../.##./.##./.#.."},  {24, 5, "..../.##./.##./..#."},
    {25, 4, "..#./..#./##../...."},  {26, 5, "..#./.##./..#./..#."},
    {27, 5, ".#../.##./.#../.#.."},  {28, 6, "..../.##./.##./.##."},
    {29, 6, ".#../.##./.##./.#.."},  {30, 5, "..../..#./..#./.###"},
    {31, 5, ".#../.##./..##/...."},  {32, 8, "..../###./###./.##."},
    {33, 5, "..../##../.##./..#."},  {34, 7, "##../###./.##./...."},
    {35, 7, ".###/.###/..#./...."},  {36, 7, "..##/.###/.##./...."},
    {37, 10, "##../###./###./##.."}, {38, 9, "..../.###/.###/.###"},
    {39, 8, ".##./.###/.###/...."},  {40, 5, "#.../#.../###./...."},
    {41, 6, ".#../.##./.###/...."},  {42, 9, ".##./.##./.###/.##."},
    {101, 6, ".#../###./.##./...."}, {102, 3, "..../.#../#.#./...."},
    {103, 3, "...#/..#./.#../...."}, {104, 7, "..../.##./###./##.."},
    {105, 5, "..#./.##./##../...."}, {106, 6, "..../.##./#.#./##.."},
    {107, 5, "..#./..#./###./...."}, {108, 6, "..../.##./.###/..#."},
    {109, 6, "#.../###./.##./...."}, {110, 6, "..#./###./##../...."},
    {111, 8, "..../###./#.#./###."}, {112, 6, "#.../##../.##./..#."},
    {113, 6, "..#./.##./###./...."}, {114, 7, "..#./.##./.###/.#.."},
    {115, 5, "..#./..#./..#./.##."}, {116, 5, ".#../.#../.#../.##."},
    {117, 5, ".#../###./.#../...."}, {118, 8, ".##./###./##../#..."},
    {119, 8, "##../###./.##./..#."}, {-15, 4, "..#./.#../.#../.#.."},
    {-16, 4, ".#../..#./..#./..#."},
};

std::vector<Cell> cellsOf(int16_t shape, PhaseType phase, int16_t x = 0, int16_t y = 0) {
  const ZTType q = CurrZTType(x, y, shape, phase);
  return {q.begin(), q.end()};
}

std::set<std::pair<int, int>> pictureCells(std::string_view rows) {
  std::set<std::pair<int, int>> cells;
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      if (rows[static_cast<size_t>(5 * y + x)] == '#') cells.insert({x, y});
    }
  }
  return cells;
}

TEST(ShapeTableTest, EveryShapeHasTheCellsOfItsPicture) {
  for (const ShapePicture& p : kPictures) {
    EXPECT_EQ(CurrBlkNum(p.shape), p.cells) << "shape " << p.shape;
    EXPECT_EQ(CurrZTType(0, 0, p.shape, 1).count, p.cells);
    std::set<std::pair<int, int>> cells;
    for (const Cell& c : cellsOf(p.shape, 1)) cells.insert({c.x, c.y});
    EXPECT_EQ(cells, pictureCells(p.rows)) << "shape " << p.shape;
  }
}

// Cell order decides which block number each cell gets. It runs row by row,
// left to right, except in three shapes.
TEST(ShapeTableTest, CellsComeInTheirTableOrder) {
  const std::vector<std::pair<int16_t, std::vector<Cell>>> exceptions = {
      {5, {{2, 1}, {2, 2}, {2, 3}, {1, 3}}},
      {7, {{2, 1}, {2, 2}, {1, 2}, {1, 3}}},
      {18, {{1, 1}, {1, 2}, {3, 1}, {3, 2}}},
  };
  for (const ShapePicture& p : kPictures) {
    auto cells = cellsOf(p.shape, 1);
    const auto exception = std::find_if(exceptions.begin(), exceptions.end(),
                                        [&p](const auto& e) { return e.first == p.shape; });
    if (exception != exceptions.end()) {
      EXPECT_EQ(cells, exception->second) << "shape " << p.shape;
    } else {
      EXPECT_TRUE(std::is_sorted(
          cells.begin(), cells.end(),
          [](const Cell& a, const Cell& b) { return std::pair(a.y, a.x) < std::pair(b.y, b.x); }))
          << "shape " << p.shape;
    }
  }
}

TEST(ShapeTableTest, NumbersWithoutAnEntryAreTheSingleCellOfShape12) {
  for (int16_t shape : {0, 43, 100, 120, -1, -14, -17, 32767, -32768}) {
    EXPECT_EQ(CurrBlkNum(shape), 1) << shape;
    EXPECT_EQ(cellsOf(shape, 1), cellsOf(12, 1)) << shape;
    EXPECT_EQ(cellsOf(shape, 1), (std::vector<Cell>{{2, 1}})) << shape;
  }
}

TEST(RotationTest, TheStraightPieceTurnsAboutItsBox) {
  EXPECT_EQ(cellsOf(1, 2), (std::vector<Cell>{{0, 2}, {1, 2}, {2, 2}, {3, 2}}));
  EXPECT_EQ(cellsOf(1, 3), (std::vector<Cell>{{2, 3}, {2, 2}, {2, 1}, {2, 0}}));
  EXPECT_EQ(cellsOf(1, 4), (std::vector<Cell>{{3, 1}, {2, 1}, {1, 1}, {0, 1}}));
}

// Each phase is the one before turned a quarter counter-clockwise on screen,
// (x, y) -> (y, 3 - x), and four turns bring every cell back.
TEST(RotationTest, EveryPhaseIsAQuarterTurnOfTheOneBefore) {
  for (const ShapePicture& p : kPictures) {
    for (PhaseType phase = 1; phase <= 4; ++phase) {
      auto turned = cellsOf(p.shape, phase);
      for (Cell& c : turned) c = {c.y, static_cast<int16_t>(3 - c.x)};
      EXPECT_EQ(turned, cellsOf(p.shape, phase % 4 + 1)) << "shape " << p.shape;
    }
  }
}

TEST(RotationTest, ThePositionMovesTheTurnedCells) {
  EXPECT_EQ(cellsOf(5, 2, 4, -4), (std::vector<Cell>{{5, -3}, {6, -3}, {7, -3}, {7, -2}}));
}

}  // namespace
}  // namespace game
