#pragma once

#include <SDL.h>

#include <bitset>
#include <functional>
#include <map>
#include <memory>

#include "platform/machine/pad.h"

namespace platform {

// The game pads the player plugs in, through SDL's game controller
// interface: each is opened when it comes (those already there come at the
// start) and closed when it goes, and its buttons and triggers arrive as
// presses and releases of PadButton.
class SdlGamepads {
 public:
  using Sink = std::function<void(PadButton, bool down)>;

  // Starts SDL's game controller subsystem; without it there are no pads.
  explicit SdlGamepads(Sink sink);
  ~SdlGamepads();
  SdlGamepads(const SdlGamepads&) = delete;
  SdlGamepads& operator=(const SdlGamepads&) = delete;

  // Takes a pad's event; false for any other.
  bool handle(const SDL_Event& event);
  bool anyOpen() const { return !pads_.empty(); }

  // A trigger counts as pressed from this far on (of 32767) and as let go
  // below the second, so that a trigger at the edge does not chatter.
  static constexpr int kTriggerPressed = 16'000;
  static constexpr int kTriggerReleased = 8'000;

 private:
  struct Close {
    void operator()(SDL_GameController* pad) const { SDL_GameControllerClose(pad); }
  };
  struct Pad {
    std::unique_ptr<SDL_GameController, Close> controller;
    std::bitset<kPadButtons> held;
  };

  void open(int deviceIndex);
  void close(SDL_JoystickID id);
  void set(Pad& pad, PadButton button, bool down);

  Sink sink_;
  bool started_ = false;
  std::map<SDL_JoystickID, Pad> pads_;
};

}  // namespace platform
