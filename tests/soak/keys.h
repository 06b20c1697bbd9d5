#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/machine/keyboard.h"

namespace soak {

// A key of the PC keyboard pressed with its modifiers.
struct Press {
  platform::PcKey key;
  platform::Modifiers mods{};
};

// Keys by name, as the player presses them.
namespace keys {
inline constexpr Press Escape{{0x01, false}}, Enter{{0x1C, false}}, Space{{0x39, false}},
    Back{{0x0E, false}}, Tab{{0x0F, false}}, F1{{0x3B, false}}, Home{{0x47, true}},
    Up{{0x48, true}}, PageUp{{0x49, true}}, Left{{0x4B, true}}, Right{{0x4D, true}},
    End{{0x4F, true}}, Down{{0x50, true}}, PageDown{{0x51, true}};
}  // namespace keys

// Every keystroke the player may type: the main block with and without
// Shift, the function keys, the grey cursor block and the numeric pad with
// Num Lock off.
std::span<const Press> AllPresses();

// The key code string the game makes of what the press delivers: the
// character in upper case, or "~" and the scan code for a key without one.
std::optional<std::string> CodeOf(const Press& press);
// A press whose code is `code`, if the keyboard has one.
std::optional<Press> PressFor(std::string_view code);
// The press that types character `c` on a US keyboard.
Press PressOf(char c);

}  // namespace soak
