#pragma once

#include <cstdint>

namespace platform {
class Machine;
}

namespace game {

// The mouse, through the mouse driver. Without a driver every operation does
// nothing and every query answers false or 0. The game owns one, `Hams`.
class HamsObj {
 public:
  explicit HamsObj(platform::Machine& machine);

  // Resets the driver and notes whether one answered. Called once at start-up.
  void Reset();
  // Show and hide do not nest: the cursor is either shown or not.
  void Show();
  void Hide();

  int getY();
  // Exactly the left, exactly the right, exactly both buttons down.
  bool Left();
  bool Right();
  bool Both();
  bool AnyKey();

  void Move(int x, int y);
  // The motion counters since the last call.
  void MotionXY(int16_t& x, int16_t& y);
  bool Moved();

  bool HamsterInstalled() const { return installed_; }
  // The cursor is shown now. Screens hide it while they draw and show it
  // again only if it was shown.
  bool HamsActive() const { return active_; }

 private:
  uint16_t buttons();

  platform::Machine& machine_;
  bool installed_ = false;
  bool shown_ = false;
  bool active_ = false;
};

void HShow(HamsObj& hams);
void HHide(HamsObj& hams);

}  // namespace game
