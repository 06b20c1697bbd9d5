#pragma once

#include <cstdint>

#include "platform/machine/video.h"

namespace platform {

// The driver's coordinates in a video mode, as the PC's drivers gave them:
// the pixels of a 640-pixel-wide graphics mode, 640x200 in text mode and in
// the 320x200 modes (x counts half pixels there).
struct MouseRange {
  int width;
  int height;
  bool operator==(const MouseRange&) const = default;
};
MouseRange mouseRangeOf(VideoMode mode);

// The state of the mouse driver: position in the coordinates of the video
// mode, buttons, the motion counters and the driver's cursor.
class MouseState {
 public:
  bool present = true;  // a driver answers at reset

  // The driver follows the video mode: the position stays within its range.
  void followMode(VideoMode mode);
  const MouseRange& range() const { return range_; }

  // Function 0: centres the cursor, hides it, clears the counters.
  void reset();
  // Functions 1 and 2: the driver's show counter (shown while it is 0).
  void show();
  void hide();
  bool cursorShown() const { return hideLevel_ == 0; }

  uint16_t buttons() const { return buttons_; }  // bit 0 left, bit 1 right
  int x() const { return x_; }
  int y() const { return y_; }
  // Function 4 (the host pointer is warped by the backend).
  void moveTo(int x, int y);
  // Function 11: motion since the last call, then zero.
  void takeMotion(int16_t& dx, int16_t& dy);

  // Host side.
  void hostMoved(int x, int y);
  void hostButton(int button, bool down);  // 0 left, 1 right

 private:
  MouseRange range_{640, 350};
  int x_ = 320;
  int y_ = 175;
  uint16_t buttons_ = 0;
  int hideLevel_ = 1;
  int motionX_ = 0;
  int motionY_ = 0;
};

}  // namespace platform
