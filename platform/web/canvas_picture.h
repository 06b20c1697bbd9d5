#pragma once

#include <cstdint>
#include <vector>

#include "platform/host/picture_fit.h"
#include "platform/host/picture_scaler.h"
#include "platform/machine/frame.h"

namespace platform {

// The picture as the page's canvas shows it: the frame fitted into the
// page's area with the window's rule (a 4:3 picture, as large as fits) and
// scaled with the window's filter, in RGBA bytes as a canvas takes them.
// Only the rows a new frame changed are converted and handed over.
class CanvasPicture {
 public:
  struct Update {
    PictureRect place;  // where the canvas goes in the area, and its size
    RowSpan rows;       // the canvas rows to draw again
  };

  // The frame for an area of `areaW` x `areaH` device pixels, where only
  // `changedRows` differ from the frame taken before.
  Update take(const Frame& frame, const std::vector<bool>& changedRows, int areaW, int areaH,
              Filter filter);
  // The canvas's pixels: place.w x place.h, row by row, R G B A.
  const uint8_t* rgba() const { return reinterpret_cast<const uint8_t*>(pixels_.data()); }

 private:
  PictureScaler scaler_;
  std::vector<uint32_t> pixels_;  // each in memory as R G B A
  std::vector<uint32_t> row_;     // a row of the scaler's, 0xRRGGBB
};

}  // namespace platform
