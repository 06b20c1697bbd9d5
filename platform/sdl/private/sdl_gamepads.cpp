#include "platform/sdl/private/sdl_gamepads.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <optional>
#include <utility>

namespace platform {

namespace {

struct ButtonOf {
  SDL_GameControllerButton sdl;
  PadButton pad;
};
constexpr ButtonOf kButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, PadButton::South},
    {SDL_CONTROLLER_BUTTON_B, PadButton::East},
    {SDL_CONTROLLER_BUTTON_X, PadButton::West},
    {SDL_CONTROLLER_BUTTON_Y, PadButton::North},
    {SDL_CONTROLLER_BUTTON_BACK, PadButton::Back},
    {SDL_CONTROLLER_BUTTON_START, PadButton::Start},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::DpadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::DpadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::DpadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::DpadRight},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadButton::LeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadButton::RightShoulder},
};

std::optional<PadButton> buttonOf(uint8_t sdl) {
  const auto* found =
      std::ranges::find(kButtons, sdl, [](const ButtonOf& b) { return int{b.sdl}; });
  if (found == std::end(kButtons)) return std::nullopt;
  return found->pad;
}

std::optional<PadButton> triggerOf(uint8_t axis) {
  if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT) return PadButton::LeftTrigger;
  if (axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) return PadButton::RightTrigger;
  return std::nullopt;
}

}  // namespace

SdlGamepads::SdlGamepads(Sink sink) : sink_(std::move(sink)) {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    std::fprintf(stderr, "No game pads: %s\n", SDL_GetError());
    return;
  }
  started_ = true;
}

SdlGamepads::~SdlGamepads() {
  pads_.clear();
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlGamepads::handle(const SDL_Event& event) {
  if (!started_) return false;
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      open(event.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      close(event.cdevice.which);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const auto pad = pads_.find(event.cbutton.which);
      const auto button = buttonOf(event.cbutton.button);
      if (pad != pads_.end() && button) {
        set(pad->second, *button, event.type == SDL_CONTROLLERBUTTONDOWN);
      }
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      const auto pad = pads_.find(event.caxis.which);
      const auto trigger = triggerOf(event.caxis.axis);
      if (pad == pads_.end() || !trigger) return true;
      const bool held = pad->second.held.test(static_cast<size_t>(*trigger));
      const int value = event.caxis.value;
      if (!held && value >= kTriggerPressed) set(pad->second, *trigger, true);
      if (held && value < kTriggerReleased) set(pad->second, *trigger, false);
      return true;
    }
    default:
      return false;
  }
}

void SdlGamepads::open(int deviceIndex) {
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (!controller) return;
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  if (pads_.contains(id)) {
    SDL_GameControllerClose(controller);  // SDL counts opens; this one is not needed
    return;
  }
  pads_[id].controller.reset(controller);
}

void SdlGamepads::close(SDL_JoystickID id) {
  // SDL has let go of the pad's buttons and triggers before it says the pad went.
  pads_.erase(id);
}

void SdlGamepads::set(Pad& pad, PadButton button, bool down) {
  const auto bit = static_cast<size_t>(button);
  if (pad.held.test(bit) == down) return;
  pad.held.set(bit, down);
  sink_(button, down);
}

}  // namespace platform
