#pragma once

#include <optional>
#include <string_view>

#include "platform/machine/keyboard.h"

namespace platform {

// The PC key at the position a browser's KeyboardEvent.code names; none for
// keys a PC keyboard does not have (and for Print Screen and Pause, which
// the page leaves to the browser).
std::optional<PcKey> pcKeyOfCode(std::string_view code);

// The character a KeyboardEvent.key gives, when it is one character (UTF-8),
// with the player's layout, Shift and Caps Lock applied; 0 for named keys
// ("Enter", "ArrowUp", "Dead").
char32_t characterOfKey(std::string_view key);

// What a key event says of the modifiers. Browsers tell the lock states only
// through the keys they change, so the lock states are learnt from them: a
// digit from the pad's digit block means Num Lock is on, the arrow it gives
// otherwise that it is off; a letter whose case differs from Shift's means
// Caps Lock is on.
struct KeyEventFlags {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};
class LockStates {
 public:
  Modifiers modifiersFor(PcKey key, std::string_view keyValue, KeyEventFlags flags);

 private:
  bool capsLock_ = false;
  bool numLock_ = true;  // as a PC starts
};

// Whether the page keeps the browser from its own use of a key (scrolling,
// help, moving the focus, the menu bar): every key the game may read, but the
// browser's own shortcuts with Ctrl and the keys that reload the page, show
// its tools or switch its full screen.
bool pageKeepsKey(std::string_view code, KeyEventFlags flags);

}  // namespace platform
