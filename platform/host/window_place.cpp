#include "platform/host/window_place.h"

#include <algorithm>

namespace platform {

namespace {

// How much of `a` shows on `b`, in square pixels.
long long overlap(const DesktopRect& a, const DesktopRect& b) {
  const int w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
  const int h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
  return w > 0 && h > 0 ? static_cast<long long>(w) * h : 0;
}

// `start` moved so that `length` from it lies within [from, from + room),
// or at `from` when it is longer than the room.
int keepWithin(int start, int length, int from, int room) {
  return std::max(from, std::min(start, from + room - length));
}

}  // namespace

std::optional<WindowPlace> KeepOnDisplays(const WindowPlace& place,
                                          std::span<const DesktopRect> displays, bool mayShrink) {
  const WindowFrame& f = place.frame;
  const DesktopRect whole{place.x, place.y, place.w + f.left + f.right, place.h + f.top + f.bottom};
  const DesktopRect* best = nullptr;
  long long shown = 0;
  for (const DesktopRect& display : displays) {
    if (const long long o = overlap(whole, display); o > shown) {
      shown = o;
      best = &display;
    }
  }
  if (!best) return std::nullopt;
  WindowPlace kept = place;
  if (mayShrink) {
    kept.w = std::max(kSmallestWindowW, std::min(place.w, best->w - f.left - f.right));
    kept.h = std::max(kSmallestWindowH, std::min(place.h, best->h - f.top - f.bottom));
  }
  kept.x = keepWithin(place.x, kept.w + f.left + f.right, best->x, best->w);
  kept.y = keepWithin(place.y, kept.h + f.top + f.bottom, best->y, best->h);
  return kept;
}

}  // namespace platform
