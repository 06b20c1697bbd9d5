#include "icon.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "art_source.h"

namespace artgen {

namespace {

// A whole multiple is taken when it fills this much of the icon.
constexpr float kCrispFill = 0.75f;
// Else the robot is filtered to this share of the icon.
constexpr float kFilteredFill = 0.92f;

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;  // colour premultiplied by a
};

Rgba texel(const Sprite& robot, int x, int y) {
  if (x < 0 || y < 0 || x >= robot.width || y >= robot.height) return {};
  const auto& c = robot.at(x, y);
  if (!c) return {};
  return {c->r, c->g, c->b, 1};
}

// The robot covering the icon's pixel (px, py) at `scale`, its top-left
// corner at (ox, oy): the average of the sprite's area under the pixel.
Rgba sample(const Sprite& robot, float scale, float ox, float oy, int px, int py) {
  constexpr int kSteps = 8;
  Rgba sum;
  for (int sy = 0; sy < kSteps; ++sy) {
    for (int sx = 0; sx < kSteps; ++sx) {
      const float x = (float(px) + (float(sx) + 0.5f) / kSteps - ox) / scale;
      const float y = (float(py) + (float(sy) + 0.5f) / kSteps - oy) / scale;
      const Rgba t = texel(robot, int(std::floor(x)), int(std::floor(y)));
      sum = {sum.r + t.r, sum.g + t.g, sum.b + t.b, sum.a + t.a};
    }
  }
  const float n = kSteps * kSteps;
  return {sum.r / n, sum.g / n, sum.b / n, sum.a / n};
}

uint8_t byte(float v) {
  return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

}  // namespace

std::vector<uint8_t> robotIcon(const std::filesystem::path& artFolder, int size) {
  const ArtSource art = ArtSource::read(artFolder / "robot.txt");
  // A size drawn by hand is taken as it is drawn.
  const Sprite* drawn = art.findSprite("icon" + std::to_string(size));
  if (drawn && (drawn->width != size || drawn->height != size)) {
    throw SourceError(
        art.file(), 0,
        "sprite '" + drawn->name + "' is not " + std::to_string(size) + " pixels square");
  }
  const Sprite& robot = drawn ? *drawn : art.sprite("robot");
  const int longest = std::max(robot.width, robot.height);
  const int whole = size / longest;
  const bool crisp = whole >= 1 && float(whole * longest) >= kCrispFill * float(size);
  const float scale = crisp ? float(whole) : kFilteredFill * float(size) / float(longest);
  // Centred, on whole pixels when crisp.
  float ox = (float(size) - scale * float(robot.width)) / 2;
  float oy = (float(size) - scale * float(robot.height)) / 2;
  if (crisp) {
    ox = std::floor(ox);
    oy = std::floor(oy);
  }
  std::vector<uint8_t> rgba(static_cast<size_t>(size * size * 4));
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      const Rgba c = sample(robot, scale, ox, oy, px, py);
      uint8_t* out = &rgba[static_cast<size_t>((py * size + px) * 4)];
      const float a = c.a > 0 ? c.a : 1;
      out[0] = byte(c.r / a);
      out[1] = byte(c.g / a);
      out[2] = byte(c.b / a);
      out[3] = byte(c.a * 255);
    }
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(size);
  image.height = static_cast<png_uint_32>(size);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t bytes = 0;
  if (!png_image_write_to_memory(&image, nullptr, &bytes, 0, rgba.data(), 0, nullptr)) {
    throw std::runtime_error("the icon cannot be encoded: " + std::string(image.message));
  }
  std::vector<uint8_t> png(bytes);
  if (!png_image_write_to_memory(&image, png.data(), &bytes, 0, rgba.data(), 0, nullptr)) {
    throw std::runtime_error("the icon cannot be encoded: " + std::string(image.message));
  }
  png.resize(bytes);
  return png;
}

}  // namespace artgen
