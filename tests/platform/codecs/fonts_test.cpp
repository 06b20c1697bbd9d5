#include "platform/fonts/fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace {

// Either font, looked at through the rows of a glyph.
struct Font {
  std::string name;
  int singleLineRow;  // where the console font draws ─
  std::vector<std::span<const uint8_t>> glyphs;
  friend void PrintTo(const Font& value, std::ostream* out) { *out << value.name; }
};

template <typename Table>
Font fontOf(std::string name, int singleLineRow, const Table& table) {
  Font font{std::move(name), singleLineRow, {}};
  for (const auto& glyph : table) font.glyphs.emplace_back(glyph);
  return font;
}

int pixels(std::span<const uint8_t> glyph) {
  int count = 0;
  for (uint8_t row : glyph) count += std::popcount(row);
  return count;
}

int columnPixels(std::span<const uint8_t> glyph, int column) {
  return static_cast<int>(
      std::ranges::count_if(glyph, [&](uint8_t row) { return row & (0x80 >> column); }));
}

// The set pixels of the leftmost and rightmost occupied columns.
std::pair<int, int> edgeColumns(std::span<const uint8_t> glyph) {
  int left = 0;
  int right = 7;
  while (left < 7 && columnPixels(glyph, left) == 0) ++left;
  while (right > 0 && columnPixels(glyph, right) == 0) --right;
  return {columnPixels(glyph, left), columnPixels(glyph, right)};
}

// The rows, as bits from bit 0 for the top one, in which a column has pixels.
uint32_t rowsSetIn(std::span<const uint8_t> glyph, int column) {
  uint32_t rows = 0;
  for (size_t y = 0; y < glyph.size(); ++y) {
    if (glyph[y] & (0x80 >> column)) rows |= 1u << y;
  }
  return rows;
}

// The row's bits from its leftmost set pixel to its rightmost one.
uint8_t filledBetween(uint8_t row) {
  const int right = std::countr_zero(row);
  return static_cast<uint8_t>((0xFF >> std::countl_zero(row)) & (0xFF << right));
}

// Box characters laid out as a table: joints in the even rows and columns,
// lines between them, blanks in the cells.
struct Frame {
  std::array<int, 9> joints;  // 3 by 3
  int horizontal;
  int vertical;

  static constexpr int kSize = 5;
  int codeAt(int row, int column) const {
    if (row % 2 == 0 && column % 2 == 0) return joints[row / 2 * 3 + column / 2];
    if (row % 2 == 0) return horizontal;
    return column % 2 == 0 ? vertical : ' ';
  }
};

class Fonts : public testing::TestWithParam<Font> {
 protected:
  std::span<const uint8_t> glyph(int code) const { return GetParam().glyphs[code]; }
};

TEST_P(Fonts, LettersHavePixelsAndBlanksHaveNone) {
  for (int code : std::initializer_list<int>{'A', 'z', '0', 0x80, 0x01})
    EXPECT_GT(pixels(glyph(code)), 0) << code;
  for (int code : std::initializer_list<int>{0x00, ' ', 0xFF})
    EXPECT_EQ(pixels(glyph(code)), 0) << code;
  EXPECT_NE(std::vector(glyph('A').begin(), glyph('A').end()),
            std::vector(glyph('B').begin(), glyph('B').end()));
}

TEST_P(Fonts, BlocksAndLinesAreWhereThePcHasThem) {
  EXPECT_TRUE(std::ranges::all_of(glyph(219), [](uint8_t row) { return row == 0xFF; }));  // █
  const auto lineRows = std::ranges::count_if(glyph(196), [](uint8_t row) { return row != 0; });
  EXPECT_EQ(lineRows, 1);  // ─
  EXPECT_EQ(std::ranges::max(glyph(196)), 0xFF);
  EXPECT_LT(pixels(glyph(176)), pixels(glyph(177)));  // ░ ▒ ▓ darken in turn
  EXPECT_LT(pixels(glyph(177)), pixels(glyph(178)));
  const auto left = glyph(221);  // ▌
  EXPECT_TRUE(std::ranges::all_of(left, [](uint8_t row) { return row == 0xF0; }));
}

TEST_P(Fonts, TrianglesPointTheirWay) {
  const auto [rightLeftEdge, rightRightEdge] = edgeColumns(glyph(16));  // ►
  EXPECT_GT(rightLeftEdge, rightRightEdge);
  const auto [leftLeftEdge, leftRightEdge] = edgeColumns(glyph(17));  // ◄
  EXPECT_LT(leftLeftEdge, leftRightEdge);
  // ▲ and ▼ are triangles, not the arrows ↑ and ↓.
  EXPECT_NE(std::vector(glyph(30).begin(), glyph(30).end()),
            std::vector(glyph(24).begin(), glyph(24).end()));
  EXPECT_NE(std::vector(glyph(31).begin(), glyph(31).end()),
            std::vector(glyph(25).begin(), glyph(25).end()));
}

TEST_P(Fonts, GreekLettersAreNotOtherSymbols) {
  const auto rowsOf = [&](int code) { return std::vector(glyph(code).begin(), glyph(code).end()); };
  EXPECT_NE(rowsOf(227), rowsOf(240));  // π, ≡
  EXPECT_NE(rowsOf(226), rowsOf(195));  // Γ, ├
  EXPECT_NE(rowsOf(224), rowsOf(225));  // α, ß
  for (int code = 224; code < 240; ++code) EXPECT_GT(pixels(glyph(code)), 0) << code;
}

