/*
 * Scales a frame in two passes driven by precomputed taps, one list for columns and one for rows.
 * Taking a frame copies its changed rows and scales them across into a cache; drawing an output
 * row then blends at most two cached lines. A frame must therefore be taken before rows are drawn,
 * and a change of size or filter rebuilds the taps and the whole cache.
 */
#include "platform/host/picture_scaler.h"

#include <algorithm>

namespace platform {

namespace {

constexpr uint32_t kWhole = 256;

// Red and blue share one multiplication, since the zero byte between them takes the fraction that
// spills from blue. The weights add up to 256, so the largest sum, 0xFF00FF00, still fits in 32
// bits.
uint32_t blend(uint32_t a, uint32_t b, uint32_t weight) {
  if (weight == 0) return a;
  const uint32_t keep = kWhole - weight;
  const uint32_t redBlue = ((a & 0xFF00FF) * keep + (b & 0xFF00FF) * weight) >> 8 & 0xFF00FF;
  const uint32_t green = ((a & 0x00FF00) * keep + (b & 0x00FF00) * weight) >> 8 & 0x00FF00;
  return redBlue | green;
}

}  // namespace

std::vector<ScaleTap> ScaleTaps(int source, int output, Filter filter) {
  if (source <= 0 || output <= 0) return {};
  // Crisp pixels: enlarged by whole factors to at least the output, nearest-pixel,
  // then sampled linearly from that; a whole multiple samples no blends at all.
  const int factor = filter == Filter::Nearest ? std::max(1, (output + source - 1) / source) : 1;
  // Nearest from 2 pixels to 3 has factor 2 and 4 enlarged pixels. The outputs fall at 1/6, 9/6
  // and 17/6 of them, giving source 0 alone, an even blend of 0 and 1, then source 1 alone.
  const int64_t enlarged = int64_t{factor} * source;
  std::vector<ScaleTap> taps(static_cast<size_t>(output));
  for (int o = 0; o < output; ++o) {
    // The output pixel's centre in enlarged pixels, less half a pixel, in
    // units of 1 / (2 * output).
    const int64_t at = std::max<int64_t>(0, (2 * int64_t{o} + 1) * enlarged - output);
    const int64_t unit = 2 * int64_t{output};
    const int64_t near = std::min(at / unit, enlarged - 1);
    const int64_t far = std::min(near + 1, enlarged - 1);
    // Rounded to the nearest 256th, so it can reach 256, which means the far pixel alone.
    const auto weight = static_cast<uint32_t>(((at % unit) * kWhole + unit / 2) / unit);
    // One source pixel alone where the blend takes nothing of the other.
    const int first = static_cast<int>((weight == kWhole ? far : near) / factor);
    const int second = static_cast<int>(far / factor);
    const bool alone = weight == 0 || weight == kWhole || first == second;
    taps[static_cast<size_t>(o)] =
        alone ? ScaleTap{first, first, 0} : ScaleTap{first, second, weight};
  }
  return taps;
}

RowSpan PictureScaler::take(const Frame& frame, const std::vector<bool>& changedRows, int width,
                            int height, Filter filter) {
  const bool sameLayout = frame.width == source_.width && frame.height == source_.height &&
                          width == this->width() && height == this->height() && filter == filter_;
  if (!sameLayout) {
    source_ = frame;
    filter_ = filter;
    columns_ = ScaleTaps(frame.width, width, filter);
    rows_ = ScaleTaps(frame.height, height, filter);
    // With either axis empty both are cleared, so width() and height() are 0 together and the
    // returned span is empty.
    if (columns_.empty() || rows_.empty()) {
      columns_.clear();
      rows_.clear();
    }
    lines_.assign(static_cast<size_t>(frame.height) * columns_.size(), 0);
    for (int r = 0; !columns_.empty() && r < frame.height; ++r) scaleLine(r);
    return {0, this->height()};
  }
  const auto changed = [&](int r) {
    return static_cast<size_t>(r) < changedRows.size() && changedRows[static_cast<size_t>(r)];
  };
  const size_t w = static_cast<size_t>(frame.width);
  // When the caller passes source() itself, the stored rows are already current and are not
  // copied, but the span below still follows changedRows.
  for (int r = 0; r < frame.height && &frame != &source_; ++r) {
    if (!changed(r)) continue;
    std::copy_n(&frame.pixels[static_cast<size_t>(r) * w], w,
                &source_.pixels[static_cast<size_t>(r) * w]);
    scaleLine(r);
  }
  // Starts inverted so that the first row found sets both ends. Unchanged rows between two changed
  // ones fall inside the span.
  RowSpan span{height, 0};
  for (int y = 0; y < height; ++y) {
    const ScaleTap& tap = rows_[static_cast<size_t>(y)];
    if (changed(tap.first) || changed(tap.second)) {
      span.first = std::min(span.first, y);
      span.end = y + 1;
    }
  }
  return span.empty() ? RowSpan{} : span;
}

// Reads the stored copy, so the row must be in source_ before this runs.
void PictureScaler::scaleLine(int sourceRow) {
  const uint32_t* in = &source_.pixels[static_cast<size_t>(sourceRow * source_.width)];
  uint32_t* out = &lines_[static_cast<size_t>(sourceRow) * columns_.size()];
  for (const ScaleTap& tap : columns_) *out++ = blend(in[tap.first], in[tap.second], tap.weight);
}

void PictureScaler::drawRow(int y, uint32_t* out) const {
  const ScaleTap& tap = rows_[static_cast<size_t>(y)];
  const size_t w = columns_.size();
  const uint32_t* a = &lines_[static_cast<size_t>(tap.first) * w];
  if (tap.weight == 0) {
    std::copy_n(a, w, out);
    return;
  }
  const uint32_t* b = &lines_[static_cast<size_t>(tap.second) * w];
  for (size_t x = 0; x < w; ++x) out[x] = blend(a[x], b[x], tap.weight);
}

// A fresh scaler has no layout yet, so the empty row list does not matter and the whole frame is
// scaled.
Frame CorrectedTo4x3(const Frame& frame, Filter filter) {
  Frame picture;
  picture.width = std::max(frame.width, 640);
  picture.height = picture.width * 3 / 4;
  PictureScaler scaler;
  scaler.take(frame, {}, picture.width, picture.height, filter);
  const auto w = static_cast<size_t>(picture.width);
  picture.pixels.resize(w * static_cast<size_t>(picture.height));
  for (int y = 0; y < picture.height; ++y)
    scaler.drawRow(y, &picture.pixels[static_cast<size_t>(y) * w]);
  return picture;
}

}  // namespace platform
