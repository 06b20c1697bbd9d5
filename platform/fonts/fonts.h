#pragma once

#include <array>
#include <cstdint>

namespace platform {

// The adapter's character fonts, indexed by PC character code (code page 437).
using Glyph8x8 = std::array<uint8_t, 8>;  // row bytes, bit 7 = leftmost pixel
using Glyph8x16 = std::array<uint8_t, 16>;

extern const std::array<Glyph8x8, 256> kFont8x8;    // the graphics modes' text
extern const std::array<Glyph8x16, 256> kFont8x16;  // the text mode's cells

}  // namespace platform
