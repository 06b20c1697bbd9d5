#include "platform/fonts/fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace {

// Either font, looked at through the rows of a glyph.
struct Font {
  std::string name;
  std::vector<std::span<const uint8_t>> glyphs;
  friend void PrintTo(const Font& value, std::ostream* out) { *out << value.name; }
};

template <typename Table>
Font fontOf(std::string name, const Table& table) {
  Font font{std::move(name), {}};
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

INSTANTIATE_TEST_SUITE_P(Both, Fonts,
                         testing::Values(fontOf("Font8x8", platform::kFont8x8),
                                         fontOf("Font8x16", platform::kFont8x16)),
                         [](const auto& test) { return test.param.name; });

}  // namespace
