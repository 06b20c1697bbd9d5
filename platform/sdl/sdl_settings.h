#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/host/picture_fit.h"
#include "platform/host/window_place.h"
#include "platform/port/port_settings.h"

namespace platform {

// How the window, its picture, its sound and the pads behave.
struct SdlSettings {
  std::string windowTitle = "Zorvant II";
  Scaling scaling = Scaling::Aspect4x3;
  Filter filter = Filter::Nearest;
  Renderer renderer = Renderer::Auto;
  bool fullscreen = false;
  int windowScale = 0;                     // see ScreenOptions::scale
  std::optional<WindowPlace> windowPlace;  // where the window was last time
  std::filesystem::path screenshotDir;     // empty: the working directory
  Screenshots screenshots = Screenshots::Both;
  bool gamepads = true;
  int audioBufferFrames = kDefaultAudioBufferFrames;  // of the audio device
  // How far the speaker's sound runs behind the program, so that the tone
  // changes of a whole buffer are known before it is rendered; at least a
  // buffer's time and a margin.
  uint32_t audioLatencyMicros = 40'000;
};

// The window's settings the port's settings give, over the window of the
// last run.
void ApplyTo(const PortSettings& port, const WindowMemory& last, SdlSettings& sdl);

}  // namespace platform
