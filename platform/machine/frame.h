#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/machine/mouse.h"
#include "platform/machine/video.h"

namespace platform {

// What the monitor shows: the visual page through the palette, text mode
// drawn with its font, and the mouse driver's cursor on top. 0xRRGGBB pixels.
struct Frame {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

// The adapter blinks the text cursor and blinking text about 3.75 times a second.
inline constexpr uint64_t kCursorBlinkMicros = 266'667;

void composeFrame(const VideoMemory& video, const MouseState& mouse, uint64_t micros, Frame& out);

// Composes the frames a window shows, one after another, converting only the
// rows whose page bytes changed since the last one, and the rows the mouse
// cursor left or reached (all of them after a change of mode or palette, and
// in text mode).
class FrameComposer {
 public:
  FrameComposer();
  ~FrameComposer();
  FrameComposer(const FrameComposer&) = delete;
  FrameComposer& operator=(const FrameComposer&) = delete;

  const Frame& compose(const VideoMemory& video, const MouseState& mouse, uint64_t micros);
  const Frame& frame() const { return frame_; }
  // The rows of the last frame composed that may differ from the one before.
  const std::vector<bool>& changedRows() const { return changed_; }

 private:
  struct Shown;  // what the last frame was composed from
  Frame frame_;
  std::unique_ptr<Shown> shown_;
  std::vector<bool> changed_;
};

// Writes the frame as an RGB PNG; false when the file cannot be written.
bool writePng(const Frame& frame, const std::filesystem::path& path);

}  // namespace platform
