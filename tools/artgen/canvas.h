#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "art_source.h"
#include "colour.h"
#include "platform/codecs/palette.h"

namespace artgen {

// A point of a gradient: the colour at position `at` (0..1).
struct ColourStop {
  float at;
  Rgb colour;
};

// The colour of a gradient at t, linear between its stops.
Rgb gradientAt(std::span<const ColourStop> stops, float t);

// A true-colour drawing surface, reduced to a palette at the end. Each pixel
// also keeps how strongly it may be dithered: smooth shading is dithered,
// crisp pixel art is not.
class Canvas {
 public:
  // pixelAspect: how much taller than wide the pixels are shown, so that
  // round things can be drawn round.
  Canvas(int width, int height, float pixelAspect);

  int width() const { return width_; }
  int height() const { return height_; }
  float pixelAspect() const { return pixelAspect_; }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  Rgb at(int x, int y) const { return pixels_[index(x, y)]; }
  uint8_t ditherAt(int x, int y) const { return dither_[index(x, y)]; }
  void plot(int x, int y, Rgb colour, uint8_t dither = 0);
  // Over what is there, by coverage 0..1.
  void blend(int x, int y, Rgb colour, float coverage, uint8_t dither = 0);
  // Light added to what is there (glows, sparkles, flashes).
  void add(int x, int y, Rgb light, uint8_t dither = 0);

  // A picture with few colours shades between two of them by a fixed
  // pattern: a of them where t is 0, b where t is 1, a mix of both between.
  void plotBetween(int x, int y, Rgb a, Rgb b, float t);
  void fillRect(int x, int y, int w, int h, Rgb colour);
  void verticalGradient(int y0, int y1, std::span<const ColourStop> stops, uint8_t dither);
  // The sprite with its top-left corner at (x, y), each pixel as a square of
  // `scale`; pixels without colour are left alone.
  void drawSprite(const Sprite& sprite, int x, int y, int scale = 1);
  // Text in the 8x8 PC font, each font pixel scaleX by scaleY, coloured by
  // its row (0..1 from the top of the glyphs), with a shadow below right.
  void drawText(std::string_view text, int x, int y, int scaleX, int scaleY,
                std::span<const ColourStop> rowColours, Rgb shadow, int shadowOffset);
  // Width in pixels of text drawn by drawText.
  static int textWidth(std::string_view text, int scaleX) {
    return static_cast<int>(text.size()) * 8 * scaleX;
  }

 private:
  size_t index(int x, int y) const { return static_cast<size_t>(y * width_ + x); }

  int width_;
  int height_;
  float pixelAspect_;
  std::vector<Rgb> pixels_;
  std::vector<uint8_t> dither_;
};

// A palette of up to 256 colours as the display shows them, and the nearest
// of them to any colour.
class Palette {
 public:
  // Colours as the hardware will show them: components reduced to the VGA
  // DAC's 6 bits and back. The palette can hold at most `capacity` colours.
  explicit Palette(size_t capacity = 256) : capacity_(capacity) {}

  void add(Rgb colour);
  // `count` colours spread evenly over the gradient, ends included.
  void addRamp(std::span<const ColourStop> stops, int count);
  size_t size() const { return colours_.size(); }
  uint8_t nearest(Rgb colour) const;
  // The colours in the codecs' form (8-bit components), unused entries black.
  platform::Palette256 entries() const;

 private:
  size_t capacity_;
  std::vector<std::array<uint8_t, 3>> colours_;
  mutable std::vector<int16_t> cache_;  // by 6 bits a component; -1 unknown
};

// The canvas as palette indices, ordered-dithered where its pixels allow.
std::vector<uint8_t> reduce(const Canvas& canvas, const Palette& palette);

// The 16 colours of the EGA's standard palette.
Palette egaPalette();
// One of them by its number.
Rgb egaColour(int number);

}  // namespace artgen
