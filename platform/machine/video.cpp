#include "platform/machine/video.h"

#include <algorithm>
#include <stdexcept>

namespace platform {

namespace {

constexpr ModeGeometry kGeometries[] = {
    {640, 400, 1, false},  // text: 80x25 cells of 8x16 pixels
    {640, 350, 2, false}, {640, 480, 2, false}, {320, 200, 1, true}, {320, 200, 4, true},
};

// The colours of the default VGA palette's first 16 entries, as the BIOS
// sets them: the EGA colours at full 6-bit scale.
Rgb6 defaultDacEntry(int index) {
  if (index < 16) {
    const uint32_t rgb = egaColourToRgb(kDefaultEgaPalette[index]);
    return {static_cast<uint8_t>((rgb >> 18) & 0x3F), static_cast<uint8_t>((rgb >> 10) & 0x3F),
            static_cast<uint8_t>((rgb >> 2) & 0x3F)};
  }
  if (index < 32) {  // a grey ramp
    const auto v = static_cast<uint8_t>((index - 16) * 63 / 15);
    return {v, v, v};
  }
  return {0, 0, 0};
}

}  // namespace

const std::array<uint8_t, 16> kDefaultEgaPalette = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                                    0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

uint32_t egaColourToRgb(uint8_t c) {
  // Each gun has a 2/3 bit (b, g, r in bits 0-2) and a 1/3 bit (bits 3-5).
  auto gun = [c](int high, int low) -> uint32_t {
    return ((c >> high) & 1) * 0xAA + ((c >> low) & 1) * 0x55;
  };
  return (gun(2, 5) << 16) | (gun(1, 4) << 8) | gun(0, 3);
}

uint32_t dacToRgb(const Rgb6& c) {
  auto expand = [](uint8_t v) -> uint32_t {
    v &= 0x3F;
    return static_cast<uint32_t>((v << 2) | (v >> 4));
  };
  return (expand(c[0]) << 16) | (expand(c[1]) << 8) | expand(c[2]);
}

ModeGeometry geometryOf(VideoMode mode) {
  return kGeometries[static_cast<int>(mode)];
}

VideoMemory::VideoMemory() {
  setMode(VideoMode::Text80x25);
}

void VideoMemory::setMode(VideoMode mode) {
  mode_ = mode;
  geometry_ = geometryOf(mode);
  pages_.assign(static_cast<size_t>(geometry_.pages),
                std::vector<uint8_t>(static_cast<size_t>(geometry_.width * geometry_.height), 0));
  visualPage_ = 0;
  attributes_ = kDefaultEgaPalette;
  for (int i = 0; i < 256; ++i) dac_[static_cast<size_t>(i)] = defaultDacEntry(i);
  text_.fill(TextCell{});
  cursorColumn = cursorRow = 0;
  touch();
  if (modeListener_) modeListener_(mode);
}

std::span<uint8_t> VideoMemory::page(int index) {
  if (index < 0 || index >= geometry_.pages) throw std::out_of_range("video page");
  return pages_[static_cast<size_t>(index)];
}

std::span<const uint8_t> VideoMemory::page(int index) const {
  if (index < 0 || index >= geometry_.pages) throw std::out_of_range("video page");
  return pages_[static_cast<size_t>(index)];
}

void VideoMemory::setVisualPage(int index) {
  visualPage_ = std::clamp(index, 0, geometry_.pages - 1);
  touch();
}

}  // namespace platform
