#pragma once

#include <cstdint>

namespace platform {

// How the picture fills the window.
enum class Scaling : uint8_t {
  // The shape of the monitors of the time: every mode fills a 4:3 picture
  // (640x350 pixels are 1.37 times taller than wide), as large as fits.
  Aspect4x3,
  // One video pixel is a square, as large as fits.
  SquarePixels,
  // Whole-number pixel multiples only. Width and height factors may differ so
  // that pixels keep their 4:3 shape within 15 %; the largest such picture
  // that fits wins. When none fits, square pixels at the largest whole factor,
  // and when not even 1x fits, the 4:3 picture scaled down.
  Integer
};

// How the picture's pixels are made larger.
enum class Filter : uint8_t {
  // Crisp without uneven pixels: a picture of a whole multiple of the frame
  // is drawn with nearest-pixel sampling; any other size is first enlarged by
  // whole factors, nearest-pixel, to at least the picture's size and then
  // reduced to it with linear interpolation (by less than half), so every
  // row and column keeps one width and only pixel edges are blended.
  Nearest,
  // Linear interpolation from the frame: soft, as on a monitor of the time.
  Smooth,
};

// What draws the picture into a window.
enum class Renderer : uint8_t {
  // The GPU's where the host has a graphics device; SDL's own drawing
  // elsewhere, where a GL would be the CPU rasterizing for it (Mesa's
  // llvmpipe), at several times the cost and some 60 MB more memory.
  Auto,
  Gpu,
  Software,
};

// A rectangle in the output's pixels.
struct PictureRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  bool operator==(const PictureRect&) const = default;
};

// Where a frame of frameW x frameH pixels goes in an output of outW x outH
// pixels: centred, with black bars where it does not fill the output.
PictureRect fitPicture(Scaling scaling, int frameW, int frameH, int outW, int outH);

}  // namespace platform
