/*
 * Drives the help pages, the about and ordering boxes, the title box and the typewriter text on a
 * simulated machine. Keys, clicks and screen watchers are queued before a screen is opened, since
 * the call returns only after the player's answers. Expected text is drawn on a separate blank rig
 * and used as a mask for the captured screen. Sounds and pauses are judged from the tone log and
 * the machine's microsecond clock, and several tests also check that what lay beneath a box is put
 * back.
 */
#include "game/screens/info_screens.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/game/screens/screens_rig.h"
#include "tests/support/test_directory.h"
#include "tests/support/ticks.h"
#include "tests/support/tones.h"

namespace game {
namespace {

using test::GuiRig;
using test::ScreensRig;
using testsupport::TickStart;
using Kind = platform::ScriptedInput::Kind;

using Screen = std::vector<uint8_t>;

// Microseconds in a millisecond, the unit of the machine's clock and of its scheduled events.
constexpr uint64_t kMs = 1000;
constexpr uint32_t kBellHertz = 896;

uint8_t At(const Screen& screen, int x, int y) {
  return screen[static_cast<size_t>(y * 640 + x)];
}

// One line of text in the black inside of a box: along the rows of the line,
// from `left` to `right`, the text's ink in its colour and black elsewhere.
void ExpectLine(const Screen& screen, int left, int right, int x, int y, std::string_view text,
                int colour, bool centred) {
  // The same text is drawn on a blank rig, whose non-zero pixels then say where ink belongs. The
  // positions are screen coordinates, not relative to the box.
  GuiRig alone;
  if (centred) alone.graph.SetTextJustify(platform::bgi::CenterText, platform::bgi::TopText);
  alone.graph.SetColor(15);
  alone.graph.OutTextXY(x, y, text);
  int wrong = 0;
  // A line of the 8 x 8 font is eight rows high. Because the whole width from `left` to `right` is
  // compared, stray ink beside the text counts as an error too.
  for (int row = y; row < y + 8; ++row) {
    for (int column = left; column <= right; ++column) {
      const uint8_t expected = alone.pixel(column, row) ? colour : 0;
      wrong += At(screen, column, row) != expected;
    }
  }
  EXPECT_EQ(wrong, 0) << '"' << text << "\" at " << x << "," << y << " in " << colour;
}

struct Pixel {
  int x, y, colour;
  const char* what;
};

void ExpectPixels(const Screen& screen, const std::vector<Pixel>& pixels) {
  for (const Pixel& p : pixels) {
    EXPECT_EQ(At(screen, p.x, p.y), p.colour) << p.what << " at " << p.x << "," << p.y;
  }
}

// Entries with 0 Hz mark the speaker going quiet; without them the list holds one entry per tone
// started.
std::vector<platform::ToneChange> AudibleTones(const std::vector<platform::ToneChange>& log) {
  std::vector<platform::ToneChange> audible;
  for (const auto& change : log) {
    if (change.hertz) audible.push_back(change);
  }
  return audible;
}

uint32_t NoteHertz(int note) {
  return NoteTable[static_cast<size_t>(note)];
}

class ScreensTest : public ::testing::Test {
 protected:
  ScreensTest() { rig.machine.setTimeLimit(120'000 * kMs); }

  // Calls `show`, taking a picture of the screen each time it waits for the
  // player, whom `answers` plays.
  std::vector<Screen> run(void (InfoScreens::*show)(), int waits) {
    std::vector<Screen> shots;
    // The watcher has to be in place before the screen is shown, because `show` does not return
    // until the player has answered.
    watch(shots, waits);
    (rig.screens.*show)();
    return shots;
  }
  // Each registration serves one wait, so the callback registers the next with one fewer to go:
  // `waits` = 2 gives two pictures. The vector is held by reference and must outlive the run.
  void watch(std::vector<Screen>& shots, int waits) {
    if (waits == 0) return;
    rig.machine.whenWaiting([this, &shots, waits] {
      shots.push_back(rig.screen());
      watch(shots, waits - 1);
    });
  }
  // A full click: the button goes down at `micros` and comes up 50 ms later.
  void clickAt(uint64_t micros) {
    rig.machine.schedule({.atMicros = micros, .kind = Kind::MouseDown, .button = 0});
    rig.machine.schedule({.atMicros = micros + 50 * kMs, .kind = Kind::MouseUp, .button = 0});
  }

  testsupport::TestDirectory dir;
  ScreensRig rig{dir.path()};
};

// --- Help pages

// Page one's client area starts at (144, 74), page two's at (324, 74); lines
// after the first are 10 rows apart from row 24 of the client area.
constexpr int LineTop(int line) {
  return line == 0 ? 74 + 9 : 74 + 24 + 10 * (line - 1);
}

TEST_F(ScreensTest, HelpPagesShowTheDefaultAndTheLaptopKeys) {
  rig.muzix.SoundToggle = SOff;
  std::vector<Screen> shots;
  watch(shots, 2);
  // One key for each page: a answers the first and b the second.
  rig.machine.typeTextWhenWaiting("ab");
  rig.screens.ToHelp(true);
  ASSERT_EQ(shots.size(), 2u);
  const Screen& one = shots[0];
  ExpectPixels(one, {
                        {144, 74, 15, "raised edge, top left"},
                        {305, 200, 8, "raised edge, right"},
                        {146, 76, 8, "sunken frame, top left"},
                        {303, 150, 15, "sunken frame, right"},
                        {150, 240, 0, "inside"},
                    });
  // The text area lies between the sunken frame lines at 146 and 303, hence 147 to 302.
  const int left1 = 147, right1 = 302;
  ExpectLine(one, left1, right1, 149, LineTop(0), " - DEFAULT KEYS - ", 15, false);
  ExpectLine(one, left1, right1, 144, LineTop(1), " Main Menu = <ESC>", 15, false);
  ExpectLine(one, left1, right1, 144, LineTop(2), " Move      = \x1B,\x1A,\x19", 15, false);
  ExpectLine(one, left1, right1, 144, LineTop(4), " Rotate = \xFA, Space", 15, false);
  ExpectLine(one, left1, right1, 144, LineTop(5), " Boost  = \x18", 15, false);
  ExpectLine(one, left1, right1, 144, LineTop(6), "", 15, false);
  ExpectLine(one, left1, right1, 144, LineTop(8), " Sound ON/OFF = \"S\"", 15, false);
  ExpectLine(one, left1, right1, 144, LineTop(11), " BANK SAVE   = Home", 14, false);
  ExpectLine(one, left1, right1, 144, LineTop(14), " SUPER BOMB  = \"3\"", 14, false);

  const Screen& both = shots[1];
  // The second page opens beside the first without closing it, so the area around page one must be
  // unchanged in the second picture.
  for (int y = 70; y <= 254; ++y) {
    for (int x = 140; x <= 309; ++x) ASSERT_EQ(At(both, x, y), At(one, x, y)) << "page one stays";
  }
  ExpectPixels(both, {{324, 74, 15, "raised edge, top left"}, {490, 279, 8, "raised edge"}});
  // Page two has the same structure 180 pixels further right; its inside ends three pixels before
  // the raised edge at 490.
  const int left2 = 327, right2 = 487;
  ExpectLine(both, left2, right2, 329, LineTop(0), " - LAPTOP KEYS - ", 15, false);
  ExpectLine(both, left2, right2, 324, LineTop(4), " Down   = \",\"", 15, false);
  ExpectLine(both, left2, right2, 324, LineTop(8), " Drop   = \".\" or \"M\"", 15, false);
  ExpectLine(both, left2, right2, 324, LineTop(14), " BANK SAVE   = \"U\"", 14, false);
  ExpectLine(both, left2, right2, 324, LineTop(17), " SUPER BOMB  = \"3\"", 14, false);

  EXPECT_EQ(rig.screen(), Screen(640 * 350, 0)) << "both pages closed";
  EXPECT_FALSE(rig.keys.KeyPressed());
}

// With a game running, the grid goes first and then the piece; afterwards both return in the same
// order. With the grid off just the piece is touched, and without a game nothing is. The screen
// must end as it began in all three cases.
TEST_F(ScreensTest, HelpDuringPlayTakesTheGridAndThePieceOffMeanwhile) {
  struct Case {
    bool noGame, gridOn;
    std::vector<std::string> calls;
  };
  const std::vector<Case> cases = {
      {false, true, {"grid 0", "erase piece", "grid 8", "draw piece"}},
      {false, false, {"erase piece", "draw piece"}},
      {true, true, {}},
  };
  for (const Case& c : cases) {
    // A new rig per case, so the list of calls to the well starts empty.
    ScreensRig r{dir.path()};
    r.muzix.SoundToggle = SOff;
    r.paintPattern();
    r.state.GridOn = c.gridOn;
    const Screen before = r.screen();
    r.machine.typeTextWhenWaiting("ab");
    r.screens.ToHelp(c.noGame);
    std::vector<std::string> calls;
    for (const auto& call : r.well.calls) {
      calls.push_back(call.what);
      // The point (200, 150) lies inside page one. Finding the background pattern there shows that
      // the call was made before the page opened or after it closed, so the saved background never
      // includes a half-drawn well.
      EXPECT_EQ(call.pixelUnderPages, GuiRig::pattern(200, 150)) << call.what << ": no page open";
    }
    EXPECT_EQ(calls, c.calls) << "noGame " << c.noGame << " grid " << c.gridOn;
    EXPECT_EQ(r.screen(), before);
  }
}

TEST_F(ScreensTest, EachHelpPageChimesAndWaitsForAKeyOrAClick) {
  // The answers are set at 2 and 4 seconds, far enough apart to tell from the times of the tones
  // which answer opened or closed a page.
  for (const bool mouse : {false, true}) {
    ScreensRig r{dir.path()};
    r.machine.setTimeLimit(60'000 * kMs);
    if (mouse) {
      r.hams.Reset();
      for (uint64_t at : {2000 * kMs, 4000 * kMs}) {
        r.machine.schedule({.atMicros = at, .kind = Kind::MouseDown, .button = 0});
        r.machine.schedule({.atMicros = at + 50 * kMs, .kind = Kind::MouseUp, .button = 0});
      }
    } else {
      r.machine.pressKey(2000 * kMs, {0x1E, false});
      r.machine.pressKey(4000 * kMs, {0x1E, false});
    }
    r.screens.ToHelp(true);
    const auto& log = r.machine.toneLog();
    const std::vector<uint32_t> edc = {NoteHertz(Muzix::E5), NoteHertz(Muzix::D5),
                                       NoteHertz(Muzix::C5), 0};
    ASSERT_GE(log.size(), 8u);
    // Each page plays E5, D5, C5 and then goes silent, four entries, so i % 4 walks the same chime
    // twice.
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(log[i].hertz, edc[i % 4]) << i << " mouse " << mouse;
    EXPECT_LT(log[3].atMicros, 2000 * kMs) << "page one chimes at once";
    EXPECT_GE(log[4].atMicros, 2000 * kMs) << "page two opens after the first answer";
    EXPECT_LT(log[7].atMicros, 4000 * kMs);
    EXPECT_GE(log[8].atMicros, 4000 * kMs) << "the pages close after the second";
    EXPECT_FALSE(r.keys.KeyPressed());
  }
}

// --- About and ordering boxes

// Their client areas start at x 144; the black inside runs from 147 to 453.
constexpr int kBoxLeft = 147;
constexpr int kBoxRight = 453;

TEST_F(ScreensTest, AboutBoxLinesColoursAndFrames) {
  rig.paintPattern();
  const Screen before = rig.screen();
  // The box sets no colour of its own for its first line: that line is expected in 13, the colour
  // which was current when the box was opened.
  rig.graph.SetColor(13);
  rig.muzix.SoundToggle = SOff;
  rig.machine.typeTextWhenWaiting(" ");
  const std::vector<Screen> shots = run(&InfoScreens::ToAbout, 1);
  ASSERT_EQ(shots.size(), 1u);
  const Screen& box = shots[0];
  ExpectPixels(box, {
                        {144, 74, 14, "raised edge in the frame colour"},
                        {456, 150, 8, "raised edge, right"},
                        {146, 76, 8, "sunken frame, top left"},
                        {454, 150, 14, "sunken frame, right"},
                        {145, 150, 2, "background between the frames"},
                    });
  struct Line {
    int y;
    int colour;
    const char* text;
  };
  const std::vector<Line> lines = {
      {27, 13, "Written by Ombrelune Softworks"},
      {57, 14, "ZORVANT(tm) II GOLD"},
      {68, 14, "THE ULTIMATE BRAIN GAME"},
      {82, 15, "Version 1.59"},
      {94, 15, "(c) Ombrelune Softworks. Freeware:"},
      {118, 15, "Copy it and give it away freely."},
      {150, 15, "New versions at the Ombrelune site:"},
      {173, 14, "www.ombrelune.example"},
  };
  // The lines are centred on x 144 + 155 = 299, and their y counts from the client area's top at
  // 74, so the first is at 74 + 27 = 101.
  for (const Line& l : lines) {
    ExpectLine(box, kBoxLeft, kBoxRight, 144 + 155, 74 + l.y, l.text, l.colour, true);
  }
  ExpectLine(box, kBoxLeft, kBoxRight, 299, 74 + 45, "", 0, true);
  EXPECT_EQ(rig.screen(), before);
  // The lines are drawn centred; if that setting stayed on, text drawn later by other code would
  // be shifted left of its position.
  EXPECT_EQ(rig.graph.GetTextSettings().horiz, platform::bgi::LeftText);
}

TEST_F(ScreensTest, AboutBoxPlaysItsNotesBetweenFixedPausesThatNoKeyCuts) {
  for (const bool keyWaiting : {false, true}) {
    ScreensRig r{dir.path()};
    // Put into the keyboard before the box opens, this key must neither shorten the pauses nor
    // close the box. The checks at the end show that it is gone and that the typed blank was still
    // needed.
    if (keyWaiting) r.machine.keyboard().store({'q', 0x10});
    r.machine.typeTextWhenWaiting(" ");
    std::vector<platform::ToneChange> tones;
    uint64_t waitedAt = 0;
    // Copies the log and the time when the box starts to wait, before anything that follows the
    // answer can add to them.
    r.machine.whenWaiting([&] {
      tones = r.machine.toneLog();
      waitedAt = r.machine.micros();
    });
    const uint64_t start = r.machine.micros();
    r.screens.ToAbout();
    // Each of the six notes is followed by silence, so even entries are starts and odd ones ends.
    // The first four are the chime, the last two the click.
    const std::vector<uint32_t> expected = {NoteHertz(22),        0, NoteHertz(24),        0,
                                            NoteHertz(26),        0, NoteHertz(29),        0,
                                            NoteHertz(Muzix::C6), 0, NoteHertz(Muzix::E6), 0};
    ASSERT_EQ(testsupport::Hertz(tones), expected) << "key waiting " << keyWaiting;
    EXPECT_GE(tones[0].atMicros - start, 150 * kMs);
    EXPECT_LT(tones[0].atMicros - start, 151 * kMs);
    for (size_t i : {0u, 2u, 4u}) {
      // A note of one tick can begin partway through the clock's tick, so it lasts at most a whole
      // tick; the fourth note lasts longer than one.
      EXPECT_LE(tones[i + 1].atMicros - tones[i].atMicros, TickStart(1)) << "one tick";
    }
    EXPECT_GT(tones[7].atMicros - tones[6].atMicros, TickStart(1)) << "the last note two ticks";
    // After the chime: 20 ms of its last note's gap, 150 + 5 x 30 + 200 ms.
    EXPECT_GE(tones[8].atMicros - tones[7].atMicros, 520 * kMs);
    EXPECT_LT(tones[8].atMicros - tones[7].atMicros, 521 * kMs);
    // After the click: its gap and 300 ms, then the wait for the player.
    EXPECT_GE(waitedAt - tones[11].atMicros, 320 * kMs);
    // The 320 ms are made up of the click's 20 ms gap and the 300 ms pause.
    EXPECT_LT(waitedAt - tones[11].atMicros, 322 * kMs);
    EXPECT_FALSE(r.machine.typedKeysPending()) << "a key was still needed";
    EXPECT_FALSE(r.keys.KeyPressed());
  }
}

// The button is already down when the box is called for and comes up at 400 ms. The opening pause
// of 150 ms starts after that, so the first note cannot sound before 550 ms. The held press must
// not be taken as the answer; the click at 3 seconds is.
TEST_F(ScreensTest, ABoxWaitsForAHeldButtonToBeReleased) {
  rig.hams.Reset();
  rig.muzix.SoundToggle = SOn;
  rig.machine.schedule({.atMicros = 0, .kind = Kind::MouseDown, .button = 0});
  rig.machine.schedule({.atMicros = 400 * kMs, .kind = Kind::MouseUp, .button = 0});
  clickAt(3000 * kMs);
  rig.screens.ToAbout();
  const auto tones = AudibleTones(rig.machine.toneLog());
  ASSERT_FALSE(tones.empty());
  EXPECT_EQ(tones[0].hertz, NoteHertz(22));
  EXPECT_GE(tones[0].atMicros, 550 * kMs) << "opened after the release";
  // The later click goes down at 3000 ms and up at 3050 ms, and the box is over only after the
  // release.
  EXPECT_GE(rig.machine.micros(), 3050 * kMs) << "closed by the later click";
  EXPECT_TRUE(rig.hams.HamsActive()) << "the cursor is shown afterwards";
}

TEST_F(ScreensTest, OrderingBoxLinesAndClicks) {
  rig.paintPattern();
  const Screen before = rig.screen();
  rig.machine.typeTextWhenWaiting(" ");
  std::vector<platform::ToneChange> tones;
  std::vector<Screen> shots;
  // Taken at the wait for the player, when all lines are drawn and the clicks have been played.
  rig.machine.whenWaiting([&] {
    tones = rig.machine.toneLog();
    shots.push_back(rig.screen());
  });
  rig.screens.ToOrderInfo();
  ASSERT_EQ(shots.size(), 1u);
  const Screen& box = shots[0];
  ExpectPixels(box, {
                        {144, 64, 15, "raised edge, top left"},
                        {456, 200, 8, "raised edge, right"},
                        {146, 66, 8, "sunken frame, top left"},
                        {454, 200, 15, "sunken frame, right"},
                    });
  struct Line {
    int y;
    int colour;
    const char* text;
  };
  const std::vector<Line> lines = {
      {15, 14, "Yours at once, and free for ever."},
      {30, 15, "No card and no payment needed."},
      {54, 15, "Nothing is for sale: no prices."},
      {79, 7, "Open day and night, no phone hours."},
      {94, 14, "No number to call: just copy it."},
      {114, 14, "www.ombrelune.example"},
      {139, 7, "No fax, no post, no shop needed."},
      {163, 7, "gives it away, whole and free."},
      {175, 2, "______________________________________"},
      {193, 2, "Give a copy to a friend: it is"},
      {205, 2, "the whole game folder, nothing more."},
  };
  for (const Line& l : lines) {
    // These lines are centred on 144 + 156 = 300, one pixel to the right of those in the about
    // box, and count from a top of 64.
    ExpectLine(box, kBoxLeft, kBoxRight, 144 + 156, 64 + l.y, l.text, l.colour, true);
  }
  const uint32_t c6 = NoteHertz(Muzix::C6), e6 = NoteHertz(Muzix::E6);
  ASSERT_EQ(testsupport::Hertz(tones),
            (std::vector<uint32_t>{c6, 0, e6, 0, c6, 0, e6, 0, c6, 0, e6, 0}));
  // Entry 3 is the end of the first click and entry 4 the start of the second, with nothing but
  // the note's own gap between them. The third click, at entry 8, comes after a pause as well.
  EXPECT_LT(tones[4].atMicros - tones[3].atMicros, 21 * kMs) << "no pause between clicks";
  EXPECT_GE(tones[8].atMicros - tones[7].atMicros, 220 * kMs) << "20 ms gap and 200 ms";
  EXPECT_LT(tones[8].atMicros - tones[7].atMicros, 221 * kMs);
  EXPECT_EQ(rig.screen(), before);
}

// --- Title box

constexpr int kTitleWidth = 40;
constexpr int kTitleHeight = 20;
// The colours run from 1 to 15 and never give 0, so a pixel that was not drawn cannot pass for
// part of the picture. At (8, 14) the sum is 2 + 14 = 16, which gives 16 % 15 + 1 = 2.
uint8_t TitleColour(int x, int y) {
  return static_cast<uint8_t>((x / 4 + y) % 15 + 1);
}

TEST_F(ScreensTest, TitleBoxShowsThePictureWithASlowSpiralAndStays) {
  test::WritePicture(dir.path() / "ZC2ST.ZIM", kTitleWidth, kTitleHeight, TitleColour);
  rig.muzix.SoundToggle = SOff;
  const uint64_t start = rig.machine.micros();
  rig.screens.ShowST(364, 5, 7, 4);
  // Window (364, 5)-(413, 49): w = 39, h = 19.
  EXPECT_EQ(rig.screens.VerWin.PX2, 413);
  EXPECT_EQ(rig.screens.VerWin.PY2, 49);
  EXPECT_TRUE(rig.screens.VerWin.Opened);
  EXPECT_EQ(rig.screens.VerWin.Header, "VERSION 1.59");
  EXPECT_EQ(rig.pixel(380, 5), 15) << "outer top line";
  EXPECT_EQ(rig.pixel(413, 20), 8) << "outer right line";
  EXPECT_EQ(rig.pixel(370, 36), 3) << "caption strip";
  for (int y = 0; y < kTitleHeight; ++y) {
    for (int x = 0; x < kTitleWidth; ++x) {
      // The picture starts 5 pixels inside the window's corner, at (369, 10), and must still be
      // whole after the call returns.
      ASSERT_EQ(rig.pixel(369 + x, 10 + y), TitleColour(x, y)) << x << "," << y;
    }
  }
  EXPECT_NE(rig.random.RandSeed(), 1234u) << "seeded from the clock";
  // Opening: 5 steps of 25 + 30 + 30 ms; spiral: 5 x 3 cells at delay 1;
  // then 350 ms.
  const uint64_t expected =
      5 * 85 * kMs +
      15 * (platform::PictureKit::kStepMicros + platform::PictureKit::kDelayUnitMicros) + 350 * kMs;
  EXPECT_GE(rig.machine.micros() - start, expected);
  EXPECT_LT(rig.machine.micros() - start, expected + 100);

  // The transition delay is back to 0: a 16 x 16 spiral takes 4 plain steps.
  platform::GXHEADER square;
  ASSERT_EQ(rig.kit.gxCreateVirtual(platform::gxCMM, square, platform::gxEGA_10, 16, 16), 0);
  const uint64_t before = rig.machine.micros();
  // The delay belongs to the picture kit and would slow later transitions, so it is measured here:
  // had it stayed at 1, each of the four steps would take a delay unit more.
  rig.kit.fxVirtualDisplay(square, 0, 0, 0, 0, 15, 15, platform::fxOUT);
  EXPECT_EQ(rig.machine.micros() - before, 4 * platform::PictureKit::kStepMicros);
}

// Each failure sounds the bell, even with the sound switched off, and waits for a key, hence the
// two typed letters.
TEST_F(ScreensTest, TitleBoxWithoutItsPictureReportsTwiceAndGoesOn) {
  rig.muzix.SoundToggle = SOff;
  rig.machine.typeTextWhenWaiting("ab");
  rig.screens.ShowST(364, 5, 7, 4);
  EXPECT_EQ(testsupport::Hertz(AudibleTones(rig.machine.toneLog())),
            (std::vector<uint32_t>{kBellHertz, kBellHertz}))
      << "showing and releasing the picture fail";
  EXPECT_FALSE(rig.machine.typedKeysPending());
  // The same sums as for a real picture give 373 and 29 when the width and height stand at -1, so
  // the window shrinks to little more than its frame and caption.
  EXPECT_EQ(rig.screens.VerWin.PX2, 373);
  EXPECT_EQ(rig.screens.VerWin.PY2, 29);
  EXPECT_EQ(rig.pixel(368, 5), 15) << "the window is drawn all the same";
}

// --- Typewriter text

Screen Letters(const std::vector<std::pair<int, int>>& at, std::string_view letters) {
  GuiRig alone;
  // Places each letter by itself, so `at` needs one position per letter; blanks and line marks are
  // left out of both.
  for (size_t i = 0; i < letters.size(); ++i) {
    alone.graph.OutTextXY(at[i].first, at[i].second, letters.substr(i, 1));
  }
  return alone.screen();
}

TEST_F(ScreensTest, CrazyTextTypesLettersWithHissesAndBreaksLines) {
  rig.graph.MoveTo(10, 20);
  const uint64_t start = rig.machine.micros();
  // From x 10, A and B stand at 10 and 18. The bar moves to row 30 and to x 16, counted from the
  // screen's edge and not from the starting point. C stands there, the blank takes 24, and D
  // follows at 32.
  rig.screens.CrazyText("AB|C D");
  // "|" starts a line 10 rows lower, indented by two cells.
  EXPECT_EQ(rig.screen(), Letters({{10, 20}, {18, 20}, {16, 30}, {32, 30}}, "ABCD"));
  const std::vector<uint32_t> hertz = testsupport::Hertz(rig.machine.toneLog());
  // Only the four letters hiss, with three entries each; the bar and the blank add nothing to the
  // log.
  ASSERT_EQ(hertz.size(), 12u) << "per letter two hiss tones and silence";
  for (size_t i = 0; i < hertz.size(); ++i) {
    if (i % 3 == 2) {
      EXPECT_EQ(hertz[i], 0u);
    } else {
      EXPECT_GE(hertz[i], 1700u);
      EXPECT_LT(hertz[i], 4200u);
    }
  }
  // Four hisses of 31 ms, two ticks at the space, 30 ms at the end.
  const uint64_t took = rig.machine.micros() - start;
  // Four hisses make 124 ms. The two ticks at the blank start partway through a tick, so they last
  // between one and two whole ones.
  EXPECT_GE(took, 4 * 31 * kMs + TickStart(1) + 30 * kMs);
  EXPECT_LT(took, 4 * 31 * kMs + TickStart(2) + 30 * kMs + kMs);
}

// A waiting key means that the reader wants to get on: the same text appears at once and in
// silence. The key itself is not consumed, so the caller can still read it.
TEST_F(ScreensTest, CrazyTextWithAKeyWaitingDropsThePausesAndLeavesTheKey) {
  rig.machine.keyboard().store({'k', 0x25});
  rig.graph.MoveTo(10, 20);
  const uint64_t start = rig.machine.micros();
  rig.screens.CrazyText("AB|C D");
  EXPECT_EQ(rig.screen(), Letters({{10, 20}, {18, 20}, {16, 30}, {32, 30}}, "ABCD"));
  EXPECT_TRUE(AudibleTones(rig.machine.toneLog()).empty());
  EXPECT_LT(rig.machine.micros() - start, kMs);
  ASSERT_TRUE(rig.keys.KeyPressed());
  EXPECT_EQ(rig.keys.ReadKey(), 'k');
}

TEST_F(ScreensTest, CrazyTextWithSoundOffPausesOnlyAtSpaces) {
  rig.muzix.SoundToggle = SOff;
  // The two texts differ just in their middle character, so any extra time in the second is the
  // pause at its blank. Without sound the letters themselves take no time.
  for (const char* text : {"ABC", "A C"}) {
    const uint64_t start = rig.machine.micros();
    rig.screens.CrazyText(text);
    const uint64_t took = rig.machine.micros() - start;
    const bool space = text[1] == ' ';
    EXPECT_GE(took, 30 * kMs + (space ? TickStart(1) : 0)) << text;
    EXPECT_LT(took, 30 * kMs + (space ? TickStart(2) : 0) + kMs) << text;
  }
  EXPECT_TRUE(AudibleTones(rig.machine.toneLog()).empty());
}

// --- Gallery

TEST_F(ScreensTest, GalleryPicturesAreWritten) {
  // The folder does not exist beforehand. The check is for files that are not empty; what the
  // pictures show is covered by the tests above.
  const std::filesystem::path pictures = dir.path() / "gallery";
  ASSERT_TRUE(test::WriteScreensGallery(pictures, dir.path()));
  for (const char* name : {"help_page_one.png", "help_page_two.png", "about_box.png",
                           "ordering_box.png", "title_box.png"}) {
    EXPECT_GT(std::filesystem::file_size(pictures / name), 0u) << name;
  }
}

}  // namespace
}  // namespace game
