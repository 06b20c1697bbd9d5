#include "platform/codecs/palette.h"

#include <algorithm>

namespace platform {

namespace {

template <typename Convert>
Palette256 convert(const Palette256& palette, Convert component) {
  Palette256 result;
  std::ranges::transform(palette, result.begin(), [&](const RgbTriple& rgb) {
    return RgbTriple{component(rgb[0]), component(rgb[1]), component(rgb[2])};
  });
  return result;
}

}  // namespace

Palette256 toSixBit(const Palette256& palette) {
  return convert(palette, [](uint8_t v) { return static_cast<uint8_t>(v >> 2); });
}

Palette256 toEightBit(const Palette256& palette) {
  return convert(palette, [](uint8_t v) {
    v &= 0x3F;
    return static_cast<uint8_t>((v << 2) | (v >> 4));
  });
}

}  // namespace platform
