#include "preview.h"

#include <cmath>
#include <stdexcept>

#include "platform/machine/frame.h"

namespace artgen {

namespace {

constexpr int kScale = 2;

// One picture of indices through its palette (6-bit components), placed at
// (left, top) of the sheet with every pixel kScale wide and as tall as shown.
void place(platform::Frame& sheet, int left, int top, int width, int height, float aspect,
           std::span<const uint8_t> pixels, const platform::Palette256& sixBit) {
  const int shownHeight = int(std::lround(float(height) * aspect * kScale));
  const platform::Palette256 rgb = platform::toEightBit(sixBit);
  for (int y = 0; y < shownHeight; ++y) {
    const int sy = y * height / shownHeight;
    for (int x = 0; x < width * kScale; ++x) {
      const auto& c = rgb[pixels[static_cast<size_t>(sy * width + x / kScale)]];
      sheet.pixels[static_cast<size_t>((top + y) * sheet.width + left + x)] =
          (uint32_t{c[0]} << 16) | (uint32_t{c[1]} << 8) | c[2];
    }
  }
}

int shownHeight(int height, float aspect) {
  return int(std::lround(float(height) * aspect * kScale));
}

platform::Frame blankSheet(int width, int height) {
  platform::Frame sheet;
  sheet.width = width;
  sheet.height = height;
  sheet.pixels.assign(static_cast<size_t>(width * height), 0x202020);
  return sheet;
}

void save(const platform::Frame& sheet, const std::filesystem::path& png) {
  if (!platform::writePng(sheet, png))
    throw std::runtime_error(png.string() + ": cannot be written");
}

}  // namespace

void writePicturePreview(const Picture& picture, const std::filesystem::path& png) {
  const auto& image = picture.image;
  platform::Frame sheet =
      blankSheet(image.width * kScale, shownHeight(image.height, picture.pixelAspect));
  place(sheet, 0, 0, image.width, image.height, picture.pixelAspect, image.pixels,
        platform::toSixBit(image.palette));
  save(sheet, png);
}

void writeAnimationPreview(const Animation& animation, int everyNth,
                           const std::filesystem::path& png) {
  constexpr int kColumns = 4, kGap = 4;
  const int count = (int(animation.frames.size()) + everyNth - 1) / everyNth;
  const int cellW = animation.width * kScale + kGap;
  const int cellH = shownHeight(animation.height, animation.pixelAspect) + kGap;
  platform::Frame sheet = blankSheet(kColumns * cellW, (count + kColumns - 1) / kColumns * cellH);
  for (int n = 0; n < count; ++n) {
    const auto& frame = animation.frames[static_cast<size_t>(n * everyNth)];
    place(sheet, n % kColumns * cellW, n / kColumns * cellH, frame.width, frame.height,
          animation.pixelAspect, frame.pixels, frame.palette);
  }
  save(sheet, png);
}

void writeFadePreview(const Picture& picture, const std::filesystem::path& png) {
  constexpr int kSteps[] = {24, 36, 46, 54, 60, 63};
  const auto& image = picture.image;
  const int cellW = image.width * kScale + 4;
  platform::Frame sheet =
      blankSheet(3 * cellW, 2 * (shownHeight(image.height, picture.pixelAspect) + 4));
  const platform::Palette256 target = platform::toSixBit(image.palette);
  for (size_t n = 0; n < std::size(kSteps); ++n) {
    // A component of value v starts rising at step 65 - v, one a step.
    platform::Palette256 current{};
    for (size_t c = 0; c < current.size(); ++c) {
      for (size_t k = 0; k < 3; ++k) {
        const int v = target[c][k];
        current[c][k] = static_cast<uint8_t>(std::clamp(kSteps[n] + v - 64, 0, v));
      }
    }
    place(sheet, int(n % 3) * cellW,
          int(n / 3) * (shownHeight(image.height, picture.pixelAspect) + 4), image.width,
          image.height, picture.pixelAspect, image.pixels, current);
  }
  save(sheet, png);
}

}  // namespace artgen
