#include "game/shell/game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

#include "platform/graph/graph.h"
#include "platform/graph/picture_kit.h"
#include "platform/machine/headless_machine.h"
#include "tests/game/play/panel_rig.h"
#include "tests/game/well/well_rig.h"
#include "tests/support/test_directory.h"

namespace game {
namespace {

struct GameTest : ::testing::Test {
  testsupport::TestDirectory directory;
  std::ostringstream text;
  platform::HeadlessMachine machine;
  Game game{machine, {.directory = directory.path(), .textMirror = &text}};

  void SetUp() override {
    ASSERT_TRUE(test::WriteRobotFixture(directory));
    ASSERT_TRUE(test::WriteBlocksFixture(directory));
    int driver = platform::bgi::EGA, mode = platform::bgi::EGAHi;
    game.graph.InitGraph(driver, mode, "");
    game.kit.gxSetDisplay(platform::gxEGA_10);
    game.kit.gxInstallDMM("", 0);
    game.robot.Init();
    game.well.ZShapeImgInit();
    game.state.ZGame.GLevel = 3;
    game.state.ZGame.TLine = 10;
    game.state.GameIconX = 16;
    game.well.InitGameWin();
  }
  std::vector<uint8_t> screen() {
    const auto page = machine.video().page(0);
    return {page.begin(), page.end()};
  }
};

TEST_F(GameTest, TheRobotAnnouncesALevelThroughTheTypewriterOfTheScreens) {
  const uint64_t start = machine.micros();
  game.entrance.ControlRobot(false);

  // The same entrance with each message written at once: the typewriter puts
  // the same letters in the same places, one by one with its pauses.
  test::PanelRig atOnce(directory);
  atOnce.base.muzix.SoundToggle = game.muzix.SoundToggle;
  atOnce.robot.Init();
  atOnce.well.ZShapeImgInit();
  atOnce.s.ZGame.GLevel = 3;
  atOnce.s.ZGame.TLine = 10;
  atOnce.s.GameIconX = 16;
  atOnce.well.InitGameWin();
  const uint64_t atOnceStart = atOnce.now();
  atOnce.entrance.ControlRobot(false);

  EXPECT_EQ(atOnce.typed.size(), 3u);
  EXPECT_EQ(screen(), atOnce.base.screen());
  const uint64_t typedLetters =
      std::string("You'reinlevel3DynamicWellWidth:17Delete10rows!").size();
  EXPECT_GT(machine.micros() - start, atOnce.now() - atOnceStart + typedLetters * 10'000)
      << "each letter is typed with a pause";
  EXPECT_EQ(game.robot.RX, 490);
  EXPECT_EQ(game.robot.RY, 154);
}

TEST_F(GameTest, TheHelpPagesFromTheMenuLeaveTheScreenAsItWas) {
  game.state.GridOn = true;
  game.well.Grid(GridColor);
  const std::vector<uint8_t> before = screen();

  machine.typeTextWhenWaiting("\r\r");
  game.screens.ToHelp(true);

  EXPECT_EQ(screen(), before);
  EXPECT_FALSE(machine.typedKeysPending()) << "one key for each page";
}

}  // namespace
}  // namespace game
