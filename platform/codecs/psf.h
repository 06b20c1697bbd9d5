#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/codecs/expected.h"

namespace platform {

// A PC Screen Font (PSF1 or PSF2), read from its uncompressed bytes.
struct PsfFont {
  int width = 0;
  int height = 0;
  size_t glyphCount = 0;
  size_t bytesPerRow = 0;        // (width + 7) / 8, bit 7 of a byte leftmost
  std::vector<uint8_t> bitmaps;  // glyphCount glyphs of height rows each
  std::unordered_map<char32_t, size_t> glyphOfCodePoint;  // from the unicode table

  size_t bytesPerGlyph() const { return bytesPerRow * static_cast<size_t>(height); }
  std::span<const uint8_t> glyph(size_t index) const;  // index < glyphCount
  // The glyph the unicode table gives for a single code point, if any.
  std::optional<size_t> glyphFor(char32_t codePoint) const;
};

enum class PsfError { Truncated, NotPsf, UnsupportedFormat, TooLarge, BadUnicodeTable };

const char* describe(PsfError error);

using PsfResult = Expected<PsfFont, PsfError>;

// Reads either version. Where the unicode table lists a code point for
// several glyphs, the first glyph wins; multi-code-point sequences are ignored.
PsfResult decodePsf(std::span<const uint8_t> bytes);

}  // namespace platform
