/*
 * Plays the end screen on a simulated machine and checks its picture, fanfare, robot jumps,
 * closing note and way back to the game screen. The fixture paints a pattern on page 0 and keeps a
 * copy, while the end screen draws on page 1. Watchers and keys are set up first, then `EndScr`
 * runs through both of its stages: jumps until a key, then a note until another key. Timing is
 * judged from the tone log and from pixels sampled as the machine's clock advances.
 */
#include "game/screens/end_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "game/sound/muzix.h"
#include "tests/game/features/bonus_rig.h"
#include "tests/game/screens/end_screen_gallery.h"
#include "tests/support/scripted_random.h"
#include "tests/support/test_directory.h"
#include "tests/support/ticks.h"

namespace game::test {
namespace {

constexpr uint64_t kSecond = 1'000'000;
// The left edges and the common top of the two robots, in pixels of page 1.
constexpr int kLeftRobot = 188, kRightRobot = 419, kRobotTop = 25;

// Copies the page, so a picture taken during the run does not change as drawing goes on.
std::vector<uint8_t> Page(GuiRig& rig, int page) {
  const auto pixels = rig.machine.video().page(page);
  return {pixels.begin(), pixels.end()};
}
uint8_t At(const std::vector<uint8_t>& page, int x, int y) {
  return page[static_cast<size_t>(y * 640 + x)];
}
// The colour of a pose in the robot stand-in, where the tests look at it.
uint8_t PoseColour(uint8_t pose) {
  // Poses lie side by side in the sheet and are numbered from 1, hence pose - 1. The sample point
  // is 5 pixels in and 5 down, the same offset at which the tests look at the robots on screen.
  return RobotFixturePixel(RobotObj::PosePitch * (pose - 1) + 5, 5);
}

// The order of the members matters: the pictures are written into `directory` before the rig that
// reads them is built, and the screen comes last because it is given the rig's parts and
// `landings`.
struct EndScreenTest : ::testing::Test {
  testsupport::TestDirectory directory;
  bool written = WriteBonusPictures(directory);
  PanelRig rig{directory.path()};
  testsupport::ScriptedRandom landings =
      testsupport::ScriptedRandom::Always(0);  // every jump lands standing
  EndScreen screen{rig.gui,       rig.base.machine, rig.base.graph, rig.base.kit, rig.base.muzix,
                   rig.base.keys, rig.base.font,    rig.robot,      landings};
  std::vector<uint8_t> gameScreen;

