#include "platform/host/picture_fit.h"

#include <algorithm>

namespace platform {

namespace {

// How far a pixel shape may stray from the 4:3 one in integer scaling.
constexpr double kIntegerShapeTolerance = 1.15;

PictureRect centred(int w, int h, int outW, int outH) {
  return {(outW - w) / 2, (outH - h) / 2, w, h};
}

// The largest rectangle of shape aspectW:aspectH that fits the output.
PictureRect fitShape(int aspectW, int aspectH, int outW, int outH) {
  if (int64_t{outW} * aspectH <= int64_t{outH} * aspectW) {
    return centred(outW, static_cast<int>(int64_t{outW} * aspectH / aspectW), outW, outH);
  }
  return centred(static_cast<int>(int64_t{outH} * aspectW / aspectH), outH, outW, outH);
}

PictureRect fitWholeMultiples(int frameW, int frameH, int outW, int outH) {
  // The height of a pixel over its width when the frame fills a 4:3 picture.
  const double shape = 3.0 * frameW / (4.0 * frameH);
  int bestX = 0, bestY = 0;
  double bestStray = 0;
  for (int sx = 1; sx <= outW / frameW; ++sx) {
    for (int sy = 1; sy <= outH / frameH; ++sy) {
      const double ratio = sy / (sx * shape);
      const double stray = std::max(ratio, 1 / ratio);
      if (stray > kIntegerShapeTolerance) continue;
      const bool larger = sx * sy > bestX * bestY;
      if (larger || (sx * sy == bestX * bestY && stray < bestStray)) {
        bestX = sx, bestY = sy, bestStray = stray;
      }
    }
  }
  if (bestX) return centred(frameW * bestX, frameH * bestY, outW, outH);
  const int square = std::min(outW / frameW, outH / frameH);
  if (square >= 1) return centred(frameW * square, frameH * square, outW, outH);
  return fitShape(4, 3, outW, outH);
}

}  // namespace

PictureRect fitPicture(Scaling scaling, int frameW, int frameH, int outW, int outH) {
  if (frameW <= 0 || frameH <= 0 || outW <= 0 || outH <= 0) return {};
  switch (scaling) {
    case Scaling::Aspect4x3:
      return fitShape(4, 3, outW, outH);
    case Scaling::SquarePixels:
      return fitShape(frameW, frameH, outW, outH);
    case Scaling::Integer:
      return fitWholeMultiples(frameW, frameH, outW, outH);
  }
  return {};
}

}  // namespace platform
