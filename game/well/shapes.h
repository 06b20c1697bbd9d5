#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/state/board.h"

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

// The cells of one piece in cell order, as many as its shape has.
struct ZTType {
  std::array<Cell, MaxBlock> cell{};
  uint8_t count = 0;  // the first `count` entries of `cell` are the piece's

  const Cell* begin() const { return cell.data(); }
  const Cell* end() const { return cell.data() + count; }
  const Cell& operator[](std::size_t i) const { return cell[i]; }
};

// Rotation of a piece, 1..4; phase p is p - 1 quarter turns from the table.
using PhaseType = uint8_t;

// The number of cells of a shape.
int CurrBlkNum(int16_t shape);

// The shape's cells turned for the phase and moved to (x, y).
ZTType CurrZTType(int16_t x, int16_t y, int16_t shape, PhaseType phase);

}  // namespace game
