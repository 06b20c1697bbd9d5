#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>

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

// What a key does while a piece falls. The player binds a key to each of the
// first thirteen; Escape leaves the game and F1 shows the help, whoever binds
// what. A pad presses the keys of eleven of them.
enum class PlayAction : uint8_t {
  MoveLeft,
  MoveRight,
  StepDown,
  DropPiece,
  RotatePiece,
  BoostPiece,
  BankPiece,
  ToggleGrid,
  ToggleSound,
  PauseGame,
  FireWipeBomb,
  FireSuperBomb,
  MatchBomb,
  LeaveGame,
  Help,
};
inline constexpr int kPlayActions = 15;

// The program's keys of play: the keystroke bound to each action, if any.
class PlayKeyTable {
 public:
  PlayKeyTable() = default;
  PlayKeyTable(std::initializer_list<std::pair<PlayAction, Keystroke>> bindings) {
    for (const auto& [action, keystroke] : bindings) bind(action, keystroke);
  }

  void bind(PlayAction action, Keystroke keystroke) { keys_[index(action)] = keystroke; }
  std::optional<Keystroke> operator[](PlayAction action) const { return keys_[index(action)]; }
  bool operator==(const PlayKeyTable&) const = default;

 private:
  static size_t index(PlayAction action) { return static_cast<size_t>(action); }
  std::array<std::optional<Keystroke>, kPlayActions> keys_{};
};

// A key press that gives the program `wanted`: a key, the shift state held
// with it and the character of the player's layout, if one is needed. A
// keystroke without a character is found by its scan code, any other by its
// character alone. None when no key of the keyboard gives it.
struct PressedKey {
  PcKey key;
  Modifiers mods;
  char32_t layoutChar = 0;
  bool operator==(const PressedKey&) const = default;
};
std::optional<PressedKey> keyPressFor(Keystroke wanted);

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
  // The key bound to `action` while a piece falls; none in menus.
  std::optional<PressedKey> playKey(PlayAction action) const;

 private:
  std::optional<PlayKeyTable> play_;  // looked up as a button is pressed
};

}  // namespace platform