TEST_P(Fonts, DoubleLinesAreTwoLinesOneBlankApartAroundTheSingleLine) {
  std::vector<int> lineRows;  // ═
  for (int y = 0; y < static_cast<int>(glyph(0xCD).size()); ++y) {
    if (glyph(0xCD)[y] == 0) continue;
    EXPECT_EQ(glyph(0xCD)[y], 0xFF) << y;
    lineRows.push_back(y);
  }
  ASSERT_EQ(lineRows.size(), 2u);
  EXPECT_EQ(lineRows[0] + 1, GetParam().singleLineRow);
  EXPECT_EQ(lineRows[1] - 1, GetParam().singleLineRow);

  const uint8_t columns = glyph(0xBA)[0];  // ║
  EXPECT_TRUE(std::ranges::all_of(glyph(0xBA), [&](uint8_t row) { return row == columns; }));
  const uint8_t gap = filledBetween(columns) & ~columns;
  const uint8_t single = glyph(0xB3)[0];  // │
  EXPECT_EQ(std::popcount(gap), 1);
  EXPECT_EQ(gap & single, gap);
  EXPECT_EQ(std::popcount(columns), 2 * std::popcount(single));
}

TEST_P(Fonts, DoubleCrossIsFourCornersAroundAnOpenCentre) {
  // ╬ is ═ over ║ with the gaps of both cut through.
  const auto horizontal = glyph(0xCD);
  const auto vertical = glyph(0xBA);
  const uint8_t gapColumn = filledBetween(vertical[0]) & ~vertical[0];
  const int gapRow = GetParam().singleLineRow;
  for (int y = 0; y < static_cast<int>(horizontal.size()); ++y) {
    const int expected = y == gapRow ? 0 : (horizontal[y] | vertical[y]) & ~gapColumn;
    EXPECT_EQ(glyph(0xCE)[y], expected) << y;
  }
}

TEST_P(Fonts, BoxTablesJoinSeamlessly) {
  constexpr Frame kFrames[] = {
      {{0xDA, 0xC2, 0xBF, 0xC3, 0xC5, 0xB4, 0xC0, 0xC1, 0xD9}, 0xC4, 0xB3},  // ┌┬┐├┼┤└┴┘ ─ │
      {{0xC9, 0xCB, 0xBB, 0xCC, 0xCE, 0xB9, 0xC8, 0xCA, 0xBC}, 0xCD, 0xBA},  // ╔╦╗╠╬╣╚╩╝ ═ ║
      {{0xD5, 0xD1, 0xB8, 0xC6, 0xD8, 0xB5, 0xD4, 0xCF, 0xBE}, 0xCD, 0xB3},  // ╒╤╕╞╪╡╘╧╛ ═ │
      {{0xD6, 0xD2, 0xB7, 0xC7, 0xD7, 0xB6, 0xD3, 0xD0, 0xBD}, 0xC4, 0xBA},  // ╓╥╖╟╫╢╙╨╜ ─ ║
  };
  for (const Frame& frame : kFrames) {
    for (int row = 0; row < Frame::kSize; ++row) {
      for (int column = 0; column < Frame::kSize; ++column) {
        const int code = frame.codeAt(row, column);
        if (column + 1 < Frame::kSize) {
          const int right = frame.codeAt(row, column + 1);
          EXPECT_EQ(rowsSetIn(glyph(code), 7), rowsSetIn(glyph(right), 0)) << code << " " << right;
        }
        if (row + 1 < Frame::kSize) {
          const int below = frame.codeAt(row + 1, column);
          EXPECT_EQ(glyph(code).back(), glyph(below).front()) << code << " over " << below;
        }
      }
    }
  }
}

TEST_P(Fonts, SingleLinesAreTheConsoleFontsOwn) {
  // Uni2-VGA8 and Uni2-VGA16 draw │ in columns 3 and 4.
  struct SingleLine {
    int code;
    uint8_t above, on, below;  // the rows above ─'s row, on it, below it
  };
  constexpr SingleLine kSingleLines[] = {
      {0xB3, 0x18, 0x18, 0x18}, {0xB4, 0x18, 0xF8, 0x18}, {0xBF, 0x00, 0xF8, 0x18},  // │ ┤ ┐
      {0xC0, 0x18, 0x1F, 0x00}, {0xC1, 0x18, 0xFF, 0x00}, {0xC2, 0x00, 0xFF, 0x18},  // └ ┴ ┬
      {0xC3, 0x18, 0x1F, 0x18}, {0xC4, 0x00, 0xFF, 0x00}, {0xC5, 0x18, 0xFF, 0x18},  // ├ ─ ┼
      {0xD9, 0x18, 0xF8, 0x00}, {0xDA, 0x00, 0x1F, 0x18},                            // ┘ ┌
  };
  const int lineRow = GetParam().singleLineRow;
  for (const SingleLine& line : kSingleLines) {
    const auto rows = glyph(line.code);
    for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
      const uint8_t expected = y < lineRow ? line.above : y == lineRow ? line.on : line.below;
      EXPECT_EQ(rows[y], expected) << line.code << " row " << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Both, Fonts,
                         testing::Values(fontOf("Font8x8", 4, platform::kFont8x8),
                                         fontOf("Font8x16", 7, platform::kFont8x16)),
                         [](const auto& test) { return test.param.name; });

}  // namespace
