#pragma once

#include <bitset>
#include <functional>
#include <map>
#include <span>

#include "platform/machine/pad.h"

namespace platform {

// The game pads the browser's Gamepad API reports with its standard
// mapping, read each time they are sampled: a button's change is a press or
// a release of a PadButton, as SDL's game controllers give them to the
// window. Triggers count as pressed from halfway and as let go below a
// quarter, so that a trigger at the edge does not chatter.
class PadReaders {
 public:
  using Sink = std::function<void(PadButton, bool down)>;
  static constexpr double kTriggerPressed = 0.5;
  static constexpr double kTriggerReleased = 0.25;

  // Pad `index`'s buttons as sampled: how far each is pressed (0 to 1) and
  // whether the browser counts it as pressed, in the standard order.
  void update(int index, std::span<const double> values, std::span<const bool> pressed,
              const Sink& sink);
  // The pad went: whatever it held is let go.
  void forget(int index, const Sink& sink);
  bool any() const { return !held_.empty(); }

 private:
  std::map<int, std::bitset<kPadButtons>> held_;
};

}  // namespace platform
