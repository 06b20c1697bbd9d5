#pragma once

#include <array>
#include <cstdint>

#include "game/state/game_state.h"

namespace game {

// The seven four-cell pieces, then the wider ranges that levels deal from.
constexpr int Standard = 7;
constexpr int ExtendedEasy = 12;
constexpr int ExtendedNovice = 24;
constexpr int ExtendedExpert = 40;

struct Cell {
  int16_t x = 0;
  int16_t y = 0;
  bool operator==(const Cell&) const = default;
};

// The cells of one piece in cell order; the first CurrMaxBlk entries are valid.
using ZTType = std::array<Cell, MaxBlock>;

// Rotation of a piece, 1..4; phase p is p - 1 quarter turns from the table.
using PhaseType = uint8_t;

// The number of cells of a shape. Like every operation that builds a shape,
// it leaves that number in CurrMaxBlk.
int CurrBlkNum(GameState& s, int16_t shape);

// Fills q with the shape's cells turned for the phase and moved to (x, y).
void CurrZTType(GameState& s, ZTType& q, int16_t x, int16_t y, int16_t shape, PhaseType phase);

}  // namespace game
