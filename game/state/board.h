#pragma once

#include <array>
#include <cassert>
#include <cstdint>

namespace game {

// A cell of the well: Empty, or the block number that picks its picture.
using BlkNumType = int8_t;
constexpr BlkNumType Empty = -1;

constexpr int BStart = -7;    // topmost hidden row
constexpr int MaxIconY = 23;  // floor row
constexpr int MaxIconX = 25;  // last column of the widest well
constexpr int BoardColumns = MaxIconX + 1;
constexpr int BoardRows = MaxIconY - BStart + 1;

constexpr int MaxBlock = 40;  // cells of the largest piece
// Block numbers of a piece's cells, in cell order.
using BlockNumDataType = std::array<int8_t, MaxBlock>;

// The well: 26 columns, each of rows -7..23, stored column by column as the
// saved game holds it. Columns beyond the live width keep their cells too.
class BoardType {
 public:
  BoardType() { fill(Empty); }

  BlkNumType& operator()(int x, int y) {
    check(x, y);
    return columns_[x][y - BStart];
  }
  BlkNumType operator()(int x, int y) const {
    check(x, y);
    return columns_[x][y - BStart];
  }

  void fill(BlkNumType value) {
    for (auto& column : columns_) column.fill(value);
  }

  bool operator==(const BoardType&) const = default;

 private:
  static void check([[maybe_unused]] int x, [[maybe_unused]] int y) {
    assert(x >= 0 && x < BoardColumns && y >= BStart && y <= MaxIconY);
  }

  std::array<std::array<BlkNumType, BoardRows>, BoardColumns> columns_;
};

}  // namespace game
