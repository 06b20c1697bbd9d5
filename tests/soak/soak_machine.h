#pragma once

#include <cstdint>
#include <functional>

#include "platform/machine/headless_machine.h"

namespace soak {

// The headless machine for runs of any length: it keeps no log of tones or
// music calls and takes its input from a player, asked at every look the
// program takes at the keyboard, the mouse or the clock.
class SoakMachine final : public platform::HeadlessMachine {
 public:
  SoakMachine() : HeadlessMachine(defaultSettings(), Logs::Dropped) {}

  // Runs whenever the program services its input, so also between the ticks
  // of a falling piece: the player's keys of play and the checks go here.
  std::function<void()> onService;
  // Runs when the program waits for the player and no key is on its way.
  std::function<void()> onWaitingForInput;

  // A key pressed and let go at once.
  void tap(platform::PcKey key, platform::Modifiers mods = {});
  // A character typed by its code: the code's digits on the numeric pad
  // with Alt held.
  void typeCode(uint8_t code);
  void moveMouse(int x, int y) { hostMouseMoved(x, y); }
  void mouseButton(int button, bool down) { hostMouseButton(button, down); }

 protected:
  void pumpEvents() override;
  void waitingForInput() override;

 private:
  bool servicing_ = false;  // the player's own work services no input
};

}  // namespace soak
