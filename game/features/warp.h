#pragma once

#include <cstdint>
#include <string_view>

namespace game {

struct GameState;
class MenuChooser;
class Muzix;
class StatusPanel;

// Marks of the warp counter beside its counting of qualifying clears.
constexpr int16_t WarpSpent = -900;    // after a level-1 offer or an accepted World-2 warp
constexpr int16_t WarpOffered = -999;  // after a level-4 offer
constexpr int16_t WarpWorld2 = -998;   // the clear after that: the World-2 offer

// One warp offer: the banner, the accept choice, the level the game is set
// to when accepted (the transition then enters the next one) with its
// points, and the points of declining.
struct WarpOffer {
  int32_t level;  // where the offer is made
  int16_t trigger;
  std::string_view title;
  std::string_view choices;
  int32_t acceptedLevel;
  int16_t acceptedPoints;  // 0: none
  int16_t declinedPoints;
  bool acceptSpends;   // accepting sets the counter to WarpSpent
  bool declineSpends;  // declining does too
};

// The offer that a counter value makes in a level, or nullptr.
const WarpOffer* WarpOfferFor(int32_t level, int16_t warp);

// Levels whose three- and four-row clears count towards a warp.
bool CountsForWarp(int32_t level);

// The warps offered to a good player in levels 1 and 4 of a regular game.
class Warps {
 public:
  Warps(GameState& state, StatusPanel& panel, MenuChooser& menus, Muzix& muzix);

  // The offer the counter has reached: a banner, the choice, and either the
  // jump (NextLevel raised, GLevel set so the transition enters the target)
  // or the points for declining.
  void GoWarp();

  // The row check's side of the warps. A three- or four-row clear in level 1
  // or 4 advances the counter.
  void CountClear();
  // After the bonus step of every row check that had no match bomb: the
  // level-4 offers (the counter then becomes WarpOffered), then level 1's.
  void CheckWarps();

 private:
  void offer(const WarpOffer& offer);
  void bonus(int16_t points);

  GameState& s_;
  StatusPanel& panel_;
  MenuChooser& menus_;
  Muzix& muzix_;
};

}  // namespace game
