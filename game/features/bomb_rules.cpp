#include "game/features/bomb_rules.h"

#include <array>
#include <span>

#include "game/state/game_state.h"

namespace game {

namespace {

// A direct cost is skipped when the score is below its minimum.
struct DirectCost {
  int16_t points;
  int16_t minimum;
  bool wideWellOnly;  // only in a well wider than Wide4MB + 1 columns
};

constexpr std::array<DirectCost, 1> kRegularCosts{{{RBSUBSC, RBSUBSC, false}}};
constexpr std::array<DirectCost, 2> kMatchCosts{{{MBSUBSC, MBSUBSC, false}, {MBPen, MBPen, true}}};
constexpr std::array<DirectCost, 1> kSuperCosts{{{SBSUBSC, SBSUBSC, false}}};

std::span<const DirectCost> costsOf(BombKind kind) {
  switch (kind) {
    case BombKind::Regular:
      return kRegularCosts;
    case BombKind::Match:
      return kMatchCosts;
    case BombKind::Super:
      return kSuperCosts;
  }
  return {};
}

constexpr uint8_t kScanUp = 72, kScanDown = 80;
constexpr char kEnter = 13, kSpace = 32;

}  // namespace

int32_t AfterDirectCosts(BombKind kind, int32_t score, uint8_t gameIconX) {
  for (const DirectCost& cost : costsOf(kind)) {
    if (cost.wideWellOnly && gameIconX <= Wide4MB) continue;
    if (score >= cost.minimum) score -= cost.points;
  }
  return score;
}

uint8_t MoveAim(uint8_t row, uint8_t scanCode) {
  if (scanCode == kScanUp && row > AimTop) return static_cast<uint8_t>(row - 1);
  if (scanCode == kScanDown && row < AimFloor) return static_cast<uint8_t>(row + 1);
  return row;
}

bool EndsAim(char key) {
  return key == kEnter || key == kSpace;
}

}  // namespace game
