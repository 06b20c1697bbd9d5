#include "game/features/warp.h"

#include <array>
#include <string>

#include "game/play/status_panel.h"
#include "game/sound/muzix.h"
#include "game/state/field_sums.h"
#include "game/state/game_state.h"
#include "game/state/string_ops.h"
#include "game/toolkit/menu_choice.h"

namespace game {

namespace {

constexpr std::array<WarpOffer, 3> kOffers{{
    {1, 1, "ZORVANT 1X", "No, continue here.|Warp to LEVEL 2!", 1, 0, 33, true, true},
    {4, 2, "ZORVANT 2X", "No, continue here.|Warp to LEVEL 12!", 11, 3333, 333, false, false},
    {4, WarpWorld2, "ZORVANT 3X", "No, continue here.|Warp to WORLD-2!", 17, 5555, 555, true,
     false},
}};

constexpr int32_t kFirstWarpLevel = 1, kSecondWarpLevel = 4;
constexpr int16_t kSecondLevelTrigger = 2;  // the level-12 offer; the counter never passes it

// The message boxes and the menu.
constexpr int16_t kBannerTicks = 2000, kBonusTicks = 1200;
constexpr int16_t kMenuX = 210, kMenuY = 120, kMenuWidth = 300;
constexpr const char* kMenuTitle = "Do you want to WARP?";
constexpr int16_t kAccept = 2;
constexpr int kJingles = 3;

}  // namespace

const WarpOffer* WarpOfferFor(int32_t level, int16_t warp) {
  for (const WarpOffer& offer : kOffers) {
    if (offer.level == level && offer.trigger == warp) return &offer;
  }
  return nullptr;
}

bool CountsForWarp(int32_t level) {
  return level == kFirstWarpLevel || level == kSecondWarpLevel;
}

Warps::Warps(GameState& state, StatusPanel& panel, MenuChooser& menus, Muzix& muzix)
    : s_(state), panel_(panel), menus_(menus), muzix_(muzix) {}

void Warps::GoWarp() {
  for (int i = 0; i < kJingles; ++i) muzix_.CEG();
  if (const WarpOffer* made = WarpOfferFor(s_.ZGame.GLevel, s_.Warp)) offer(*made);
}

void Warps::offer(const WarpOffer& offer) {
  panel_.FlashD(StatusPanel::NoteX, StatusPanel::NoteY, StatusPanel::NoteWidth, offer.title,
                "WARP!", kBannerTicks);
  const bool accepted =
      menus_.MenuChoice(kMenuX, kMenuY, kMenuWidth, kMenuTitle, offer.choices, 1) == kAccept;
  if (accepted) {
    if (offer.acceptedPoints != 0) bonus(offer.acceptedPoints);
    s_.ZGame.GLevel = offer.acceptedLevel;
    s_.NextLevel = true;
  } else {
    bonus(offer.declinedPoints);
  }
  if (accepted ? offer.acceptSpends : offer.declineSpends) s_.Warp = WarpSpent;
}

void Warps::bonus(int16_t points) {
  panel_.FlashD(StatusPanel::NoteX, StatusPanel::NoteY, StatusPanel::NoteWidth, "BONUS",
                ToStr(points) + " POINTS!", kBonusTicks);
  panel_.UpdateScore2(points);
}

void Warps::CountClear() {
  if (CountsForWarp(s_.ZGame.GLevel)) AddWrapping(s_.Warp, 1);
}

void Warps::CheckWarps() {
  if (s_.ZGame.GLevel == kSecondWarpLevel &&
      (s_.Warp == WarpWorld2 || s_.Warp >= kSecondLevelTrigger)) {
    GoWarp();
    s_.Warp = WarpOffered;
  }
  if (s_.ZGame.GLevel == kFirstWarpLevel && s_.Warp == 1) GoWarp();
}

}  // namespace game
