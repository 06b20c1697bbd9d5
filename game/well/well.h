#pragma once

#include <cstdint>

#include "game/state/game_state.h"
#include "game/well/shapes.h"

namespace game {

// The screen side of the well. The model calls it whenever it changes a cell,
// so the screen always shows Board; the drawing of the well implements it.
class CellPainter {
 public:
  virtual ~CellPainter() = default;
  // Draws block number n in cell (x, y); hidden rows (y < 0) are not drawn.
  virtual void DrawZBlock(int16_t x, int16_t y, BlkNumType n) = 0;
  // Clears cell (x, y) to the well's background; hidden rows are not drawn.
  virtual void EraseZBlock(int16_t x, int16_t y) = 0;
  // Selects the well's viewport and redraws every visible cell from Board
  // (ToGameWin, then RefreshScr).
  virtual void RedrawWell() = 0;
};

// Empties every cell of the well, all 26 columns and rows -7..23.
void InitBoard(GameState& s);

// What a test of cells found: whether they fit and, when not, whether the
// cell that failed lay beyond the left or the right wall. A cell that failed
// for any other reason (occupied, above or below the well) sets neither.
struct Fit {
  bool fits = true;
  bool LeftWallFail = false;
  bool RightWallFail = false;

  explicit operator bool() const { return fits; }
};

// Whether the cell lies in the live well and is empty.
Fit TestBlock(const GameState& s, int16_t x, int16_t y);

// Callers pass only cells inside columns 0..25 and rows -7..23.
void PlotBlock(GameState& s, CellPainter& painter, int16_t x, int16_t y, BlkNumType n);
void EraseBlock(GameState& s, CellPainter& painter, int16_t x, int16_t y);

// Whether every cell of the piece fits; stops at the first cell that does not,
// whose finding it returns.
Fit TestShape(const GameState& s, int16_t x, int16_t y, int16_t shape, PhaseType phase);

// Whether the piece standing at (x, y) fits at (newX, newY), its own cells not
// counting as obstacles.
Fit TestZShape(const GameState& s, int16_t newX, int16_t newY, int16_t x, int16_t y, int16_t shape,
               PhaseType phase);

// Places and draws the piece, cell i taking block number colours[i].
void ZorvantShape(GameState& s, CellPainter& painter, int16_t x, int16_t y, int16_t shape,
                  PhaseType phase, const BlockNumDataType& colours);
void EraseZShape(GameState& s, CellPainter& painter, int16_t x, int16_t y, int16_t shape,
                 PhaseType phase);

// The well as it would be without the piece standing at (x, y): its cells
// empty. Board stays as it is and nothing is drawn.
BoardType WellWithout(const GameState& s, int16_t x, int16_t y, int16_t shape, PhaseType phase);

}  // namespace game
