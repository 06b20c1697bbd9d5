#include "game/well/shapes.h"

#include <algorithm>
#include <string_view>

namespace game {

namespace {

constexpr int MaxShapeCells = 10;

// One row of the shape table: its number and its cells in cell order, each
// cell written as the digits x and y of its place in the 4x4 box.
struct ShapeDef {
  constexpr ShapeDef(int16_t n, std::string_view text) : number(n) {
    for (size_t i = 0; i + 1 < text.size(); i += 3) {
      cells[count++] = {static_cast<int16_t>(text[i] - '0'),
                        static_cast<int16_t>(text[i + 1] - '0')};
    }
  }

  int16_t number;
  uint8_t count = 0;
  std::array<Cell, MaxShapeCells> cells{};
};

constexpr ShapeDef kShapes[] = {
    {1, "10 11 12 13"},
    {2, "11 21 12 22"},
    {3, "11 21 31 22"},
    {4, "11 12 13 23"},
    {5, "21 22 23 13"},
    {6, "11 12 22 23"},
    {7, "21 22 12 13"},
    {8, "10 11 12"},
    {9, "11 12"},
    {10, "11 22"},
    {11, "11 12 22"},
    {12, "21"},
    {13, "20 11 21 12"},
    {14, "10 11 21 22"},
    {15, "20 11 12"},
    {16, "10 21 22"},
    {17, "11 31"},
    {18, "11 12 31 32"},
    {19, "20 21 12 22"},
    {20, "10 11 12 22"},
    {21, "01 21 22"},
    {22, "11 31 12"},
    {23, "11 21 12 22 13"},
    {24, "11 21 12 22 23"},
    {25, "20 21 02 12"},
    {26, "20 11 21 22 23"},
    {27, "10 11 21 12 13"},
    {28, "11 21 12 22 13 23"},
    {29, "10 11 21 12 22 13"},
    {30, "21 22 13 23 33"},
    {31, "10 11 21 22 32"},
    {32, "01 11 21 02 12 22 13 23"},
    {33, "01 11 12 22 23"},
    {34, "00 10 01 11 21 12 22"},
    {35, "10 20 30 11 21 31 22"},
    {36, "20 30 11 21 31 12 22"},
    {37, "00 10 01 11 21 02 12 22 03 13"},
    {38, "11 21 31 12 22 32 13 23 33"},
    {39, "10 20 11 21 31 12 22 32"},
    {40, "00 01 02 12 22"},
    {41, "10 11 21 12 22 32"},
    {42, "10 20 11 21 12 22 32 13 23"},
    {101, "10 01 11 21 12 22"},
    {102, "11 02 22"},
    {103, "30 21 12"},
    {104, "11 21 02 12 22 03 13"},
    {105, "20 11 21 02 12"},
    {106, "11 21 02 22 03 13"},
    {107, "20 21 02 12 22"},
    {108, "11 21 12 22 32 23"},
    {109, "00 01 11 21 12 22"},
    {110, "20 01 11 21 02 12"},
    {111, "01 11 21 02 22 03 13 23"},
    {112, "00 01 11 12 22 23"},
    {113, "20 11 21 02 12 22"},
    {114, "20 11 21 12 22 32 13"},
    {115, "20 21 22 13 23"},
    {116, "10 11 12 13 23"},
    {117, "10 01 11 21 12"},
    {118, "10 20 01 11 21 02 12 03"},
    {119, "00 10 01 11 21 12 22 23"},
    {-15, "20 11 12 13"},
    {-16, "10 21 22 23"},
};

// Numbers without a row of their own are the single cell of shape 12.
constexpr int16_t FallbackShape = 12;

const ShapeDef& shapeDef(int16_t shape) {
  const auto byNumber = [](int16_t n) {
    return std::find_if(std::begin(kShapes), std::end(kShapes),
                        [n](const ShapeDef& d) { return d.number == n; });
  };
  const auto* found = byNumber(shape);
  return found != std::end(kShapes) ? *found : *byNumber(FallbackShape);
}

// The table's cells of the shape.
ZTType DefineShape(int16_t shape) {
  const ShapeDef& def = shapeDef(shape);
  ZTType q;
  std::copy_n(def.cells.begin(), def.count, q.cell.begin());
  q.count = def.count;
  return q;
}

// n quarter turns about the 4x4 box, counter-clockwise on screen:
// (x, y) -> (y, 3 - x).
void RotateCell(int16_t& x, int16_t& y, int n) {
  for (int i = 0; i < n; ++i) {
    const int16_t oldX = x;
    x = y;
    y = static_cast<int16_t>(3 - oldX);
  }
}

}  // namespace

int CurrBlkNum(int16_t shape) {
  return shapeDef(shape).count;
}

ZTType CurrZTType(int16_t x, int16_t y, int16_t shape, PhaseType phase) {
  ZTType q = DefineShape(shape);
  for (size_t i = 0; i < q.count; ++i) {
    Cell& c = q.cell[i];
    RotateCell(c.x, c.y, phase - 1);
    c.x = static_cast<int16_t>(c.x + x);
    c.y = static_cast<int16_t>(c.y + y);
  }
  return q;
}

}  // namespace game
