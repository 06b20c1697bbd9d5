#include "tests/soak/placement.h"

#include <array>
#include <cstdlib>

#include "game/well/shapes.h"
#include "game/well/well.h"

namespace soak {

namespace {

using game::BoardRows;
using game::BStart;
using game::Empty;
using game::MaxIconY;

// A well of occupied cells, by column and row from the top hidden row.
using Cells = std::array<std::array<bool, BoardRows>, game::BoardColumns>;

// Weights of the well left behind; a clear of three rows or more earns the
// rewards, so it is worth more than its rows.
constexpr double kRow = 0.76, kBigClear = 2.0, kHeight = -0.51, kHole = -0.36, kBump = -0.18,
                 kHidden = -10.0;

int RemoveFullRows(Cells& cells, int width) {
  int removed = 0;
  for (int y = 0; y <= MaxIconY; ++y) {
    bool full = true;
    for (int x = 0; x < width && full; ++x) full = cells[x][y - BStart];
    if (!full) continue;
    ++removed;
    for (int x = 0; x < width; ++x) {
      for (int r = y; r > BStart; --r) cells[x][r - BStart] = cells[x][r - 1 - BStart];
      cells[x][0] = false;
    }
  }
  return removed;
}

double Score(Cells cells, int width, bool restsHidden) {
  const int rows = RemoveFullRows(cells, width);
  double score = kRow * rows + (rows >= 3 ? kBigClear : 0.0) + (restsHidden ? kHidden : 0.0);
  int previous = -1;
  for (int x = 0; x < width; ++x) {
    int height = 0;
    for (int r = 0; r < BoardRows && height == 0; ++r) {
      if (cells[x][r]) height = BoardRows - r;
    }
    for (int r = BoardRows - height; r < BoardRows; ++r) score += cells[x][r] ? 0.0 : kHole;
    score += kHeight * height;
    if (previous >= 0) score += kBump * std::abs(height - previous);
    previous = height;
  }
  return score;
}

}  // namespace

std::optional<Placement> BestPlacement(const game::GameState& s) {
  game::GameState w = s;
  for (const game::Cell& c :
       game::CurrZTType(s.ZX, s.ZY, s.ZShape, static_cast<game::PhaseType>(s.Phase))) {
    w.Board(c.x, c.y) = Empty;
  }
  const int width = s.GameIconX + 1;
  Cells well{};
  for (int x = 0; x < width; ++x) {
    for (int y = BStart; y <= MaxIconY; ++y) well[x][y - BStart] = w.Board(x, y) != Empty;
  }

  std::optional<Placement> best;
  double bestScore = 0;
  for (uint8_t phase = 1; phase <= 4; ++phase) {
    for (int16_t x = -3; x < width; ++x) {
      int16_t y = s.ZY;
      if (!game::TestShape(w, x, y, s.ZShape, phase)) continue;
      while (game::TestShape(w, x, static_cast<int16_t>(y + 1), s.ZShape, phase)) ++y;
      Cells placed = well;
      bool hidden = false;
      for (const game::Cell& c : game::CurrZTType(x, y, s.ZShape, phase)) {
        placed[c.x][c.y - BStart] = true;
        hidden = hidden || c.y < 0;
      }
      const double score = Score(placed, width, hidden);
      if (!best || score > bestScore) {
        best = Placement{x, phase};
        bestScore = score;
      }
    }
  }
  return best;
}

}  // namespace soak
