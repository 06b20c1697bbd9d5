#pragma once

#include <string>

#include "game/state/game_state.h"

namespace game {

// The game's state as text, for comparing two runs: the level, the score,
// the counters, the pieces and the well (rows -7 to 23 of its live columns,
// "." for an empty cell, the block number in hex for a full one).
std::string DumpState(const GameState& state);

}  // namespace game
