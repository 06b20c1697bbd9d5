#pragma once

#include <cstdint>

namespace game {

// The three bombs of play, each with its own stock in ZGame.
enum class BombKind : uint8_t { Regular, Match, Super };

// The score after the bomb's direct costs, taken in their order; each cost
// is skipped when the score is below its minimum. The use penalty of the
// bomb's counter comes after these (StatusPanel::UpdateRBomb and its kin).
// The match bomb costs more in a well wider than 16 columns (gameIconX > 15).
int32_t AfterDirectCosts(BombKind kind, int32_t score, uint8_t gameIconX);

// A bomb fires only from a stock of at least one.
constexpr bool HasBomb(int16_t stock) {
  return stock >= 1;
}

// The aiming dialog's rules: the row under the bar after an extended key
// (up and down move it within 0..23, any other scan code leaves it), and
// whether a key read ends the aiming (Enter or Space).
constexpr uint8_t AimTop = 0, AimFloor = 23;
uint8_t MoveAim(uint8_t row, uint8_t scanCode);
bool EndsAim(char key);

}  // namespace game
