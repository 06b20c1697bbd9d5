#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace game {

struct GameState;
class MenuChooser;
class StatusPanel;

// What one choice of the conversion menu grants: up to two stock updates
// of one item, applied one after the other so that each meets its own cap,
// or points.
enum class EnergyItem : uint8_t { Bank, Booster, RBomb, MBomb, Points };
struct EnergyChoice {
  EnergyItem item;
  std::array<int16_t, 2> updates;  // 0: no second update
};

// The conversion offer of a stage of the game: made when the energy is
// above `cost`, which the offer takes first.
struct EnergyOffer {
  int16_t cost;
  std::string_view choices;  // the menu's entries, "|" between them
  std::array<EnergyChoice, 4> grants;
  int16_t pointsBonus;  // the points choice pays the energy left plus this
};

// The offer for a level and an energy total, or nullptr when there is none:
// levels below 8 and the rest (short games included) have their own.
const EnergyOffer* EnergyOfferFor(int32_t level, int16_t energy);

// The points the last choice pays with `energyLeft` after the cost, in
// 16-bit arithmetic.
int16_t PointsOffered(const EnergyOffer& offer, int16_t energyLeft);

// What a level end pays for the energy: 2 * energy + 100, in 16-bit
// arithmetic (so a negative energy can cost points).
int16_t EnergyPayout(int16_t energy);

// The hidden currency turned into items or points.
class EnergyConversion {
 public:
  EnergyConversion(GameState& state, StatusPanel& panel, MenuChooser& menus);

  // One offer at most: when the energy is above the level's cost, the cost
  // is taken and the player chooses what it buys. There is no way to decline
  // once the menu is up.
  void Ener2Weap();
  // Adds the level-end payout to TScore without drawing; the energy stays.
  void Energy2Score();

 private:
  void grant(const EnergyOffer& offer, int16_t choice);

  GameState& s_;
  StatusPanel& panel_;
  MenuChooser& menus_;
};

}  // namespace game
