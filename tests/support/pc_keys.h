#pragma once

#include "platform/machine/keyboard.h"
#include "platform/machine/pad.h"

// Keys of the PC keyboard by their scan codes, as tests press them.
namespace testsupport::keys {
inline constexpr platform::PcKey Up{0x48, true}, Down{0x50, true}, Left{0x4B, true},
    Right{0x4D, true}, PageDown{0x51, true}, Enter{0x1C, false}, Escape{0x01, false},
    Space{0x39, false}, P{0x19, false}, F1{0x3B, false}, Digit1{0x02, false}, Digit4{0x05, false},
    Digit5{0x06, false}, Digit9{0x0A, false}, Alt{0x38, false}, A{0x1E, false}, B{0x30, false},
    X{0x2D, false};
}  // namespace testsupport::keys

namespace testsupport {

// The game's default keys of play as it hands them to the machine: the
// arrows, Page Down, Home, the up arrow, 1, 2, 3, Page Up and P.
inline platform::PlayKeyTable DefaultPlayKeys() {
  using enum platform::PlayAction;
  using platform::Keystroke;
  return {{MoveLeft, Keystroke{0, 0x4B}},     {MoveRight, Keystroke{0, 0x4D}},
          {StepDown, Keystroke{0, 0x50}},     {DropPiece, Keystroke{0, 0x51}},
          {BankPiece, Keystroke{0, 0x47}},    {BoostPiece, Keystroke{0, 0x48}},
          {FireWipeBomb, Keystroke{'1', 0}},  {MatchBomb, Keystroke{'2', 0}},
          {FireSuperBomb, Keystroke{'3', 0}}, {ToggleGrid, Keystroke{0, 0x49}},
          {PauseGame, Keystroke{'p', 0}}};
}

}  // namespace testsupport
