#include "platform/machine/pad.h"

#include <algorithm>
#include <iterator>

namespace platform {

namespace {

constexpr std::array<std::string_view, kPadButtons> kButtonNames = {
    "south", "east", "west",  "north",         "back",           "start",        "up",
    "down",  "left", "right", "left-shoulder", "right-shoulder", "left-trigger", "right-trigger",
};

// A button's key: the same everywhere, or one in menus and one in play.
struct PadRule {
  PadButton button;
  std::optional<Keystroke> everywhere;
  std::optional<Keystroke> inMenus;
  std::optional<PlayAction> inPlay;
};

using enum PadButton;
using enum PlayAction;

constexpr Keystroke kEnter{'\r', 0}, kEscape{0x1B, 0};
constexpr Keystroke kUpArrow{0, 0x48}, kDownArrow{0, 0x50}, kLeftArrow{0, 0x4B},
    kRightArrow{0, 0x4D};

constexpr PadRule kRules[] = {
    {South, kEnter, {}, {}},
    {Back, kEscape, {}, {}},
    {Start, {}, {}, PauseGame},
    {DpadUp, {}, kUpArrow, {}},
    {DpadDown, {}, kDownArrow, StepDown},
    {DpadLeft, {}, kLeftArrow, MoveLeft},
    {DpadRight, {}, kRightArrow, MoveRight},
    {East, {}, {}, DropPiece},
    {West, {}, {}, BankPiece},
    {North, {}, {}, BoostPiece},
    {LeftShoulder, {}, {}, FireWipeBomb},
    {RightShoulder, {}, {}, MatchBomb},
    {RightTrigger, {}, {}, FireSuperBomb},
    {LeftTrigger, {}, {}, ToggleGrid},
};

}  // namespace

std::string_view padButtonName(PadButton button) {
  return kButtonNames[static_cast<size_t>(button)];
}

std::optional<PadButton> padButtonNamed(std::string_view name) {
  const auto* found = std::ranges::find(kButtonNames, name);
  if (found == kButtonNames.end()) return std::nullopt;
  return static_cast<PadButton>(found - kButtonNames.begin());
}

void PadKeys::setPlayKeys(std::optional<PlayKeyTable> keys) {
  play_ = std::move(keys);
}

std::optional<PressedKey> PadKeys::keyFor(PadButton button) const {
  const auto* rule = std::ranges::find(kRules, button, &PadRule::button);
  if (rule == std::end(kRules)) return std::nullopt;
  if (rule->everywhere) return keyPressFor(*rule->everywhere);
  if (play_) return rule->inPlay ? playKey(*rule->inPlay) : std::nullopt;
  if (rule->inMenus) return keyPressFor(*rule->inMenus);
  return std::nullopt;
}

std::optional<PressedKey> PadKeys::playKey(PlayAction action) const {
  if (!play_) return std::nullopt;
  const auto keystroke = (*play_)[action];
  return keystroke ? keyPressFor(*keystroke) : std::nullopt;
}

}  // namespace platform
