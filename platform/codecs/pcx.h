#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/codecs/expected.h"
#include "platform/codecs/palette.h"

namespace platform {

// A ZSoft PCX picture as palette indices.
struct PcxImage {
  int x0 = 0;  // the header's Xmin and Ymin
  int y0 = 0;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // row-major palette indices, width * height
  int colours = 16;             // 2 (monochrome), 16 or 256
  Palette256 palette{};         // 8-bit components: the header's 16 entries, or the trailing 256
};

enum class PcxError { Truncated, NotPcx, UnsupportedFormat, TooLarge, MissingPalette };

const char* describe(PcxError error);

using PcxResult = Expected<PcxImage, PcxError>;

constexpr int kPcxMaxSide = 4096;

// Reads RLE-encoded pictures of 1 bit in 1 or 4 planes, 4 bits in 1 plane, or
// 8 bits in 1 plane with the trailing 256-colour palette. A monochrome picture
// is black and white whatever its header palette says. Data that ends before
// the last row is an error, as is a 256-colour picture without its palette.
PcxResult decodePcx(std::span<const uint8_t> bytes);

// Writes version 5 with RLE: up to 16 colours as 4 planes of 1 bit with the
// palette's first 16 entries in the header, 256 colours as 8 bits with the
// trailing palette. Throws std::invalid_argument for a picture whose size
// and pixel count disagree, whose sides lie outside 1..kPcxMaxSide, or whose
// corners lie outside the header's 16-bit coordinates.
std::vector<uint8_t> encodePcx(const PcxImage& image);

// The palette as the VGA DAC takes it, components 0..63.
inline Palette256 dacPalette(const PcxImage& image) {
  return toSixBit(image.palette);
}

}  // namespace platform
