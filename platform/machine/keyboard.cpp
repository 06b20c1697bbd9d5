#include "platform/machine/keyboard.h"

#include <algorithm>

namespace platform {

namespace {

// The AT keyboard's repeat rates in tenths of a repeat per second, by rate 0..31.
constexpr std::array<uint32_t, 32> kRepeatsPerTenSeconds = {
    300, 267, 240, 218, 200, 185, 171, 160, 150, 133, 120, 109, 100, 92, 86, 80,
    75,  67,  60,  55,  50,  46,  43,  40,  37,  33,  30,  27,  25,  23, 21, 20,
};
constexpr uint32_t kDelayStepMicros = 250'000;

}  // namespace

uint32_t Typematic::delayMicros() const {
  return (uint32_t{delay & 0x03u} + 1) * kDelayStepMicros;
}

uint32_t Typematic::periodMicros() const {
  const uint32_t tenths = kRepeatsPerTenSeconds[rate & 0x1Fu];
  return (10'000'000 + tenths / 2) / tenths;
}

std::optional<Keystroke> BiosKeyboard::peek() const {
  if (count_ == 0) return std::nullopt;
  return ring_[static_cast<size_t>(head_)];
}

std::optional<Keystroke> BiosKeyboard::take() {
  const auto stroke = peek();
  if (stroke) {
    head_ = (head_ + 1) % kCapacity;
    --count_;
  }
  return stroke;
}

void BiosKeyboard::store(Keystroke k) {
  if (count_ == kCapacity) return;
  ring_[static_cast<size_t>((head_ + count_) % kCapacity)] = k;
  ++count_;
}

void BiosKeyboard::clear() {
  count_ = 0;
}

void BiosKeyboard::keyDown(PcKey key, Modifiers mods, char32_t layoutChar, uint64_t nowMicros) {
  if (down_[keyIndex(key)]) return;  // the host's own repeat: the keyboard makes its own
  down_[keyIndex(key)] = true;
  service(nowMicros);
  // The keyboard repeats the last key pressed, whatever key that is.
  held_.reset();
  if (mods.alt) {
    if (const auto digit = keypadDigit(key)) {
      altEntry_ = static_cast<uint8_t>(altEntry_ * 10 + *digit);
      return;
    }
  }
  if (!isModifierKey(key)) altEntry_ = 0;
  const auto stroke = biosKeystroke(key, mods, layoutChar);
  if (!stroke) return;
  store(*stroke);
  held_ = Held{key, *stroke, nowMicros + typematic_.delayMicros()};
}

void BiosKeyboard::keyUp(PcKey key, uint64_t nowMicros) {
  // Repeats that came due while the key was still down count.
  service(nowMicros);
  down_[keyIndex(key)] = false;
  if (held_ && held_->key == key) held_.reset();
  if (isAltKey(key) && altEntry_ != 0) {
    store({altEntry_, 0});
    altEntry_ = 0;
  }
}

void BiosKeyboard::service(uint64_t nowMicros) {
  if (!held_ || nowMicros < held_->nextAt) return;
  const uint64_t period = typematic_.periodMicros();
  const uint64_t due = (nowMicros - held_->nextAt) / period + 1;
  // Repeats that find the buffer full are lost, as on the PC; the schedule
  // moves on by all of them so that later repeats keep their times.
  const uint64_t stored = std::min<uint64_t>(due, kCapacity - count_);
  for (uint64_t i = 0; i < stored; ++i) store(held_->stroke);
  held_->nextAt += due * period;
}

std::optional<uint64_t> BiosKeyboard::nextRepeatAt() const {
  if (!held_) return std::nullopt;
  return held_->nextAt;
}

}  // namespace platform
