#include "game/toolkit/hamster.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/machine/headless_machine.h"

namespace game {
namespace {

using Kind = platform::ScriptedInput::Kind;

class HamsterTest : public ::testing::Test {
 protected:
  // The driver's range follows the video mode: the game's 640x350.
  HamsterTest() { machine.video().setMode(platform::VideoMode::Ega640x350); }

  void Click(int button) {
    machine.schedule({.atMicros = machine.micros(), .kind = Kind::MouseDown, .button = button});
    machine.delay(1);
  }

  platform::HeadlessMachine machine;
  HamsObj hams{machine};
};

TEST_F(HamsterTest, WithoutADriverEveryOperationDoesNothing) {
  machine.mouse().present = false;
  hams.Reset();
  EXPECT_FALSE(hams.HamsterInstalled());
  machine.mouse().present = true;  // a driver that was not there at reset stays unused
  Click(0);
  hams.Show();
  hams.Move(10, 20);
  EXPECT_FALSE(hams.HamsActive());
  EXPECT_FALSE(machine.mouse().cursorShown());
  EXPECT_EQ(machine.mouse().x(), 320);
  EXPECT_EQ(hams.getY(), 0);
  EXPECT_FALSE(hams.Left() || hams.Right() || hams.Both() || hams.AnyKey());
  int16_t x = 5, y = 5;
  hams.MotionXY(x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_FALSE(hams.Moved());
}

TEST_F(HamsterTest, ShowAndHideDoNotNest) {
  hams.Reset();
  EXPECT_TRUE(hams.HamsterInstalled());
  hams.Show();
  HShow(hams);
  hams.Hide();
  EXPECT_FALSE(machine.mouse().cursorShown()) << "one hide undoes any number of shows";
  EXPECT_FALSE(hams.HamsActive());
  HHide(hams);
  hams.Show();
  EXPECT_TRUE(machine.mouse().cursorShown()) << "one show undoes any number of hides";
  EXPECT_TRUE(hams.HamsActive());
}

TEST_F(HamsterTest, ButtonQueriesAreExactStates) {
  struct Case {
    std::string name;
    std::vector<int> buttons;
    bool left, right, both, any;
  };
  const std::vector<Case> cases = {
      {"none", {}, false, false, false, false},
      {"left", {0}, true, false, false, true},
      {"right", {1}, false, true, false, true},
      {"both", {0, 1}, false, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::HeadlessMachine m;
    HamsObj mouse{m};
    mouse.Reset();
    for (int button : c.buttons) m.schedule({.kind = Kind::MouseDown, .button = button});
    m.delay(1);
    EXPECT_EQ(mouse.Left(), c.left);
    EXPECT_EQ(mouse.Right(), c.right);
    EXPECT_EQ(mouse.Both(), c.both);
    EXPECT_EQ(mouse.AnyKey(), c.any);
  }
}

TEST_F(HamsterTest, PositionAndMotion) {
  hams.Reset();
  EXPECT_FALSE(hams.Moved());
  hams.Move(100, 200);
  EXPECT_EQ(hams.getY(), 200);
  machine.schedule({.atMicros = 10, .kind = Kind::MouseMove, .x = 130, .y = 190});
  machine.delay(1);
  int16_t x, y;
  hams.MotionXY(x, y);
  EXPECT_EQ(x, 30);
  EXPECT_EQ(y, -10);
  EXPECT_FALSE(hams.Moved()) << "the counters start again from each call";
}

}  // namespace
}  // namespace game
