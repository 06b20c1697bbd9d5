#pragma once

#include <SDL.h>

#include <optional>
#include <string_view>

#include "platform/machine/keyboard.h"

namespace platform {

// The PC key at the position of an SDL scancode; none for keys a PC keyboard
// does not have (and for Print Screen and Pause, which the window keeps).
std::optional<PcKey> pcKeyOf(SDL_Scancode scancode);

// The shift and lock states of SDL's key modifier state.
Modifiers modifiersOf(uint16_t sdlMod);

// The first character of UTF-8 text (0 when there is none or it is malformed).
char32_t firstCharacter(std::string_view utf8);

}  // namespace platform
