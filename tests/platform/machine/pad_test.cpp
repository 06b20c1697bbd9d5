#include "platform/machine/pad.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/machine/headless_machine.h"
#include "tests/support/pc_keys.h"

namespace platform {
namespace {

// Whether a keystroke is the one wanted: a key without a character by its
// scan code, any other by its character.
bool gives(Keystroke k, Keystroke wanted) {
  if (wanted.givesNoCharacter()) return k.givesNoCharacter() && k.scan == wanted.scan;
  return k.character == wanted.character;
}

TEST(KeyPressFor, EveryKeystrokeAKeyboardGivesComesBack) {
  // The defaults of play, keys a player may choose instead, control
  // characters, a character of the player's layout beyond ASCII.
  const std::vector<Keystroke> wanted = {
      {0, 0x4B}, {0, 0x4D}, {0, 0x50}, {0, 0x51}, {0, 0x48}, {0, 0x47}, {0, 0x49}, {0, 0x3B},
      {0, 0x1E}, {0, 0x85}, {' ', 0},  {'s', 0},  {'p', 0},  {'1', 0},  {'A', 0},  {'z', 0},
      {'!', 0},  {'\r', 0}, {0x1B, 0}, {'\t', 0}, {'\b', 0}, {0x01, 0}, {0x82, 0},
  };
  for (const Keystroke& k : wanted) {
    SCOPED_TRACE(testing::Message() << int{k.character} << "/" << int{k.scan});
    const auto press = keyPressFor(k);
    ASSERT_TRUE(press);
    const auto stroke = biosKeystroke(press->key, press->mods, press->layoutChar);
    ASSERT_TRUE(stroke);
    EXPECT_TRUE(gives(*stroke, k)) << int{stroke->character} << "/" << int{stroke->scan};
  }
}

TEST(KeyPressFor, ArrowsAreTheGreyKeysAndLettersNeedNoShift) {
  EXPECT_EQ(keyPressFor({0, 0x4B}), (PressedKey{{0x4B, true}, {}}));
  EXPECT_EQ(keyPressFor({'a', 0}), (PressedKey{{0x1E, false}, {}}));
  EXPECT_EQ(keyPressFor({'A', 0}), (PressedKey{{0x1E, false}, {.shift = true}}));
  EXPECT_FALSE(keyPressFor({0, 0x02})) << "no key gives scan code 2 without a character";
}

using enum PlayAction;

// The keystroke the button's key gives, as the keyboard stores it.
std::optional<Keystroke> strokeFor(const PadKeys& pad, PadButton button) {
  const auto press = pad.keyFor(button);
  if (!press) return std::nullopt;
  return biosKeystroke(press->key, press->mods, press->layoutChar);
}

// Grey keys give E0h as their character.
constexpr Keystroke kGreyLeft{0xE0, 0x4B}, kGreyRight{0xE0, 0x4D}, kGreyDown{0xE0, 0x50},
    kGreyUp{0xE0, 0x48}, kGreyHome{0xE0, 0x47}, kGreyPageUp{0xE0, 0x49};
constexpr Keystroke kEnter{'\r', 0x1C}, kEscape{0x1B, 0x01};

TEST(PadKeys, MenusHaveArrowsEnterAndEscape) {
  const PadKeys pad;
  using enum PadButton;
  EXPECT_EQ(strokeFor(pad, South), kEnter);
  EXPECT_EQ(strokeFor(pad, Back), kEscape);
  EXPECT_EQ(strokeFor(pad, DpadUp), kGreyUp);
  EXPECT_EQ(strokeFor(pad, DpadDown), kGreyDown);
  EXPECT_EQ(strokeFor(pad, DpadLeft), kGreyLeft);
  EXPECT_EQ(strokeFor(pad, DpadRight), kGreyRight);
  for (PadButton b :
       {East, West, North, Start, LeftShoulder, RightShoulder, LeftTrigger, RightTrigger}) {
    EXPECT_EQ(strokeFor(pad, b), std::nullopt) << padButtonName(b);
  }
}

TEST(PadKeys, InPlayEachButtonPressesThePlayersKey) {
  PlayKeyTable keys = testsupport::DefaultPlayKeys();
  keys.bind(MoveLeft, {'a', 0});
  keys.bind(DropPiece, {' ', 0});
  keys.bind(PauseGame, {0, 0x3B});
  PadKeys pad;
  pad.setPlayKeys(keys);
  using enum PadButton;
  const std::pair<PadButton, std::optional<Keystroke>> expected[] = {
      {South, kEnter},
      {Back, kEscape},
      {Start, Keystroke{0, 0x3B}},
      {DpadUp, std::nullopt},
      {DpadLeft, Keystroke{'a', 0x1E}},
      {DpadRight, kGreyRight},
      {DpadDown, kGreyDown},
      {East, Keystroke{' ', 0x39}},
      {West, kGreyHome},
      {North, kGreyUp},
      {LeftShoulder, Keystroke{'1', 0x02}},
      {RightShoulder, Keystroke{'2', 0x03}},
      {RightTrigger, Keystroke{'3', 0x04}},
      {LeftTrigger, kGreyPageUp},
  };
  for (const auto& [button, stroke] : expected)
    EXPECT_EQ(strokeFor(pad, button), stroke) << padButtonName(button);

  pad.setPlayKeys(std::nullopt);
  EXPECT_EQ(strokeFor(pad, DpadLeft), kGreyLeft) << "back in the menus";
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
  machine.setPlayKeys(testsupport::DefaultPlayKeys());
  machine.pressPad(10'000, PadButton::DpadLeft, 400'000);
  machine.delay(200);
  ASSERT_EQ(machine.readKey(), kGreyLeft);
  EXPECT_FALSE(machine.keyWaiting()) << "no repeat before the typematic delay";
  machine.setPlayKeys(std::nullopt);  // the piece came to rest meanwhile
  machine.delay(200);
  int repeats = 0;
  while (machine.keyboard().waiting()) {
    EXPECT_EQ(machine.readKey(), kGreyLeft);
    ++repeats;
  }
  EXPECT_GT(repeats, 2);
  machine.delay(200);
  EXPECT_FALSE(machine.keyboard().waiting()) << "the release ended the repeat";
}

}  // namespace
}  // namespace platform
