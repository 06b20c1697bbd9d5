#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/machine/keyboard.h"

namespace platform {

// The buttons of a game pad, named by their place as on the common pads.
enum class PadButton : uint8_t {
  South,
  East,
  West,
  North,
  Back,
  Start,
  DpadUp,
  DpadDown,
  DpadLeft,
  DpadRight,
  LeftShoulder,
  RightShoulder,
  LeftTrigger,
  RightTrigger,
};
inline constexpr int kPadButtons = 14;

std::string_view padButtonName(PadButton button);
std::optional<PadButton> padButtonNamed(std::string_view name);

// What the program does with the keys a pad stands in for while a piece
// falls; each is bound to a key the player may have redefined.
enum class PlayAction : uint8_t {
  Left,
  Right,
  Down,
  Drop,
  Bank,
  Boost,
  WipeBomb,
  MatchBomb,
  SuperBomb,
  Grid,
  Pause,
};
inline constexpr int kPlayActions = 11;

// A key as the program's key table names it: a key code string, either one
// character (compared in upper case) or "~" and the scan code's character
// of a key that gives no character.
using KeyCode = std::string_view;

// The program's keys of play, by action; an empty code binds nothing.
using PlayKeyTable = std::array<std::string, kPlayActions>;

// A key press that gives the program `code`: a key, the shift state held
// with it and the character of the player's layout, if one is needed. None
// when no key of the keyboard gives it.
struct PressedKey {
  PcKey key;
  Modifiers mods;
  char32_t layoutChar = 0;
  bool operator==(const PressedKey&) const = default;
};
std::optional<PressedKey> keyPressFor(KeyCode code);

// Which key a pad button presses. South is Enter and Back is Escape
// everywhere. In menus the d-pad gives the arrows. While the program has
// handed over its keys of play, the d-pad's left, right and down and the
// other buttons press the keys bound to their actions: East drop, West bank,
// North boost, the shoulders the regular and the match bomb, the right
// trigger the super bomb, the left trigger the grid, Start the pause key.
class PadKeys {
 public:
  void setPlayKeys(std::optional<PlayKeyTable> keys);
  bool inPlay() const { return play_.has_value(); }
  std::optional<PressedKey> keyFor(PadButton button) const;

 private:
  std::optional<PlayKeyTable> play_;  // looked up as a button is pressed
};

}  // namespace platform
