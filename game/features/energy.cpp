#include "game/features/energy.h"

#include "game/play/status_panel.h"
#include "game/state/field_sums.h"
#include "game/state/game_state.h"
#include "game/toolkit/menu_choice.h"

namespace game {

namespace {

constexpr int32_t kLateLevel = 8;  // from here on (short games too) the dearer offer

constexpr EnergyOffer kEarlyOffer{
    33,
    "2 BANKS|2 BOOSTERS|1 R-BOMB|POINTS",
    {{{EnergyItem::Bank, {1, 1}},
      {EnergyItem::Booster, {1, 1}},
      {EnergyItem::RBomb, {1, 0}},
      {EnergyItem::Points, {0, 0}}}},
    50,
};
constexpr EnergyOffer kLateOffer{
    39,
    "3 BANKS|3 BOOSTERS|1 M-BOMB|POINTS",
    {{{EnergyItem::Bank, {2, 1}},
      {EnergyItem::Booster, {2, 1}},
      {EnergyItem::MBomb, {1, 0}},
      {EnergyItem::Points, {0, 0}}}},
    90,
};

// The stock update of each item.
constexpr void (StatusPanel::*kUpdates[])(int16_t) = {
    &StatusPanel::UpdateBank,
    &StatusPanel::UpdateBooster,
    &StatusPanel::UpdateRBomb,
    &StatusPanel::UpdateMBomb,
};

// The menu.
constexpr int16_t kMenuX = 130, kMenuY = 155, kMenuWidth = 210;
constexpr const char* kMenuTitle = "CONVERT YOUR ENERGY TO?";

constexpr int16_t kPayoutFactor = 2, kPayoutBase = 100;

}  // namespace

const EnergyOffer* EnergyOfferFor(int32_t level, int16_t energy) {
  const EnergyOffer& offer = level < kLateLevel ? kEarlyOffer : kLateOffer;
  return energy > offer.cost ? &offer : nullptr;
}

int16_t PointsOffered(const EnergyOffer& offer, int16_t energyLeft) {
  return static_cast<int16_t>(energyLeft + offer.pointsBonus);
}

int16_t EnergyPayout(int16_t energy) {
  return static_cast<int16_t>(kPayoutFactor * energy + kPayoutBase);
}

EnergyConversion::EnergyConversion(GameState& state, StatusPanel& panel, MenuChooser& menus)
    : s_(state), panel_(panel), menus_(menus) {}

void EnergyConversion::Ener2Weap() {
  const EnergyOffer* offer = EnergyOfferFor(s_.ZGame.GLevel, s_.ZGame.TEnergy);
  if (offer == nullptr) return;
  AddWrapping(s_.ZGame.TEnergy, -offer->cost);
  grant(*offer, menus_.MenuChoice(kMenuX, kMenuY, kMenuWidth, kMenuTitle, offer->choices, 1));
}

void EnergyConversion::grant(const EnergyOffer& offer, int16_t choice) {
  const EnergyChoice& chosen = offer.grants[static_cast<size_t>(choice - 1)];
  if (chosen.item == EnergyItem::Points) {
    panel_.UpdateScore2(PointsOffered(offer, s_.ZGame.TEnergy));
    return;
  }
  const auto update = kUpdates[static_cast<size_t>(chosen.item)];
  for (int16_t n : chosen.updates) {
    if (n != 0) (panel_.*update)(n);
  }
}

void EnergyConversion::Energy2Score() {
  AddWrapping(s_.ZGame.TScore, EnergyPayout(s_.ZGame.TEnergy));
}

}  // namespace game
