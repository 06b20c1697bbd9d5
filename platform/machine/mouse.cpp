#include "platform/machine/mouse.h"

#include <algorithm>

namespace platform {

MouseRange mouseRangeOf(VideoMode mode) {
  const ModeGeometry geometry = geometryOf(mode);
  if (mode == VideoMode::Text80x25 || geometry.colours256) return {640, 200};
  return {geometry.width, geometry.height};
}

void MouseState::followMode(VideoMode mode) {
  range_ = mouseRangeOf(mode);
  moveTo(x_, y_);
}

void MouseState::reset() {
  x_ = range_.width / 2;
  y_ = range_.height / 2;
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
  x_ = std::clamp(x, 0, range_.width - 1);
  y_ = std::clamp(y, 0, range_.height - 1);
}

void MouseState::takeMotion(int16_t& dx, int16_t& dy) {
  dx = static_cast<int16_t>(motionX_);
  dy = static_cast<int16_t>(motionY_);
  motionX_ = motionY_ = 0;
}

void MouseState::hostMoved(int x, int y) {
  const int nx = std::clamp(x, 0, range_.width - 1), ny = std::clamp(y, 0, range_.height - 1);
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
