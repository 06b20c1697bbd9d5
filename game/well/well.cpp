#include "game/well/well.h"

#include <algorithm>

namespace game {

namespace {

// TestBlock with the question whether a cell inside the well is free.
template <typename IsFree>
Fit testCell(const GameState& s, int16_t x, int16_t y, IsFree isFree) {
  if (y < BStart || y > MaxIconY) return {.fits = false};
  if (x < 0) return {.fits = false, .LeftWallFail = true};
  if (x > s.GameIconX) return {.fits = false, .RightWallFail = true};
  return {.fits = isFree(x, y)};
}

// The finding of the first cell that does not fit; every cell fits otherwise.
template <typename Test>
Fit firstMisfit(const ZTType& piece, Test test) {
  for (const Cell& c : piece) {
    if (const Fit found = test(c); !found) return found;
  }
  return {};
}

}  // namespace

void InitBoard(GameState& s) {
  s.Board.fill(Empty);
}

Fit TestBlock(const GameState& s, int16_t x, int16_t y) {
  return testCell(s, x, y, [&s](int16_t cx, int16_t cy) { return s.Board(cx, cy) == Empty; });
}

void PlotBlock(GameState& s, CellPainter& painter, int16_t x, int16_t y, BlkNumType n) {
  painter.DrawZBlock(x, y, n);
  s.Board(x, y) = n;
}

void EraseBlock(GameState& s, CellPainter& painter, int16_t x, int16_t y) {
  painter.EraseZBlock(x, y);
  s.Board(x, y) = Empty;
}

Fit TestShape(const GameState& s, int16_t x, int16_t y, int16_t shape, PhaseType phase) {
  return firstMisfit(CurrZTType(x, y, shape, phase),
                     [&s](const Cell& c) { return TestBlock(s, c.x, c.y); });
}

Fit TestZShape(const GameState& s, int16_t newX, int16_t newY, int16_t x, int16_t y, int16_t shape,
               PhaseType phase) {
  const ZTType standing = CurrZTType(x, y, shape, phase);
  const auto isFree = [&](int16_t cx, int16_t cy) {
    return s.Board(cx, cy) == Empty ||
           std::find(standing.begin(), standing.end(), Cell{cx, cy}) != standing.end();
  };
  return firstMisfit(CurrZTType(newX, newY, shape, phase),
                     [&](const Cell& c) { return testCell(s, c.x, c.y, isFree); });
}

void ZorvantShape(GameState& s, CellPainter& painter, int16_t x, int16_t y, int16_t shape,
                  PhaseType phase, const BlockNumDataType& colours) {
  const ZTType piece = CurrZTType(x, y, shape, phase);
  for (size_t i = 0; i < piece.count; ++i)
    PlotBlock(s, painter, piece[i].x, piece[i].y, colours[i]);
}

void EraseZShape(GameState& s, CellPainter& painter, int16_t x, int16_t y, int16_t shape,
                 PhaseType phase) {
  for (const Cell& c : CurrZTType(x, y, shape, phase)) EraseBlock(s, painter, c.x, c.y);
}

BoardType WellWithout(const GameState& s, int16_t x, int16_t y, int16_t shape, PhaseType phase) {
  BoardType well = s.Board;
  for (const Cell& c : CurrZTType(x, y, shape, phase)) well(c.x, c.y) = Empty;
  return well;
}

}  // namespace game
