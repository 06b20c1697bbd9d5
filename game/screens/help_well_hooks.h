#pragma once

#include "game/screens/info_screens.h"
#include "game/state/game_state.h"
#include "game/well/well_drawing.h"

namespace game {

// What the help pages do to the well of a game in play: its grid and the
// falling piece go while the pages are up and come back after.
class WellHelpHooks final : public HelpWellHooks {
 public:
  WellHelpHooks(GameState& state, WellDrawing& well) : state_(state), well_(well) {}

  void Grid(uint8_t colour) override { well_.Grid(colour); }
  void EraseFallingPiece() override;
  void DrawFallingPiece() override;

 private:
  GameState& state_;
  WellDrawing& well_;
};

}  // namespace game
