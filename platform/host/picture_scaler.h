#pragma once

#include <cstdint>
#include <vector>

#include "platform/host/picture_fit.h"
#include "platform/machine/frame.h"

namespace platform {

// One output pixel along an axis: a blend of two source pixels, `weight`
// 256ths of the second.
struct ScaleTap {
  int first = 0;
  int second = 0;
  uint32_t weight = 0;
  bool operator==(const ScaleTap&) const = default;
};

// How `source` pixels become `output` pixels along one axis, as the filter
// has it (see Filter): sampled at the pixels' centres.
std::vector<ScaleTap> ScaleTaps(int source, int output, Filter filter);

// Output rows [first, end).
struct RowSpan {
  int first = 0;
  int end = 0;
  bool empty() const { return first >= end; }
  bool operator==(const RowSpan&) const = default;
};

// A frame scaled to the picture's size on the CPU, for a window drawn
// without a GPU. It keeps the last frame and each of its rows scaled across,
// so that a new frame costs only the rows that changed: in play that is the
// falling piece and a counter or two.
class PictureScaler {
 public:
  // Takes `frame` as the picture, scaled to width x height, where only
  // `changedRows` differ from the last one (rows beyond it do not); the output
  // rows to draw again: all of them when the sizes or the filter changed.
  // `frame` may be source().
  RowSpan take(const Frame& frame, const std::vector<bool>& changedRows, int width, int height,
               Filter filter);
  // Output row `y` of the picture: width() pixels, 0xRRGGBB.
  void drawRow(int y, uint32_t* out) const;

  const Frame& source() const { return source_; }
  int width() const { return static_cast<int>(columns_.size()); }
  int height() const { return static_cast<int>(rows_.size()); }

 private:
  void scaleLine(int sourceRow);

  Frame source_;
  Filter filter_ = Filter::Nearest;
  std::vector<ScaleTap> columns_;
  std::vector<ScaleTap> rows_;
  std::vector<uint32_t> lines_;  // each source row scaled across to width()
};

// The frame as a player sees it on a monitor of the time: 4:3, at least 640
// wide (640x350 and 320x200 become 640x480), scaled as `filter` has it.
Frame CorrectedTo4x3(const Frame& frame, Filter filter);

}  // namespace platform
