#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace fontgen {

enum class Line : uint8_t { None, Single, Double };

// A box-drawing character, by the line it draws from the cell's centre
// towards each of its edges.
struct BoxGlyph {
  char32_t codePoint;
  Line up;
  Line down;
  Line left;
  Line right;
};

// The box-drawing characters of code page 437 (B3h..DAh). We draw them all
// ourselves: the console fonts show their double lines as single ones.
std::span<const BoxGlyph> boxGlyphs();

// Where a single line lies across its own direction: the rows of a
// horizontal line, the columns of a vertical one.
struct LinePlacement {
  int first = 0;
  int thickness = 0;
};

// A character cell 8 pixels wide (a byte a row, bit 7 leftmost), and where
// the font puts its single lines in it.
struct BoxCell {
  int rows = 0;
  LinePlacement horizontal;  // the rows ─ fills
  LinePlacement vertical;    // the columns │ fills
};

// The cell of a font whose ─ and │ are these glyphs, if each is one straight
// line from edge to edge with room either side of it for a double line.
std::optional<BoxCell> boxCellOf(std::span<const uint8_t> horizontalLine,
                                 std::span<const uint8_t> verticalLine);

// The glyph's rows. Its single lines lie where the cell's do; its double
// lines are two lines as thick, one blank pixel apart, on either side of the
// single line's centre. Lines reach the cell's edges, and where double lines
// meet double lines the gap between them stays open.
std::vector<uint8_t> drawBoxGlyph(const BoxGlyph& glyph, const BoxCell& cell);

}  // namespace fontgen
