#pragma once

#include <random>

#include "game/state/save_game_rec.h"

namespace soak {

// A saved game as the game writes it at a level's start, for a level the
// player seldom reaches by playing: mostly one of the later levels, or level
// 1 or 4 with a well whose bottom rows wait for the clears that bring the
// warps. The stock is anything play can reach.
game::SaveGameRec PreparedGame(std::mt19937_64& random);

}  // namespace soak
