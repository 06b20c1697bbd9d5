#pragma once

#include <cstdint>
#include <optional>

#include "game/state/game_state.h"

namespace soak {

// Where the falling piece is to go: its box's column and its phase.
struct Placement {
  int16_t x = 0;
  uint8_t phase = 1;
};

// The place, among those the falling piece reaches by turning and then
// dropping straight down from its row, that leaves the best well: the most
// full rows, then low, smooth columns without holes. Nothing when the piece
// fits nowhere.
std::optional<Placement> BestPlacement(const game::GameState& s);

}  // namespace soak
