#pragma once

#include <cstdint>
#include <optional>

namespace platform {

class MouseState;
class VideoMemory;

// When a backend draws the picture again: when video memory has changed or
// the text cursor blinked since it was last drawn, or when the host asked for
// a redraw (the window was exposed, the page resized); at most once per
// period of the display.
class PicturePacing {
 public:
  explicit PicturePacing(uint64_t periodMicros) : periodMicros_(periodMicros) {}

  // Whether to draw at host clock `now`, with the machine's display at
  // `machineNow`: none when nothing is due yet; else whether the picture
  // changed (false: the same picture drawn again). A turn taken counts as
  // drawn.
  std::optional<bool> takeTurn(const VideoMemory& video, uint64_t machineNow, uint64_t now);
  // The host clock time at which a turn will have something to draw, if any.
  std::optional<uint64_t> dueAt(const VideoMemory& video, uint64_t machineNow, uint64_t now) const;
  void wantRedraw() { redrawWanted_ = true; }
  // What was drawn is gone (the renderer lost its textures): the next turn
  // draws the whole picture afresh.
  void forgetShown() { shown_.reset(); }
  void setPeriod(uint64_t periodMicros) { periodMicros_ = periodMicros; }

 private:
  // What the picture depends on besides video memory's generation.
  struct Shown {
    uint64_t generation = 0;
    uint64_t blinkPhase = 0;  // text mode only
    bool operator==(const Shown&) const = default;
  };
  static Shown wanted(const VideoMemory& video, uint64_t machineMicros);

  uint64_t periodMicros_;
  std::optional<Shown> shown_;
  bool redrawWanted_ = false;
  uint64_t nextAt_ = 0;
};

// Whether the picture shows the mouse driver's own cursor; the host's pointer
// would be a second one over it.
bool DriverCursorShown(const MouseState& mouse, const VideoMemory& video);

// The host's local time of day, in microseconds since midnight.
uint64_t LocalTimeOfDayMicros();

}  // namespace platform
