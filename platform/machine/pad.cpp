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
  KeyCode everywhere;
  KeyCode inMenus;
  std::optional<PlayAction> inPlay;
};

using enum PadButton;
using enum PlayAction;

constexpr KeyCode kEnter = "\r", kEscape = "\x1b";
constexpr KeyCode kUpArrow = "~H", kDownArrow = "~P", kLeftArrow = "~K", kRightArrow = "~M";

constexpr PadRule kRules[] = {
    {South, kEnter, {}, {}},
    {Back, kEscape, {}, {}},
    {Start, {}, {}, Pause},
    {DpadUp, {}, kUpArrow, {}},
    {DpadDown, {}, kDownArrow, Down},
    {DpadLeft, {}, kLeftArrow, Left},
    {DpadRight, {}, kRightArrow, Right},
    {East, {}, {}, Drop},
    {West, {}, {}, Bank},
    {North, {}, {}, Boost},
    {LeftShoulder, {}, {}, WipeBomb},
    {RightShoulder, {}, {}, MatchBomb},
    {RightTrigger, {}, {}, SuperBomb},
    {LeftTrigger, {}, {}, Grid},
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
  if (!rule->everywhere.empty()) return keyPressFor(rule->everywhere);
  if (play_) {
    return rule->inPlay ? keyPressFor((*play_)[static_cast<size_t>(*rule->inPlay)]) : std::nullopt;
  }
  if (!rule->inMenus.empty()) return keyPressFor(rule->inMenus);
  return std::nullopt;
}

}  // namespace platform
