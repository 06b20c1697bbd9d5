#include "game/toolkit/menu_choice.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/game/toolkit/gui_test_rig.h"

namespace game {
namespace {

using test::GuiRig;
using Kind = platform::ScriptedInput::Kind;

constexpr platform::PcKey kUp{0x48, true};
constexpr platform::PcKey kDown{0x50, true};
constexpr platform::PcKey kF5{0x3F, false};

// A menu of three at the middle of the screen, 160 wide: its window is
// (240, 120)-(400, 204) and its client area starts at (244, 124).
constexpr int kClientX = 244, kClientY = 124;
constexpr int kLeft = 240, kTop = 120;

class MenuTest : public ::testing::Test {
 protected:
  int16_t choose(std::string_view choices, int16_t defaultChoice) {
    return rig.menus.MenuChoice(320, 175, 160, "Pick", choices, defaultChoice);
  }
  // A pixel inside button k (1-based), clear of its text.
  uint8_t insideButton(int k) { return rig.pixel(kClientX + 6, kClientY + 31 + 14 * (k - 1)); }
  uint8_t buttonTop(int k) { return rig.pixel(kClientX + 20, kClientY + 28 + 14 * (k - 1)); }
  void mouse(Kind kind, uint64_t atMillis, int x = 0, int y = 0) {
    rig.machine.schedule({.atMicros = atMillis * 1000, .kind = kind, .x = x, .y = y, .button = 0});
  }

  GuiRig rig;
};

TEST_F(MenuTest, LayoutWithTheDefaultHighlighted) {
  rig.muzix.SoundToggle = SOff;
  std::vector<uint8_t> seen;
  rig.machine.whenWaiting([&] {
    seen = {insideButton(1),
            insideButton(2),
            insideButton(3),
            buttonTop(1),
            buttonTop(2),
            rig.pixel(kLeft, kTop),
            rig.pixel(kClientX + 3, kClientY + 3),
            rig.pixel(kClientX + 50, kClientY + 19),
            rig.pixel(kClientX + 50, kClientY + 20)};
  });
  rig.machine.typeTextWhenWaiting("\r");
  EXPECT_EQ(choose("One|Two|Three", 2), 2);
  // Client background 3, exclusive-or filled with 1 in the highlighted button,
  // whose outline is sunken; the title bar in 7 with its sunken double line.
  EXPECT_EQ(seen, (std::vector<uint8_t>{3, 2, 3, 15, 8, 15, 7, 8, 15}));
}

TEST_F(MenuTest, KeysWrapAroundAndOnlyEnterChooses) {
  rig.muzix.SoundToggle = SOff;
  rig.paintPattern();
  const std::vector<uint8_t> before = rig.screen();
  for (platform::PcKey key : {kDown, kDown, kDown, kF5, kUp, kUp}) rig.machine.typeWhenWaiting(key);
  rig.machine.typeTextWhenWaiting(
      "\x1b"
      "a\r");
  // 1 -> 2 -> 3 -> 1 (wraps), F5 changes nothing, 1 -> 3 (wraps) -> 2.
  EXPECT_EQ(choose("One|Two|Three", 1), 2);
  EXPECT_EQ(rig.screen(), before) << "closed";
  EXPECT_EQ(rig.menus.LastHighlighted, 2);
}

TEST_F(MenuTest, HighlightClicksOnlyWhenItMovesElsewhere) {
  rig.machine.typeWhenWaiting(kDown);
  rig.machine.typeTextWhenWaiting("\r");
  rig.menus.LastHighlighted = 1;
  choose("One", 1);  // one button: the arrow leaves it selected
  const size_t oneButton = rig.machine.toneLog().size();
  rig.machine.typeTextWhenWaiting("\r");
  EXPECT_EQ(choose("One|Two", 2), 2);
  // Both menus close with the same sweep and click; only the second one's
  // highlight adds an SClick: 150 pairs of tones and a silence.
  EXPECT_EQ(rig.machine.toneLog().size() - 2 * oneButton, 301u);
}

TEST_F(MenuTest, CornerTooCloseToTheEdgeIsMirrored) {
  rig.muzix.SoundToggle = SOff;
  std::vector<uint8_t> corners;
  // One choice: height 29, so top = |10 - (14 + 27)| = 31; left = |10 - 50| = 40.
  rig.machine.whenWaiting([&] {
    corners = {rig.pixel(40, 31), rig.pixel(140, 31), rig.pixel(40, 87), rig.pixel(39, 31)};
  });
  rig.machine.typeTextWhenWaiting("\r");
  EXPECT_EQ(rig.menus.MenuChoice(10, 10, 100, "T", "Only", 1), 1);
  EXPECT_EQ(corners, (std::vector<uint8_t>{15, 8, 8, 0}));
}

TEST_F(MenuTest, MouseFollowsByOneButtonPerMovement) {
  rig.muzix.SoundToggle = SOff;
  rig.hams.Reset();
  // Far below the menu twice: each movement moves the highlight one button.
  mouse(Kind::MouseMove, 100, 250, 340);
  mouse(Kind::MouseMove, 200, 250, 345);
  mouse(Kind::MouseDown, 300);
  mouse(Kind::MouseUp, 350);
  EXPECT_EQ(rig.menus.MenuChoice(320, 175, 160, "Pick", "A|B|C|D", 1), 3);
  EXPECT_GE(rig.machine.micros(), 300'000u);
}

TEST_F(MenuTest, MouseStaysOnTheButtonColumnAndWithinTheList) {
  rig.muzix.SoundToggle = SOff;
  rig.hams.Reset();
  mouse(Kind::MouseMove, 100, 10, 0);  // far up and to the left
  mouse(Kind::MouseDown, 300);
  mouse(Kind::MouseUp, 350);
  EXPECT_EQ(choose("One|Two|Three", 2), 1);
  // Back on the column left + MouseX (240 + 80 + 80 - 17) and 5 rows into the
  // list, whose top is 120 + 27.
  EXPECT_EQ(rig.machine.mouse().x(), 240 + 143);
  EXPECT_EQ(rig.machine.mouse().y(), 147 + 5);
}

TEST_F(MenuTest, AButtonHeldWhenTheMenuOpensDoesNotChoose) {
  rig.muzix.SoundToggle = SOff;
  rig.hams.Reset();
  mouse(Kind::MouseDown, 0);
  mouse(Kind::MouseUp, 500);
  rig.machine.pressKey(600'000, kDown);
  rig.machine.pressKey(700'000, platform::PcKey{0x1C, false});  // Enter
  EXPECT_EQ(choose("One|Two|Three", 1), 2);
  EXPECT_GE(rig.machine.micros(), 700'000u);
}

}  // namespace
}  // namespace game
