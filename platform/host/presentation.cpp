/*
 * Decides when a window's picture is due by comparing what video memory and the blink phase now
 * call for with what was last drawn. Asking for the due time changes nothing; taking a turn
 * records the picture as drawn and starts the next period. Two small host helpers, for the pointer
 * and the clock, stand apart from this.
 */
#include "platform/host/presentation.h"

#include <chrono>
#include <ctime>

#include "platform/machine/frame.h"
#include "platform/machine/mouse.h"
#include "platform/machine/time_units.h"
#include "platform/machine/video.h"

namespace platform {

PicturePacing::Shown PicturePacing::wanted(const VideoMemory& video, uint64_t machineMicros) {
  const bool text = video.mode() == VideoMode::Text80x25;
  return {video.generation(), text ? machineMicros / kCursorBlinkMicros : 0};
}

std::optional<bool> PicturePacing::takeTurn(const VideoMemory& video, uint64_t machineNow,
                                            uint64_t now) {
  const Shown picture = wanted(video, machineNow);
  // With nothing recorded as shown, this comparison is true, so the first turn counts as a change.
  const bool changed = picture != shown_;
  if (!changed && !redrawWanted_) return std::nullopt;
  // Nothing is recorded here, so the change or redraw stays pending for a later turn.
  if (now < nextAt_) return std::nullopt;  // held back to the display's period
  shown_ = picture;
  redrawWanted_ = false;
  nextAt_ = now + periodMicros_;
  return changed;
}

std::optional<uint64_t> PicturePacing::dueAt(const VideoMemory& video, uint64_t machineNow,
                                             uint64_t now) const {
  if (redrawWanted_ || wanted(video, machineNow) != shown_) return nextAt_;
  if (video.mode() != VideoMode::Text80x25) return std::nullopt;
  // The next blink edge in machine time, then shifted to the host clock: machine 300,000 and host
  // 1,300,000 give 533,334 and so 1,533,334. Unsigned wrap-around keeps this right when the
  // machine's clock is behind.
  const uint64_t nextBlink = (machineNow / kCursorBlinkMicros + 1) * kCursorBlinkMicros;
  return nextBlink - (machineNow - now);
}

bool DriverCursorShown(const MouseState& mouse, const VideoMemory& video) {
  return mouse.present && mouse.cursorShown() && video.mode() != VideoMode::Text80x25 &&
         !video.geometry().colours256;
}

uint64_t LocalTimeOfDayMicros() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto sinceSecond = std::chrono::duration_cast<std::chrono::microseconds>(
      now - std::chrono::system_clock::from_time_t(seconds));
  const auto secondOfDay =
      uint64_t(local.tm_hour) * 3600 + uint64_t(local.tm_min) * 60 + uint64_t(local.tm_sec);
  return secondOfDay * kMicrosPerSecond + uint64_t(sinceSecond.count());
}

}  // namespace platform
