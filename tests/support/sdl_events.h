#pragma once

#include <SDL.h>

#include <cstdlib>
#include <string_view>

namespace testsupport {

// The window tests fail without a display; ZORVANT_NO_DISPLAY=1 skips them on purpose.
inline bool displaySkipped() {
  const char* skip = std::getenv("ZORVANT_NO_DISPLAY");
  return skip && std::string_view(skip) == "1";
}

// Host events as SDL makes them, for SDL_PushEvent.
inline SDL_Event keyEvent(Uint32 type, SDL_Scancode scancode, Uint16 mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = scancode;
  e.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
  e.key.keysym.mod = mod;
  return e;
}

inline SDL_Event textEvent(const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  SDL_strlcpy(e.text.text, text, sizeof e.text.text);
  return e;
}

inline SDL_Event windowEvent(SDL_Window* window, SDL_WindowEventID id) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = SDL_GetWindowID(window);
  e.window.event = static_cast<Uint8>(id);
  return e;
}

}  // namespace testsupport
