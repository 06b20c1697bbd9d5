#include "platform/machine/mouse.h"

#include <algorithm>

namespace platform {

void MouseState::reset() {
  x_ = (kMaxX + 1) / 2;
  y_ = (kMaxY + 1) / 2;
  hideLevel_ = 1;
  motionX_ = motionY_ = 0;
}

void MouseState::show() {
  if (hideLevel_ > 0) --hideLevel_;
}

void MouseState::hide() {
  ++hideLevel_;
}

void MouseState::moveTo(int x, int y) {
  x_ = std::clamp(x, 0, kMaxX);
  y_ = std::clamp(y, 0, kMaxY);
}

void MouseState::takeMotion(int16_t& dx, int16_t& dy) {
  dx = static_cast<int16_t>(motionX_);
  dy = static_cast<int16_t>(motionY_);
  motionX_ = motionY_ = 0;
}

void MouseState::hostMoved(int x, int y) {
  const int nx = std::clamp(x, 0, kMaxX), ny = std::clamp(y, 0, kMaxY);
  // Counters stay within a word, as the driver's do.
  motionX_ = std::clamp(motionX_ + nx - x_, -32768, 32767);
  motionY_ = std::clamp(motionY_ + ny - y_, -32768, 32767);
  x_ = nx;
  y_ = ny;
}

void MouseState::hostButton(int button, bool down) {
  const auto bit = static_cast<uint16_t>(1u << button);
  buttons_ = down ? (buttons_ | bit) : (buttons_ & ~bit);
}

}  // namespace platform
