#pragma once

#include <cstdint>

#include "game/state/game_state.h"
#include "game/state/random.h"
#include "game/well/well.h"

namespace game {

// Sets the playing conditions of level ZGame.GLevel: fall delay, well width,
// rows to clear, random bottom rows, piece range and some piece counters;
// copies width, range and delay into ZGame and empties the well.
void SetVarByLevel(GameState& s, RandomSource& random);

// Fills about half the cells of the bottom n rows with random blocks, then
// redraws the well.
void RandomBlock(GameState& s, RandomSource& random, CellPainter& painter, uint8_t n);

}  // namespace game
