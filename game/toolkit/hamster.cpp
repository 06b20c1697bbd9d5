#include "game/toolkit/hamster.h"

#include "platform/machine/machine.h"

namespace game {

namespace {
constexpr uint16_t kLeftButton = 1;
constexpr uint16_t kRightButton = 2;
constexpr uint16_t kBothButtons = kLeftButton | kRightButton;
}  // namespace

HamsObj::HamsObj(platform::Machine& machine) : machine_(machine) {}

void HamsObj::Reset() {
  installed_ = machine_.mouseReset();
  shown_ = false;
}

void HamsObj::Show() {
  if (!installed_ || shown_) return;
  machine_.mouseShow();
  shown_ = active_ = true;
}

void HamsObj::Hide() {
  if (!installed_ || !shown_) return;
  machine_.mouseHide();
  shown_ = active_ = false;
}

int HamsObj::getY() {
  return installed_ ? machine_.mouseStatus().y : 0;
}

uint16_t HamsObj::buttons() {
  return installed_ ? machine_.mouseStatus().buttons : 0;
}

bool HamsObj::Left() {
  return buttons() == kLeftButton;
}

bool HamsObj::Right() {
  return buttons() == kRightButton;
}

bool HamsObj::Both() {
  return buttons() == kBothButtons;
}

bool HamsObj::AnyKey() {
  const uint16_t state = buttons();
  return state == kLeftButton || state == kRightButton || state == kBothButtons;
}

void HamsObj::Move(int x, int y) {
  if (installed_) machine_.mouseMoveTo(x, y);
}

void HamsObj::MotionXY(int16_t& x, int16_t& y) {
  x = y = 0;
  if (installed_) machine_.mouseMotion(x, y);
}

bool HamsObj::Moved() {
  int16_t x, y;
  MotionXY(x, y);
  return x != 0 || y != 0;
}

void HShow(HamsObj& hams) {
  hams.Show();
}

void HHide(HamsObj& hams) {
  hams.Hide();
}

}  // namespace game
