#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace fontgen {

// A glyph of our own, drawn as rows of 8 columns: '#' a set pixel, '.' a clear one.
template <size_t Rows>
struct DrawnGlyph {
  char32_t codePoint;
  std::array<std::string_view, Rows> rows;
};

// Glyphs for code points the console fonts lack or draw wrongly: their
// triangles are arrows, and the 8x8 font's Greek letters are other symbols.
// They take precedence over the font's.
std::span<const DrawnGlyph<8>> drawnGlyphs8();
std::span<const DrawnGlyph<16>> drawnGlyphs16();

}  // namespace fontgen
