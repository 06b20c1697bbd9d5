#pragma once

#include <cstdint>

#include "game/state/game_state.h"
#include "game/well/well.h"

namespace game {

// The small previews beside the robot, their tops 5 pixels above its: the
// next shape at x 381, the banked one at x 431.
constexpr int16_t NextPreviewX = 381, BankPreviewX = 431, PreviewAboveRobot = 5;

// The falling piece where the state says it stands: ZShape at (ZX, ZY) in
// Phase, its cells taking CurrBlkData.
inline PhaseType PiecePhase(const GameState& s) {
  return static_cast<PhaseType>(s.Phase);
}
inline void ErasePiece(GameState& s, CellPainter& painter) {
  EraseZShape(s, painter, s.ZX, s.ZY, s.ZShape, PiecePhase(s));
}
inline void DrawPiece(GameState& s, CellPainter& painter) {
  ZorvantShape(s, painter, s.ZX, s.ZY, s.ZShape, PiecePhase(s), s.CurrBlkData);
}
// The well without the piece: Board as a save of the game holds it.
inline BoardType WellWithoutPiece(const GameState& s) {
  return WellWithout(s, s.ZX, s.ZY, s.ZShape, PiecePhase(s));
}
// Whether the piece, standing where it is, would fit at (x, y).
inline Fit PieceMovesTo(const GameState& s, int16_t x, int16_t y) {
  return TestZShape(s, x, y, s.ZX, s.ZY, s.ZShape, PiecePhase(s));
}
// Whether the piece, off the well, fits at (x, y).
inline Fit PieceFitsAt(const GameState& s, int16_t x, int16_t y) {
  return TestShape(s, x, y, s.ZShape, PiecePhase(s));
}

}  // namespace game
