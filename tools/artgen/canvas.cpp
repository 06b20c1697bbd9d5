#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "platform/fonts/fonts.h"

namespace artgen {

namespace {

constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// The ordered-dither threshold of a pixel, in (0, 1).
float bayerThreshold(int x, int y) {
  return (float(kBayer[y & 3][x & 3]) + 0.5f) / 16.0f;
}

}  // namespace

Rgb gradientAt(std::span<const ColourStop> stops, float t) {
  if (t <= stops.front().at) return stops.front().colour;
  for (size_t i = 1; i < stops.size(); ++i) {
    if (t <= stops[i].at) {
      const float span = stops[i].at - stops[i - 1].at;
      return mix(stops[i - 1].colour, stops[i].colour,
                 span > 0 ? (t - stops[i - 1].at) / span : 1.0f);
    }
  }
  return stops.back().colour;
}

Canvas::Canvas(int width, int height, float pixelAspect)
    : width_(width),
      height_(height),
      pixelAspect_(pixelAspect),
      pixels_(static_cast<size_t>(width * height)),
      dither_(static_cast<size_t>(width * height)) {}

void Canvas::plot(int x, int y, Rgb colour, uint8_t dither) {
  if (!inside(x, y)) return;
  pixels_[index(x, y)] = colour;
  dither_[index(x, y)] = dither;
}

void Canvas::blend(int x, int y, Rgb colour, float coverage, uint8_t dither) {
  if (!inside(x, y) || coverage <= 0) return;
  plot(x, y, mix(at(x, y), colour, coverage), std::max(dither, ditherAt(x, y)));
}

void Canvas::add(int x, int y, Rgb light, uint8_t dither) {
  if (!inside(x, y)) return;
  plot(x, y, at(x, y) + light, std::max(dither, ditherAt(x, y)));
}

void Canvas::plotBetween(int x, int y, Rgb a, Rgb b, float t) {
  plot(x, y, t > bayerThreshold(x, y) ? b : a);
}

void Canvas::fillRect(int x, int y, int w, int h, Rgb colour) {
  for (int j = y; j < y + h; ++j) {
    for (int i = x; i < x + w; ++i) plot(i, j, colour);
  }
}

void Canvas::verticalGradient(int y0, int y1, std::span<const ColourStop> stops, uint8_t dither) {
  for (int y = y0; y <= y1; ++y) {
    const Rgb c = gradientAt(stops, y1 > y0 ? float(y - y0) / float(y1 - y0) : 0.0f);
    for (int x = 0; x < width_; ++x) plot(x, y, c, dither);
  }
}

void Canvas::drawSprite(const Sprite& sprite, int x, int y, int scale) {
  for (int j = 0; j < sprite.height; ++j) {
    for (int i = 0; i < sprite.width; ++i) {
      if (const auto& c = sprite.at(i, j)) fillRect(x + i * scale, y + j * scale, scale, scale, *c);
    }
  }
}

void Canvas::drawText(std::string_view text, int x, int y, int scaleX, int scaleY,
                      std::span<const ColourStop> rowColours, Rgb shadow, int shadowOffset) {
  const auto each = [&](const std::function<void(int, int, int)>& pixel) {
    for (size_t n = 0; n < text.size(); ++n) {
      const auto& glyph = platform::kFont8x8[static_cast<uint8_t>(text[n])];
      for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 8; ++col) {
          if (glyph[row] & (0x80 >> col))
            pixel(x + (int(n) * 8 + col) * scaleX, y + row * scaleY, row);
        }
      }
    }
  };
  if (shadowOffset > 0) {
    each([&](int px, int py, int) {
      fillRect(px + shadowOffset, py + shadowOffset, scaleX, scaleY, shadow);
    });
  }
  each([&](int px, int py, int row) {
    for (int sy = 0; sy < scaleY; ++sy) {
      const Rgb c = gradientAt(rowColours, float(row * scaleY + sy) / float(8 * scaleY - 1));
      for (int sx = 0; sx < scaleX; ++sx) plot(px + sx, py + sy, c);
    }
  });
}

namespace {

uint8_t shown(float component) {
  const auto v = static_cast<uint8_t>(std::clamp(std::lround(component), 0L, 255L));
  const auto six = static_cast<uint8_t>(v >> 2);
  return static_cast<uint8_t>((six << 2) | (six >> 4));
}

constexpr int kCacheBits = 6;  // one step of the DAC

}  // namespace

void Palette::add(Rgb colour) {
  if (colours_.size() == capacity_) throw std::logic_error("palette: more colours than it holds");
  colours_.push_back({shown(colour.r), shown(colour.g), shown(colour.b)});
  cache_.clear();
}

void Palette::addRamp(std::span<const ColourStop> stops, int count) {
  for (int i = 0; i < count; ++i)
    add(gradientAt(stops, count > 1 ? float(i) / float(count - 1) : 0));
}

uint8_t Palette::nearest(Rgb colour) const {
  if (cache_.empty()) cache_.assign(size_t{1} << (3 * kCacheBits), -1);
  const auto bucket = [](float v) {
    return std::clamp(static_cast<int>(v) >> (8 - kCacheBits), 0, (1 << kCacheBits) - 1);
  };
  const int key =
      (bucket(colour.r) << (2 * kCacheBits)) | (bucket(colour.g) << kCacheBits) | bucket(colour.b);
  int16_t& cached = cache_[static_cast<size_t>(key)];
  if (cached >= 0) return static_cast<uint8_t>(cached);
  // The bucket's centre stands for every colour in it.
  const auto centre = [](int b) {
    return float((b << (8 - kCacheBits)) + (1 << (7 - kCacheBits)));
  };
  const float r = centre(key >> (2 * kCacheBits));
  const float g = centre((key >> kCacheBits) & ((1 << kCacheBits) - 1));
  const float b = centre(key & ((1 << kCacheBits) - 1));
  float best = 1e30f;
  for (size_t i = 0; i < colours_.size(); ++i) {
    const float dr = r - colours_[i][0], dg = g - colours_[i][1], db = b - colours_[i][2];
    const float d = 2 * dr * dr + 4 * dg * dg + 3 * db * db;
    if (d < best) {
      best = d;
      cached = static_cast<int16_t>(i);
    }
  }
  return static_cast<uint8_t>(cached);
}

platform::Palette256 Palette::entries() const {
  platform::Palette256 result{};
  std::ranges::copy(colours_, result.begin());
  return result;
}

std::vector<uint8_t> reduce(const Canvas& canvas, const Palette& palette) {
  std::vector<uint8_t> indices;
  indices.reserve(static_cast<size_t>(canvas.width() * canvas.height()));
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      const float offset = (bayerThreshold(x, y) - 0.5f) * float(canvas.ditherAt(x, y));
      indices.push_back(palette.nearest(canvas.at(x, y) + Rgb{offset, offset, offset}));
    }
  }
  return indices;
}

Rgb egaColour(int number) {
  const float bright = (number & 8) ? 85.0f : 0.0f;
  const float r = ((number & 4) ? 170.0f : 0.0f) + bright;
  const float g = (number == 6 ? 85.0f : ((number & 2) ? 170.0f : 0.0f)) + bright;  // brown
  const float b = ((number & 1) ? 170.0f : 0.0f) + bright;
  return {r, g, b};
}

Palette egaPalette() {
  Palette ega(16);
  for (int i = 0; i < 16; ++i) ega.add(egaColour(i));
  return ega;
}

}  // namespace artgen
