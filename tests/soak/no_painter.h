#pragma once

#include "game/well/well.h"

namespace soak {

// The screen side of a well that is never shown: the soak player's scratch
// wells, laid out by the game's own rules.
class NoPainter final : public game::CellPainter {
 public:
  void DrawZBlock(int16_t, int16_t, game::BlkNumType) override {}
  void EraseZBlock(int16_t, int16_t) override {}
  void RedrawWell() override {}
};

}  // namespace soak
