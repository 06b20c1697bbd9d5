#pragma once

#include <cstdint>

namespace platform {

// The state of the mouse driver: position in 640x350 screen coordinates,
// buttons, the motion counters and the driver's cursor.
class MouseState {
 public:
  static constexpr int kMaxX = 639;
  static constexpr int kMaxY = 349;

  bool present = true;  // a driver answers at reset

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
  int x_ = 320;
  int y_ = 175;
  uint16_t buttons_ = 0;
  int hideLevel_ = 1;
  int motionX_ = 0;
  int motionY_ = 0;
};

}  // namespace platform
