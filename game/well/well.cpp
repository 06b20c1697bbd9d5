#include "game/well/well.h"

#include <algorithm>
#include <span>

namespace game {

namespace {

// The piece's cells in the well, built afresh as every operation does.
struct PieceCells {
  ZTType cells;
  uint8_t count = 0;
  std::span<const Cell> used() const { return std::span<const Cell>(cells).first(count); }
};

PieceCells pieceCells(GameState& s, int16_t x, int16_t y, int16_t shape, PhaseType phase) {
  PieceCells p;
  CurrZTType(s, p.cells, x, y, shape, phase);
  p.count = s.CurrMaxBlk;
  return p;
}

bool allCellsFit(GameState& s, const PieceCells& piece) {
  const auto cells = piece.used();
  return std::all_of(cells.begin(), cells.end(),
                     [&s](const Cell& c) { return TestBlock(s, c.x, c.y); });
}

}  // namespace

void InitBoard(GameState& s) {
  s.Board.fill(Empty);
}

bool TestBlock(GameState& s, int16_t x, int16_t y) {
  bool inside = true;
  if (x < 0) {
    s.LeftWallFail = true;
    s.RightWallFail = false;
    inside = false;
  } else if (x > s.GameIconX) {
    s.LeftWallFail = false;
    s.RightWallFail = true;
    inside = false;
  }
  if (y < BStart || y > MaxIconY) {
    s.LeftWallFail = false;
    s.RightWallFail = false;
    return false;
  }
  if (!inside) return false;
  s.LeftWallFail = false;
  s.RightWallFail = false;
  return s.Board(x, y) == Empty;
}

void PlotBlock(GameState& s, CellPainter& painter, int16_t x, int16_t y, BlkNumType n) {
  painter.DrawZBlock(x, y, n);
  s.Board(x, y) = n;
}

void EraseBlock(GameState& s, CellPainter& painter, int16_t x, int16_t y) {
  painter.EraseZBlock(x, y);
  s.Board(x, y) = Empty;
}

bool TestShape(GameState& s, int16_t x, int16_t y, int16_t shape, PhaseType phase) {
  return allCellsFit(s, pieceCells(s, x, y, shape, phase));
}

bool TestZShape(GameState& s, int16_t newX, int16_t newY, int16_t x, int16_t y, int16_t shape,
                PhaseType phase) {
  const auto standing = pieceCells(s, x, y, shape, phase);
  const auto cells = standing.used();
  BlockNumDataType kept{};
  for (size_t i = 0; i < cells.size(); ++i) {
    kept[i] = s.Board(cells[i].x, cells[i].y);
    s.Board(cells[i].x, cells[i].y) = Empty;
  }
  const bool fits = allCellsFit(s, pieceCells(s, newX, newY, shape, phase));
  for (size_t i = 0; i < cells.size(); ++i) s.Board(cells[i].x, cells[i].y) = kept[i];
  return fits;
}

void ZorvantShape(GameState& s, CellPainter& painter, int16_t x, int16_t y, int16_t shape,
                  PhaseType phase, BlockNumDataType colours) {
  const auto piece = pieceCells(s, x, y, shape, phase);
  const auto cells = piece.used();
  for (size_t i = 0; i < cells.size(); ++i)
    PlotBlock(s, painter, cells[i].x, cells[i].y, colours[i]);
}

void EraseZShape(GameState& s, CellPainter& painter, int16_t x, int16_t y, int16_t shape,
                 PhaseType phase) {
  const auto piece = pieceCells(s, x, y, shape, phase);
  for (const Cell& c : piece.used()) EraseBlock(s, painter, c.x, c.y);
}

BoardType WellWithout(GameState& s, int16_t x, int16_t y, int16_t shape, PhaseType phase) {
  BoardType well = s.Board;
  const auto piece = pieceCells(s, x, y, shape, phase);
  for (const Cell& c : piece.used()) well(c.x, c.y) = Empty;
  return well;
}

}  // namespace game
