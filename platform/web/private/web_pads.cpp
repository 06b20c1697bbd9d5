/*
 * Compares each sample of a pad with the buttons it held before and passes only the differences to
 * the sink, so sampling an unchanged pad sends nothing.
 */
#include "platform/web/private/web_pads.h"

#include <array>
#include <optional>

namespace platform {

namespace {

using enum PadButton;

// The standard mapping's buttons by index; the sticks' presses (10, 11) and
// the home button (16) press nothing.
constexpr std::array<std::optional<PadButton>, 16> kStandardButtons = {
    South,       East,         West,     North,     LeftShoulder, RightShoulder,
    LeftTrigger, RightTrigger, Back,     Start,     std::nullopt, std::nullopt,
    DpadUp,      DpadDown,     DpadLeft, DpadRight,
};

bool isTrigger(PadButton button) {
  return button == LeftTrigger || button == RightTrigger;
}

}  // namespace

void PadReaders::update(int index, std::span<const double> values, std::span<const bool> pressed,
                        const Sink& sink) {
  // Makes an entry for a pad seen for the first time, so any() is true even before a button is
  // pressed.
  auto& held = held_[index];
  for (size_t i = 0; i < kStandardButtons.size() && i < values.size() && i < pressed.size(); ++i) {
    const auto button = kStandardButtons[i];
    if (!button) continue;
    const auto bit = static_cast<size_t>(*button);
    const bool was = held.test(bit);
    bool now = pressed[i];
    if (isTrigger(*button))
      now = was ? values[i] >= kTriggerReleased : values[i] >= kTriggerPressed;
    if (now == was) continue;
    held.set(bit, now);
    sink(*button, now);
  }
}

void PadReaders::forget(int index, const Sink& sink) {
  const auto pad = held_.find(index);
  if (pad == held_.end()) return;
  for (size_t bit = 0; bit < kPadButtons; ++bit) {
    if (pad->second.test(bit)) sink(static_cast<PadButton>(bit), false);
  }
  // Without its entry, a pad that returns under this index starts with nothing held.
  held_.erase(pad);
}

}  // namespace platform
