#pragma once

#include <array>
#include <cstdint>

namespace platform {

using RgbTriple = std::array<uint8_t, 3>;  // red, green, blue
using Palette256 = std::array<RgbTriple, 256>;

// 8-bit components to the 6-bit ones the VGA DAC takes.
Palette256 toSixBit(const Palette256& palette);
// 6-bit components to 8-bit ones, 63 becoming 255.
Palette256 toEightBit(const Palette256& palette);

}  // namespace platform