  // `written` is checked here because a fatal assertion cannot be used in a constructor. The
  // pattern is painted before page 0 is copied, so that any stray drawing on the game screen shows
  // up as a difference.
  void SetUp() override {
    ASSERT_TRUE(written);
    rig.base.machine.setTimeLimit(600'000'000);
    rig.robot.Init();
    rig.base.paintPattern();
    gameScreen = Page(rig.base, 0);
  }
  platform::HeadlessMachine& machine() { return rig.base.machine; }
  // The page as it stands when the fanfare starts.
  void watchFanfare(std::vector<uint8_t>& page) {
    // This only registers the watcher, so it must come before `play`, and `page` must outlive the
    // run. Returning false keeps the watch going until the last logged tone is the fanfare's first
    // note, C4.
    WatchUntil(rig, 0, [&] {
      const auto& log = machine().toneLog();
      if (log.empty() || log.back().hertz != NoteTable[Muzix::C4]) return false;
      page = Page(rig.base, 1);
      EXPECT_EQ(machine().video().visualPage(), 1);
      EXPECT_EQ(Page(rig.base, 0), gameScreen) << "the game screen is not drawn on";
      return true;
    });
  }
  // Jumps until a key at `at`, then the note until a key.
  void play(std::string_view name, uint64_t at = 5 * kSecond) {
    // The two stages end in different ways: the jumps by a key at a set time, the note by a key
    // given when the machine waits for one.
    PressKeys(machine(), at, " ", 0);
    machine().typeTextWhenWaiting(" ");
    screen.EndScr(name);
  }
  // The times of the speaker's tones of `hertz`.
  std::vector<uint64_t> tonesOf(uint32_t hertz) {
    std::vector<uint64_t> times;
    for (const auto& t : machine().toneLog()) {
      if (t.hertz == hertz) times.push_back(t.atMicros);
    }
    return times;
  }
};

TEST_F(EndScreenTest, DrawsOnTheSecondPageAndShowsTheGameScreenAgainUntouched) {
  std::vector<uint8_t> page;
  watchFanfare(page);
  play("Zorvant");
  ASSERT_FALSE(page.empty());
  EXPECT_EQ(At(page, 10, 340), 3) << "the caption strip along the bottom";
  EXPECT_EQ(At(page, 2, 100), 7) << "the frame";
  EXPECT_EQ(At(page, 30, 100), 0) << "the inside";
  // A robot covers columns x to at most x + 30: x is filled while x - 1 and x + 31 are black.
  for (const int x : {kLeftRobot, kRightRobot}) {
    EXPECT_EQ(At(page, x + 5, kRobotTop + 5), PoseColour(RNor)) << x;
    EXPECT_EQ(At(page, x + 5, kRobotTop + 40), PoseColour(RNor)) << x;
    EXPECT_EQ(At(page, x + 5, kRobotTop - 1), 0) << x;
    EXPECT_EQ(At(page, x, kRobotTop), PoseColour(RNor)) << x;
    EXPECT_EQ(At(page, x - 1, kRobotTop), 0) << x;
    EXPECT_EQ(At(page, x + 31, kRobotTop), 0) << x;
  }
  // The 100 x 60 picture: centred across, its top 20 pixels above the middle
  // of its height, clipped by nothing.
  EXPECT_EQ(At(page, 270, 165), CelebrationColour);
  // The corners follow from the size: (640 - 100) / 2 = 270 on the left, 270 + 99 = 369 on the
  // right, and 165 + 59 = 224 at the bottom. The four points in the loop lie one pixel outside
  // those edges.
  EXPECT_EQ(At(page, 369, 224), CelebrationColour);
  for (const auto& [x, y] : {std::pair{269, 165}, {270, 164}, {370, 224}, {369, 225}}) {
    EXPECT_EQ(At(page, x, y), 0) << x << "," << y;
  }
  EXPECT_EQ(Page(rig.base, 0), gameScreen);
  EXPECT_EQ(machine().video().visualPage(), 0);
  // Drawing has to return to page 0 as well as the display, for the graphics unit and for the
  // robot, or the game would go on drawing on the hidden page.
  EXPECT_EQ(rig.base.graph.activePage(), 0);
  EXPECT_EQ(rig.robot.ZRPage, 0);
}

TEST_F(EndScreenTest, TheNameIsShownCapitalizedBetweenDoubleAngleMarks) {
  std::vector<uint8_t> page;
  watchFanfare(page);
  play("zORVAN2x");  // a name of eight letters or digits, as typed
  // The expected text is drawn on a blank second rig with the same viewport, font, size and
  // centring, so its colour 14 pixels serve as a mask.
  GuiRig reference;
  reference.graph.SetViewPort(5, 5, 634, 330, true);
  reference.graph.SetTextStyle(platform::bgi::DefaultFont, platform::bgi::HorizDir, 2);
  reference.graph.SetTextJustify(platform::bgi::CenterText, platform::bgi::CenterText);
  reference.graph.SetColor(14);
  reference.graph.OutTextXY(312, 45, "\xAF Zorvan2x \xAE");
  const std::vector<uint8_t> ink = reference.screen();
  ASSERT_FALSE(page.empty());
  for (size_t i = 0; i < ink.size(); ++i) {
    if (ink[i] == 14) {
      ASSERT_EQ(page[i], 14) << "at " << i % 640 << "," << i / 640;
    }
  }
  // The loop shows that all the ink of the reference is present; equal counts then rule out
  // further pixels of that colour.
  EXPECT_EQ(std::ranges::count(page, 14), std::ranges::count(ink, 14)) << "and nothing else";
}

// Checks the order of the notes first and then their lengths. The lengths are measured from the
// second note, as the first one need not start on a tick.
TEST_F(EndScreenTest, TheFanfareHoldsItsNotesOn) {
  play("Zorvant");
  const std::vector<int> fanfare = {22, 23, 24, 25, 26, 27, 28, 29, 26, 29, 22};
  EXPECT_EQ(NotesHeard(machine()), fanfare);
  // From the second note on each starts on a tick: (note, ticks) with 0 for
  // silence, the notes held into each other.
  struct Sound {
    uint32_t hertz;
    double ticks;
  };
  const Sound expected[] = {
      {NoteTable[23], 2},
      {NoteTable[24], 2},
      {NoteTable[25], 2},
      {NoteTable[26], 2},
      {NoteTable[27], 2},
      {NoteTable[28], 2},
      {NoteTable[29], 4},
      {0, 7},
      {NoteTable[26], 3},
      {NoteTable[29], 3},
      {0, 7},
      {NoteTable[22], 3},
  };
  const auto& log = machine().toneLog();
  const auto second = std::ranges::find(log, NoteTable[23], &platform::ToneChange::hertz);
  // Holds when the second note is not the very first entry of the log. The next line asks for more
  // than 12 entries from there on, because the loop reads entry i + 1 and the last check reads
  // entry 12.
  ASSERT_LT(std::distance(second, log.end()), static_cast<ptrdiff_t>(log.size()));
  ASSERT_GT(std::distance(second, log.end()), static_cast<ptrdiff_t>(std::size(expected)));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const auto& tone = second[static_cast<ptrdiff_t>(i)];
    EXPECT_EQ(tone.hertz, expected[i].hertz) << i;
    // A sound lasts until the next change in the log. No silence is logged between notes that are
    // held into each other, so a stray gap would shift the entries and fail.
    EXPECT_NEAR(static_cast<double>(second[static_cast<ptrdiff_t>(i) + 1].atMicros - tone.atMicros),
                expected[i].ticks * testsupport::kTick, 1000.0)
        << i;
  }
  EXPECT_EQ(second[std::size(expected)].hertz, 0u) << "silence after the last note";
}

TEST_F(EndScreenTest, RobotsJumpInTurnWithThumpsHeardEvenWithTheSoundOff) {
  rig.base.muzix.SoundToggle = SOff;
  struct Change {
    uint64_t at;
    int robot;
    uint8_t colour;
  };
  std::vector<Change> changes;
  uint8_t last[2] = {PoseColour(RNor), PoseColour(RNor)};
  // Samples one pixel inside each robot and records each new colour with its time. Black is
  // skipped, as it shows no pose. Returning false keeps the watch running to the end.
  WatchUntil(rig, 0, [&] {
    const auto page = machine().video().page(1);
    for (const int robot : {0, 1}) {
      const int x = (robot == 0 ? kLeftRobot : kRightRobot) + 5;
      const uint8_t now = page[static_cast<size_t>((kRobotTop + 5) * 640 + x)];
      if (now != last[robot] && now != 0) changes.push_back({rig.now(), robot, last[robot] = now});
    }
    return false;
  });
  play("Zorvant");
  // Two pairs of jumps by the key at 5 s, each jump up, crouched, standing.
  const std::vector<uint64_t> thumps = tonesOf(40), softThumps = tonesOf(20);
  ASSERT_EQ(thumps.size(), 4u);
  ASSERT_EQ(softThumps.size(), 4u);
  ASSERT_EQ(changes.size(), 12u);
  const uint8_t poses[] = {RJ2, RJ1, RNor};
  for (size_t i = 0; i < changes.size(); ++i) {
    // Each jump makes three changes, so entries 0 to 2 belong to the left robot, 3 to 5 to the
    // right, 6 to 8 to the left again and 9 to 11 to the right.
    EXPECT_EQ(changes[i].robot, static_cast<int>(i / 3 % 2)) << "left, right, left, right";
    EXPECT_EQ(changes[i].colour, PoseColour(poses[i % 3])) << i;
  }
  // Measured from the leap, the thump comes after 2 ticks, the soft thump 6 ticks later and the
  // standing pose 1 tick after that, 9 ticks in all.
  for (size_t jump = 0; jump < thumps.size(); ++jump) {
    EXPECT_NEAR(static_cast<double>(thumps[jump] - changes[3 * jump].at), 2.0 * testsupport::kTick,
                1000.0);
    EXPECT_NEAR(static_cast<double>(softThumps[jump] - thumps[jump]), 6.0 * testsupport::kTick,
                1000.0);
    EXPECT_NEAR(static_cast<double>(changes[3 * jump + 2].at - softThumps[jump]),
                1.0 * testsupport::kTick, 1000.0);
  }
  for (const auto& t : machine().toneLog()) {
    EXPECT_TRUE(t.hertz == 0 || t.hertz == 40 || t.hertz == 20) << t.hertz;
  }
}

// With 1 drawn in place of 0 the robot keeps its jumping pose. Page 1 can be read after the return
// because leaving shows page 0 without wiping page 1, and the sampled point at y 30 lies above the
// note.
TEST_F(EndScreenTest, ARobotCanLandInTheAir) {
  testsupport::ScriptedRandom inTheAir = testsupport::ScriptedRandom::Always(1);
  EndScreen airborne{rig.gui,       rig.base.machine, rig.base.graph, rig.base.kit, rig.base.muzix,
                     rig.base.keys, rig.base.font,    rig.robot,      inTheAir};
  rig.base.muzix.SoundToggle = SOff;
  PressKeys(machine(), 3 * kSecond, " ", 0);
  machine().typeTextWhenWaiting(" ");
  airborne.EndScr("Zorvant");
  EXPECT_EQ(inTheAir.draws(), 2);
  EXPECT_EQ(machine().video().page(1)[(kRobotTop + 5) * 640 + kLeftRobot + 5], PoseColour(RJ2));
}

// The first key falls into the fanfare and must not count as the key that ends the jumps; only the
// one at 7 seconds does.
TEST_F(EndScreenTest, AKeyDuringTheFanfareIsDroppedAndTheRobotsJumpOn) {
  PressKeys(machine(), kSecond, " ", 0);  // during the fanfare
  play("Zorvant", 7 * kSecond);
  const std::vector<uint64_t> thumps = tonesOf(40);
  ASSERT_FALSE(thumps.empty());
  EXPECT_GT(thumps.front(), 2 * kSecond) << "after the fanfare";
  EXPECT_GT(thumps.back(), 6 * kSecond) << "still jumping until the second key";
  EXPECT_FALSE(machine().typedKeysPending());
}

TEST_F(EndScreenTest, TheNoteHintsAtTheWarpAndStaysUntilAKey) {
  rig.base.muzix.SoundToggle = SOff;
  bool noteShown = false;
  // The jumps are ended by the scheduled key, so the first time the machine waits for the player
  // is in the note, when its text is complete.
  machine().whenWaiting([&] {
    const int x = 55, top = 60;  // the note's inside and its text from 5 down
    noteShown = rig.showsText(x, top + 10, " You are now the Zorvant", 15, 4, 1, -1, false, 1) &&
                rig.showsText(x, top + 20, " Master! ", 15, 4, 1, -1, false, 1) &&
                rig.showsText(x, top + 40, " You may continue playing", 15, 4, 1, -1, false, 1) &&
                rig.showsText(x, top + 80, " Here's a secret:", 15, 4, 1, -1, false, 1) &&
                rig.showsText(x, top + 90, "  You can warp to a higher", 15, 4, 1, -1, false, 1) &&
                rig.showsText(x, top + 100, "  level from level 4.", 15, 4, 1, -1, false, 1) &&
                rig.showsText(x, top + 110, " You figure out the rest!", 15, 4, 1, -1, false, 1) &&
                machine().video().page(1)[225 * 640 + 165] == 3;  // its caption strip
  });
  play("Zorvant");
  EXPECT_TRUE(noteShown);
  EXPECT_FALSE(machine().typedKeysPending());
}

TEST_F(EndScreenTest, AKeyInTheNotesFirstTicksEndsItAtOnce) {
  rig.base.muzix.SoundToggle = SOff;
  PressKeys(machine(), 4 * kSecond, " ", 0);
  // Once the note's last line is written the note's short pause begins.
  uint64_t keyAt = 0;
  WatchUntil(rig, 4 * kSecond, [&] {
    // The last line of the note starts at 60 + 110 = 170, so row 172 runs through its letters.
    // White pixels between x 55 and 274 there mean that the line is being written.
    const auto page = machine().video().page(1);
    if (std::none_of(page.begin() + 172 * 640 + 55, page.begin() + 172 * 640 + 275,
                     [](uint8_t c) { return c == 15; })) {
      return false;
    }
    keyAt = rig.now() + 1000;
    PressKeys(machine(), keyAt, "x", 0);
    return true;
  });
  // No other key is queued, so the note has nothing else to end it if this early key is thrown
  // away.
  screen.EndScr("Zorvant");
  ASSERT_NE(keyAt, 0u);
  EXPECT_LT(rig.now() - keyAt, 5 * testsupport::kTick) << "the key is the one read";
}

// An extended key is read as two characters, a zero and then a code. If the jumps took just the
// first, the second would close the note at once and the machine would never wait in it.
TEST_F(EndScreenTest, AnExtendedKeyEndsTheJumpsWholeAndTheNoteStillWaits) {
  rig.base.muzix.SoundToggle = SOff;
  PressKeys(machine(), 4 * kSecond, ">", 0);
  bool waitedInNote = false;
  machine().whenWaiting([&] { waitedInNote = machine().video().page(1)[150 * 640 + 100] == 4; });
  machine().typeTextWhenWaiting(" ");
  screen.EndScr("Zorvant");
  EXPECT_TRUE(waitedInNote);
  EXPECT_FALSE(machine().typedKeysPending());
  EXPECT_FALSE(rig.base.keys.KeyPressed()) << "no half of the arrow is left behind";
}

TEST_F(EndScreenTest, AMissingPictureIsReportedAndTheScreenGoesOn) {
  std::filesystem::remove(directory.path() / "ZMC.ZIM");
  rig.base.muzix.SoundToggle = SOff;
  bool reported = false;
  machine().whenWaiting([&] {
    const auto page = machine().video().page(1);
    // The report is yellow like the player's name, but the name is 16 pixels high and centred on
    // row 5 + 45 = 50, so it ends above row 58.
    reported = std::any_of(page.begin() + 58 * 640, page.begin() + 59 * 640,
                           [](uint8_t c) { return c == 14; });
  });
  // Queued before `play` adds its own key, so x answers the report and the blank is left for the
  // note.
  machine().typeTextWhenWaiting("x");  // the report waits for a key
  play("Zorvant");
  EXPECT_TRUE(reported) << "GX ERROR on the end screen";
  EXPECT_EQ(Page(rig.base, 0), gameScreen);
  EXPECT_EQ(machine().video().visualPage(), 0);
}

TEST_F(EndScreenTest, TheTallModeHasASecondPageForItToo) {
  int driver = platform::bgi::VGA, mode = platform::bgi::VGAHi;
  rig.base.graph.InitGraph(driver, mode, "");
  rig.base.kit.gxSetDisplay(platform::gxVGA_12);
  rig.base.muzix.SoundToggle = SOff;
  // Copied again because the mode was changed after SetUp, so `gameScreen` no longer describes
  // page 0.
  const std::vector<uint8_t> before = Page(rig.base, 0);
  bool celebrated = false;
  machine().whenWaiting([&] {
    // The lower right corner of the picture, at the same place as in the lower mode.
    celebrated = machine().video().visualPage() == 1 &&
                 machine().video().page(1)[224 * 640 + 369] == CelebrationColour;
  });
  play("Zorvant");
  EXPECT_TRUE(celebrated);
  EXPECT_EQ(Page(rig.base, 0), before);
  EXPECT_EQ(machine().video().visualPage(), 0);
}

TEST(EndScreenGalleryTest, WritesItsPictures) {
  testsupport::TestDirectory dir;
  ASSERT_TRUE(WriteEndScreenGallery(dir.path() / "gallery"));
  for (const char* name : {"end_screen.png", "end_screen_note.png"}) {
    EXPECT_GT(std::filesystem::file_size(dir.path() / "gallery" / name), 0u) << name;
  }
}

}  // namespace
}  // namespace game::test
