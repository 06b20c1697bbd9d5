/*
 * Checks a robot sprite on a simulated screen: its poses, its walking, flying and pointing, and
 * the entrance it makes at the start of a level. The fixtures build on each other, the first
 * loading the robot with sound off and the next adding a level and a drawn well. The fixture
 * picture gives each pose's first pixel the number of the pose, so one pixel tells which pose
 * stands where. Time is the machine's own, so runs with and without keys or sound can be compared
 * exactly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/features/control_robot.h"
#include "game/features/robot.h"
#include "tests/game/play/panel_rig.h"
#include "tests/support/pc_keys.h"
#include "tests/support/test_directory.h"

namespace game::test {
namespace {

struct RobotTest : ::testing::Test {
  testsupport::TestDirectory directory;
  bool written = WriteRobotFixture(directory);
  PanelRig rig{directory.path()};

  void SetUp() override {
    ASSERT_TRUE(written);
    rig.base.muzix.SoundToggle = SOff;
    rig.robot.Init();
  }
  bool heardAny() {
    const auto& log = rig.base.machine.toneLog();
    // Entries of 0 Hz only end a tone, so they do not count as sound.
    return std::ranges::any_of(log, [](const auto& t) { return t.hertz != 0; });
  }
};

// --- Poses

struct PoseCase {
  uint8_t pose;
  int width, height;
};

struct PoseTest : RobotTest, ::testing::WithParamInterface<PoseCase> {};

// Most poses are 31 pixels wide but start 30 apart, so a copy takes in the first column of the
// next pose: pose 2 covers columns 30 to 60.
TEST_P(PoseTest, CopiedAtThirtyPixelPitchWithItsSize) {
  const PoseCase& c = GetParam();
  rig.base.paintPattern();
  rig.robot.Put(100, 100, c.pose);
  const int source = RobotObj::PosePitch * (c.pose - 1);
  // Starts one pixel before the pose and ends one after it, to show that the pattern around the
  // copy is untouched.
  for (int dy = -1; dy <= c.height; ++dy) {
    for (int dx = -1; dx <= c.width; ++dx) {
      const int x = 100 + dx, y = 100 + dy;
      // Columns or rows that reach past the edge of the picture are not copied, so the pattern
      // must remain there too.
      const bool copied = dx >= 0 && dy >= 0 && dx < c.width && dy < c.height &&
                          source + dx < RobotObj::PictureWidth && dy < RobotObj::PictureHeight;
      const uint8_t expected = copied ? RobotFixturePixel(source + dx, dy) : GuiRig::pattern(x, y);
      ASSERT_EQ(rig.pixel(x, y), expected) << "pose " << int{c.pose} << " at " << dx << "," << dy;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(AllPoses, PoseTest,
                         ::testing::Values(PoseCase{RNor, 31, 41}, PoseCase{RWalk, 31, 41},
                                           PoseCase{RTalk, 31, 41}, PoseCase{RFly, 30, 51},
                                           PoseCase{RSB1, 31, 41}, PoseCase{RSB2, 31, 41},
                                           PoseCase{RTR1, 31, 41}, PoseCase{RTR2, 31, 41},
                                           PoseCase{RLF, 31, 41}, PoseCase{RRT, 31, 41},
                                           PoseCase{RJ1, 31, 41}, PoseCase{RJ2, 31, 41},
                                           PoseCase{RFIRE, 61, 41}));

// The valid poses run from 1 to 13; these are the numbers just outside.
TEST_F(RobotTest, PosesOutsideTheTableDrawNothing) {
  rig.base.paintPattern();
  const std::vector<uint8_t> before = rig.base.screen();
  rig.robot.Put(100, 100, 14);
  rig.robot.Put(100, 100, 0);
  EXPECT_EQ(rig.base.screen(), before);
}

TEST(RobotPictureTest, KitFailuresAreReportedAndTheGameGoesOn) {
  testsupport::TestDirectory empty;  // no ROBOT.ZIM
  PanelRig rig{empty.path()};
  // The keys count the reports. Loading takes the first key and leaves one pending, and by the end
  // of Put the second is gone. The key typed later is taken by the second release.
  rig.base.machine.typeTextWhenWaiting("ab");  // each report waits for a key
  rig.robot.Init();
  EXPECT_TRUE(rig.base.machine.typedKeysPending()) << "the failed load, reported once";
  rig.robot.Done();
  rig.robot.Put(100, 100, RNor);
  EXPECT_FALSE(rig.base.machine.typedKeysPending()) << "Put from a released picture";
  rig.base.machine.typeTextWhenWaiting("c");
  rig.robot.Done();
  EXPECT_FALSE(rig.base.machine.typedKeysPending()) << "releasing it twice";
  EXPECT_EQ(rig.pixel(100, 100), 0);
}

TEST_F(RobotTest, AnotherMemoryKindWhenConventionalMemoryRefuses) {
  // The fixture has already loaded the picture, so it is released first and loaded again under the
  // fault.
  rig.robot.Done();
  rig.base.machine.faults().conventionalBuffersRefused = true;
  rig.robot.Init();
  EXPECT_NE(rig.robot.Picture.memoryKind, platform::gxCMM);
  rig.robot.Put(0, 0, RTalk);
  EXPECT_EQ(rig.pixel(0, 0), RTalk);
}

// --- Moves

TEST_F(RobotTest, WalksTenPixelsAStepAndFliesFourWipingBehind) {
  // Three steps left lead from 300 to 270, where the robot covers x 270 to 300, so 302 lies in the
  // strip it left. Flying five steps lifts it by 20 from 200 to 180; it then covers rows 180 to
  // 220, and 221 to 240 must be wiped.
  int16_t x = 300, y = 200;
  rig.robot.Move(x, y, false, 3);
  EXPECT_EQ(x, 270);
  EXPECT_EQ(rig.pixel(270, 200), RNor);
  EXPECT_EQ(rig.pixel(302, 210), 0) << "the strip left behind is wiped";
  rig.robot.Move(x, y, true, 2);
  EXPECT_EQ(x, 290);
  rig.robot.Fly(x, y, 5);
  EXPECT_EQ(y, 180);
  EXPECT_EQ(rig.pixel(290, 180), RNor);
  for (int row = 221; row <= 240; ++row) EXPECT_EQ(rig.pixel(300, row), 0) << row;
}

TEST_F(RobotTest, StepsMakeSoundsOnlyForAPositiveCount) {
  rig.base.muzix.SoundToggle = SOn;
  int16_t x = 300, y = 200;
  uint64_t start = rig.now();
  // A negative count walks just as far, 20 pixels, but silently. It has to run first, because
  // heardAny looks through the whole log.
  rig.robot.Move(x, y, true, -2);
  const uint64_t silentWalk = rig.now() - start;
  EXPECT_FALSE(heardAny());
  EXPECT_EQ(x, 320);
  start = rig.now();
  rig.robot.Move(x, y, true, 2);
  EXPECT_TRUE(heardAny());
  // Two steps of two half-steps, each with two pauses of 35 ms, add at least 4 * 70 = 280 ms.
  EXPECT_GE(rig.now() - start, silentWalk + 4 * 70'000) << "two pauses of 35 ms per half-step";
}

TEST_F(RobotTest, PointDrawsAndRemovesTheBeamAndTheSquaresWithSoundOff) {
  rig.robot.Put(490, 154, RNor);
  const std::vector<uint8_t> before = rig.base.screen();
  bool beam = false, square = false;
  // Looks every half millisecond until both have shown.
  std::function<void()> look = [&] {
    beam = beam || rig.pixel(300, 179) == 14;
    square = square || rig.pixel(490 - 335 - 3 * 20, 179) != 0;
    // The look schedules itself again until both were seen, so it must outlive the call to Point,
    // which runs it.
    if (!beam || !square) rig.at(rig.now() + 500, look);
  };
  rig.at(0, look);
  rig.robot.Point(490, 154);
  EXPECT_TRUE(beam);
  EXPECT_TRUE(square);
  // Only the robot's place changes: the firing pose reaches past the wipe.
  const std::vector<uint8_t> after = rig.base.screen();
  for (int y = 0; y < 350; ++y) {
    for (int x = 0; x < 640; ++x) {
      // The area left out is 61 by 41 pixels, the size of the firing pose.
      if (x >= 471 && x <= 531 && y >= 154 && y <= 194) continue;
      ASSERT_EQ(after[y * 640 + x], before[y * 640 + x]) << x << "," << y;
    }
  }
}

// --- Level start

struct EntranceTest : RobotTest {
  void SetUp() override {
    RobotTest::SetUp();
    rig.s.ZGame.GLevel = 3;
    rig.s.ZGame.TLine = 10;
    rig.s.GameIconX = 16;
    // Comes last, because the window is drawn from the values set above.
    rig.well.InitGameWin();
  }
  // The state that each entrance must end in, announced or not: robot in place, panel open, no key
  // waiting and the well's viewport selected.
  void expectAtHome() {
    EXPECT_EQ(rig.robot.RX, 490);
    EXPECT_EQ(rig.robot.RY, 154);
    EXPECT_EQ(rig.pixel(490, 154), RNor);
    EXPECT_TRUE(rig.panel.Status.Opened);
    EXPECT_TRUE(rig.showsText(533, 158, "PRESS", 14, 0));
    EXPECT_TRUE(rig.showsText(378, 182, "Next", 14, 0));
    EXPECT_TRUE(rig.showsText(429, 182, "Bank", 14, 0));
    EXPECT_EQ(rig.pixel(372, 141), 14) << "the Next box";
    EXPECT_FALSE(rig.base.keys.KeyPressed());
    EXPECT_EQ(rig.base.graph.GetViewSettings().x1, 11) << "the well's viewport";
  }
};

TEST_F(EntranceTest, LevelThreeIsAnnounced) {
  rig.entrance.ControlRobot(false);
  // The announced width is GameIconX + 1: 16 gives 17 here, and 9 gives 10 in the table of lines.
  EXPECT_EQ(rig.typed, (std::vector<std::string>{"You're in level 3", "Dynamic Well Width: 17",
                                                 "Delete 10 rows!"}));
  expectAtHome();
  EXPECT_TRUE(rig.showsText(375, 250, "Level 3", 15, ScoreBkColor));
}

TEST_F(EntranceTest, AContinuedGameIsNeverAnnounced) {
  rig.entrance.ControlRobot(true);
  EXPECT_TRUE(rig.typed.empty());
  expectAtHome();
}

TEST_F(EntranceTest, TheAnnouncedLevels) {
  std::vector<int32_t> announced;
  for (int32_t level = 0; level <= 1007; ++level) {
    if (RobotEntrance::Announces(level)) announced.push_back(level);
  }
  EXPECT_EQ(announced, (std::vector<int32_t>{1, 3, 4, 7, 10, 12, 13, 14, 17, 23}));
}

struct LineCase {
  int32_t level;
  int16_t rows;
  std::vector<std::string> lines;
};

struct AnnouncementTest : EntranceTest, ::testing::WithParamInterface<LineCase> {};

TEST_P(AnnouncementTest, Lines) {
  rig.s.ZGame.GLevel = GetParam().level;
  rig.s.ZGame.TLine = GetParam().rows;
  rig.s.GameIconX = 9;
  rig.entrance.ControlRobot(false);
  EXPECT_EQ(rig.typed, GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, AnnouncementTest,
    ::testing::Values(
        LineCase{1, 20, {"You're in level 1", "Dynamic Well Width: 10", "Press F1 for Quick Help"}},
        // The panel types its own "Final Level?" after the announcement.
        LineCase{
            12, 40, {"Final Level?", "Dynamic Well Width: 10", "Delete 40 rows!", "Final Level?"}},
        LineCase{14, 30, {"World 2 Level 2", "Dynamic Well Width: 10", "Welcome, Zorvant Master!"}},
        LineCase{2, 20, {}}));

TEST_F(EntranceTest, AHeldKeyHurriesTheAnnouncementAndIsDropped) {
  PanelRig plain{directory.path()};
  plain.base.muzix.SoundToggle = SOn;
  plain.robot.Init();
  // Copying the state makes the run without a key play the same level, so the two lengths can be
  // compared.
  plain.s = rig.s;
  plain.well.InitGameWin();
  plain.entrance.ControlRobot(false);
  const uint64_t full = plain.now();

  rig.base.muzix.SoundToggle = SOn;
  const uint64_t start = rig.now();
  rig.base.machine.pressKey(start, testsupport::keys::Space, {}, 3'000'000);
  rig.entrance.ControlRobot(false);
  // The arrival, the look-around, the turns and the panel keep their pace.
  EXPECT_LT(rig.now() - start, full * 2 / 3);
  expectAtHome();
}

// An extended key such as F1 arrives as two codes, a zero and a scan code. Dropping only the first
// would leave the second waiting, which expectAtHome would notice. The undisturbed run gives the
// length from which the moment of the press is worked out.
TEST_F(EntranceTest, AnExtendedKeyWaitingAtTheEndIsDroppedWhole) {
  PanelRig plain{directory.path()};
  plain.base.muzix.SoundToggle = rig.base.muzix.SoundToggle;
  plain.robot.Init();
  plain.s = rig.s;
  plain.well.InitGameWin();
  const uint64_t plainStart = plain.now();
  plain.entrance.ControlRobot(true);
  const uint64_t length = plain.now() - plainStart;

  // The key comes in the run's last wait, after everything that a key hurries.
  const uint64_t start = rig.now();
  const uint64_t keyAt = start + length - 20'000;
  rig.base.machine.pressKey(keyAt, testsupport::keys::F1);
  rig.entrance.ControlRobot(true);
  EXPECT_NEAR(rig.now() - start, length, 2) << "the key changed nothing before the end";
  // Makes sure that the key was pressed before the entrance returned; otherwise an empty key
  // buffer would prove nothing.
  ASSERT_GT(rig.now(), keyAt);
  expectAtHome();
}

}  // namespace
}  // namespace game::test
