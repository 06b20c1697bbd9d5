#pragma once

#include <cstdint>
#include <string_view>

#include "game/state/game_state.h"
#include "game/state/random.h"
#include "game/well/well.h"

namespace game {

// Writes one row of an obstacle picture into Board, `height` rows above the
// floor row: character i marks column i, every character but a space places a
// block of a random number 1..12 and a space leaves the cell as it was.
// Nothing is drawn. Characters beyond the board's 26 columns are ignored.
void AddHRow(GameState& s, RandomSource& random, std::string_view pattern, uint8_t height);

// Lays the obstacle picture of the level (the low 16 bits of its number) into
// the well, then redraws the whole well, also for levels without a picture.
void AddHinder(GameState& s, RandomSource& random, CellPainter& painter, int16_t level);

}  // namespace game
