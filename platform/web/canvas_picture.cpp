/*
 * Fits each frame into the page's area, scales it and converts it to the canvas's byte order.
 * Pixels persist between calls, so the rows outside the returned span keep what an earlier call
 * drew.
 */
#include "platform/web/canvas_picture.h"

#include <algorithm>
#include <bit>

namespace platform {

namespace {

static_assert(std::endian::native == std::endian::little, "RGBA bytes are built as a word");

uint32_t canvasPixel(uint32_t rgb) {
  // Swaps red and blue and makes the pixel opaque: 0x112233 becomes 0xFF332211, which lies in
  // little-endian memory as 11 22 33 FF.
  return 0xFF000000u | (rgb & 0xFFu) << 16 | (rgb & 0xFF00u) | (rgb >> 16 & 0xFFu);
}

}  // namespace

CanvasPicture::Update CanvasPicture::take(const Frame& frame, const std::vector<bool>& changedRows,
                                          int areaW, int areaH, Filter filter) {
  const PictureRect place = fitPicture(Scaling::Aspect4x3, frame.width, frame.height, areaW, areaH);
  const RowSpan rows = scaler_.take(frame, changedRows, place.w, place.h, filter);
  const auto width = static_cast<size_t>(scaler_.width());
  pixels_.resize(width * static_cast<size_t>(scaler_.height()));
  row_.resize(width);
  for (int y = rows.first; y < rows.end; ++y) {
    scaler_.drawRow(y, row_.data());
    std::ranges::transform(row_, pixels_.begin() + static_cast<ptrdiff_t>(width * size_t(y)),
                           canvasPixel);
  }
  return {place, rows};
}

}  // namespace platform
