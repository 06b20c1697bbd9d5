#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/codecs/flic.h"
#include "platform/codecs/pcx.h"
#include "title_scene.h"

namespace artgen {

// A finished picture and how its pixels are shown (height to width).
struct Picture {
  platform::PcxImage image;
  float pixelAspect = 1;
};

// The canvas reduced to the palette, for a picture file of that many colours.
inline Picture toPicture(const Canvas& canvas, const Palette& palette, int colours) {
  Picture picture;
  picture.pixelAspect = canvas.pixelAspect();
  picture.image.width = canvas.width();
  picture.image.height = canvas.height();
  picture.image.colours = colours;
  picture.image.pixels = reduce(canvas, palette);
  picture.image.palette = palette.entries();
  return picture;
}

struct Animation {
  int width = 0;
  int height = 0;
  uint32_t delayMs = 0;
  float pixelAspect = 1;
  std::vector<platform::FlicFrame> frames;
};

// The intro's title picture, faded in from black.
Picture titlePicture(const TitleScene& scene);
// The title animation: the logo's blocks fall into place, then the subtitle.
Animation openingAnimation(const TitleScene& scene);
// The title animation's main part: the robot flies past the logo, which
// glints as it goes; its last frame is its first, so it can be played again.
Animation flightAnimation(const TitleScene& scene);
// The publisher's label.
Picture publisherPicture();
// The celebration at the end of the first world, in the 16 EGA colours.
Picture celebrationPicture();

}  // namespace artgen
