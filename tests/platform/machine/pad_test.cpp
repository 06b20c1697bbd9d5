#include "platform/machine/pad.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/machine/headless_machine.h"

namespace platform {
namespace {

// The key code string the program makes of a keystroke: "~" and the scan
// code's character for a key without character, else the character in
// upper case.
std::string codeOf(Keystroke k) {
  if (k.character == 0 || k.character == 0xE0) return {'~', static_cast<char>(k.scan)};
  const char c = static_cast<char>(k.character);
  return {c >= 'a' && c <= 'z' ? static_cast<char>(c - 0x20) : c};
}

TEST(KeyPressFor, EveryKeyCodeAKeyboardGivesComesBack) {
  // The defaults of play, keys a player may choose instead, control characters.
  const std::vector<std::string> codes = {
      "~K", "~M", "~P", "~Q", " ",  "~H",   "~G", "~I", "S",    "P",     "1",     "2",    "3",
      "A",  "Z",  "!",  "~;", "\r", "\x1b", "\t", "\b", "\x01", "~\x1e", "~\x85", "\x82",
  };
  for (const std::string& code : codes) {
    SCOPED_TRACE(code);
    const auto press = keyPressFor(code);
    ASSERT_TRUE(press);
    const auto stroke = biosKeystroke(press->key, press->mods, press->layoutChar);
    ASSERT_TRUE(stroke);
    EXPECT_EQ(codeOf(*stroke), code);
  }
}

TEST(KeyPressFor, ArrowsAreTheGreyKeysAndLettersNeedNoShift) {
  EXPECT_EQ(keyPressFor("~K"), (PressedKey{{0x4B, true}, {}}));
  EXPECT_EQ(keyPressFor("A"), (PressedKey{{0x1E, false}, {}}));
  EXPECT_FALSE(keyPressFor(""));
  EXPECT_FALSE(keyPressFor("~\x02")) << "no key gives scan code 2 without a character";
}

PlayKeyTable defaultKeys() {
  return {"~K", "~M", "~P", "~Q", "~G", "~H", "1", "2", "3", "~I", "P"};
}

std::optional<std::string> codeFor(const PadKeys& pad, PadButton button) {
  const auto press = pad.keyFor(button);
  if (!press) return std::nullopt;
  return codeOf(*biosKeystroke(press->key, press->mods, press->layoutChar));
}

TEST(PadKeys, MenusHaveArrowsEnterAndEscape) {
  const PadKeys pad;
  using enum PadButton;
  EXPECT_EQ(codeFor(pad, South), "\r");
  EXPECT_EQ(codeFor(pad, Back), "\x1b");
  EXPECT_EQ(codeFor(pad, DpadUp), "~H");
  EXPECT_EQ(codeFor(pad, DpadDown), "~P");
  EXPECT_EQ(codeFor(pad, DpadLeft), "~K");
  EXPECT_EQ(codeFor(pad, DpadRight), "~M");
  for (PadButton b :
       {East, West, North, Start, LeftShoulder, RightShoulder, LeftTrigger, RightTrigger}) {
    EXPECT_EQ(codeFor(pad, b), std::nullopt) << padButtonName(b);
  }
}

TEST(PadKeys, InPlayEachButtonPressesThePlayersKey) {
  PlayKeyTable keys = defaultKeys();
  keys[static_cast<size_t>(PlayAction::Left)] = "A";
  keys[static_cast<size_t>(PlayAction::Drop)] = " ";
  keys[static_cast<size_t>(PlayAction::Pause)] = "~;";
  PadKeys pad;
  pad.setPlayKeys(keys);
  using enum PadButton;
  const std::pair<PadButton, std::optional<std::string>> expected[] = {
      {South, "\r"},       {Back, "\x1b"},      {Start, "~;"},       {DpadUp, std::nullopt},
      {DpadLeft, "A"},     {DpadRight, "~M"},   {DpadDown, "~P"},    {East, " "},
      {West, "~G"},        {North, "~H"},       {LeftShoulder, "1"}, {RightShoulder, "2"},
      {RightTrigger, "3"}, {LeftTrigger, "~I"},
  };
  for (const auto& [button, code] : expected)
    EXPECT_EQ(codeFor(pad, button), code) << padButtonName(button);

  pad.setPlayKeys(std::nullopt);
  EXPECT_EQ(codeFor(pad, DpadLeft), "~K") << "back in the menus";
}

TEST(PadKeys, ButtonNamesGoBothWays) {
  for (int i = 0; i < kPadButtons; ++i) {
    const auto button = static_cast<PadButton>(i);
    EXPECT_EQ(padButtonNamed(padButtonName(button)), button);
  }
  EXPECT_FALSE(padButtonNamed("middle"));
}

TEST(MachinePad, AHeldButtonRepeatsItsKeyAndLetsGoOfItAfterTheKeysChanged) {
  HeadlessMachine machine;
  machine.setTypematic(0, 0);  // 30 a second after 250 ms
  machine.setPlayKeys(defaultKeys());
  machine.pressPad(10'000, PadButton::DpadLeft, 400'000);
  machine.delay(200);
  ASSERT_EQ(machine.readKey(), (Keystroke{0xE0, 0x4B}));
  EXPECT_FALSE(machine.keyWaiting()) << "no repeat before the typematic delay";
  machine.setPlayKeys(std::nullopt);  // the piece came to rest meanwhile
  machine.delay(200);
  int repeats = 0;
  while (machine.keyboard().waiting()) {
    EXPECT_EQ(machine.readKey(), (Keystroke{0xE0, 0x4B}));
    ++repeats;
  }
  EXPECT_GT(repeats, 2);
  machine.delay(200);
  EXPECT_FALSE(machine.keyboard().waiting()) << "the release ended the repeat";
}

}  // namespace
}  // namespace platform
