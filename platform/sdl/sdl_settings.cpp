/*
 * Merges the port's settings with the window state kept from the last run into the settings the
 * SDL window uses.
 */
#include "platform/sdl/sdl_settings.h"

namespace platform {

void ApplyTo(const PortSettings& port, const WindowMemory& last, SdlSettings& sdl) {
  // Full screen as the port sets it; with no value there, as it was last time.
  sdl.fullscreen = port.fullscreen.value_or(last.fullscreen);
  sdl.windowPlace = last.place;
  sdl.screenshots = port.screenshots;
  sdl.windowScale = port.scale;
  sdl.filter = port.filter;
  sdl.renderer = port.renderer;
  sdl.scaling = port.aspect4x3 ? Scaling::Aspect4x3 : Scaling::SquarePixels;
  sdl.audioBufferFrames = port.audioBuffer;
  sdl.gamepads = port.gamepad;
}

}  // namespace platform
