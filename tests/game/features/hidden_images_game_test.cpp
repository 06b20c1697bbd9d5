/*
 * Plays whole rounds of a pair-finding card game on a headless machine and checks payment, tunes,
 * colours and timing. The deal is scripted, so a test can write its key presses in advance as a
 * path over a grid of four by four cells. The game call returns only when the round is over, so
 * keys and screen watchers are queued before it on the simulated clock. The watchers record what
 * they see in local variables, and the expectations after the call compare these. A last test
 * checks that the picture gallery is written.
 */
#include "game/features/hidden_images_game.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/features/bonus_rig.h"
#include "tests/game/well/test_doubles.h"
#include "tests/support/test_directory.h"
#include "tests/support/ticks.h"

namespace game::test {
namespace {

constexpr uint64_t kSecond = 1'000'000;
// Longer than the 50 ms beep of a key, so one beep ends before the next key comes.
constexpr uint64_t kKeyGap = 300'000;

// The first key ends the instructions, the second the preview; play starts
// after them.
constexpr uint64_t kInstructionsKey = kSecond / 2, kPreviewKey = kSecond,
                   kPlayFrom = 3 * kSecond / 2;

// Tunes as the note numbers that NotesHeard reports; TimesPlayed counts how often one occurs among
// them.
const std::vector<int> kCorrect = {22, 24, 26, 29};
const std::vector<int> kWrong = {1, 2};
const std::vector<int> kHClick = {36, 38};

// A pixel inside the picture of a cell, clear of the cursor's rings.
int CellX(int cell) {
  // Cells count from 1, row by row in four columns. Cell 6 is column 1, row 1 from zero, so its
  // point is x = 124 + 40 + 20 = 184 and y = 103 + 30 + 15 = 148.
  return 124 + 40 * ((cell - 1) % 4) + 20;
}
int CellY(int cell) {
  return 103 + 30 * ((cell - 1) / 4) + 15;
}

// Finding the pairs of the test's deal, cell c and c + 8, from `first` on,
// the cursor at `cursor`.
std::string PairsFrom(int cursor, int first) {
  // Each path moves and picks, so the next one must start where the last ended: after cells 1 and
  // 9 the cursor stands on 9, and the path to cell 2 starts there.
  std::string keys;
  for (int cell = first; cell <= 8; ++cell) {
    keys += CursorPath(cursor, cell) + CursorPath(cell, cell + 8);
    cursor = cell + 8;
  }
  return keys;
}

// Gives each test a rig with its pictures, a scripted deal and a game wired to both. The sixteen
// draws serve one deal, so a second game needs its own script, as the escape test has.
struct HiddenImagesTest : ::testing::Test {
  testsupport::TestDirectory directory;
  bool written = WriteBonusPictures(directory);
  PanelRig rig{directory.path()};
  // Cell c holds picture c, and cell c + 8 its second copy.
  ScriptedRandom draws{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  HiddenImagesGame bonus{rig.gui,        rig.base.machine, rig.base.graph, rig.base.kit,
                         rig.base.muzix, rig.base.keys,    rig.base.font,  draws};
  // Neither value is a possible result here, so a game that left them untouched would fail the
  // checks.
  int16_t points = 320, energy = -1;

  void SetUp() override {
    ASSERT_TRUE(written);
    rig.base.machine.setTimeLimit(600'000'000);
    // The pattern behind the window lets a test see that the screen is restored when the window
    // closes.
    rig.base.paintPattern();
  }
  // Ends the instructions and the preview with a key each, then plays `keys`.
  uint64_t pressFromStart(std::string_view keys) {
    platform::HeadlessMachine& machine = rig.base.machine;
    PressKeys(machine, kInstructionsKey, " ", 0);
    PressKeys(machine, kPreviewKey, " ", 0);
    // Tests start watching for the result from the time returned here.
    return PressKeys(machine, kPlayFrom, keys, kKeyGap);
  }
  // Looks at the result once the window shows it.
  void watchResult(uint64_t from, std::function<void()> check) {
    WatchUntil(
        rig, from,
        [this, check = std::move(check)] {
          // This point lies inside cell 16, which spans x 244 to 283 and y 193 to 222. Colour 0
          // there is taken as the result window, so watching must not begin before play is over.
          if (rig.pixel(280, 220) != 0) return false;
          check();
          return true;
        },
        5000);
  }
  std::vector<int> notes() const { return NotesHeard(rig.base.machine); }
};

TEST_F(HiddenImagesTest, FindingEveryPairAtOncePaysInFullWithTwoJingles) {
  bool resultShown = false;
  const std::string keys = PairsFrom(1, 1);
  const uint64_t end = pressFromStart(keys);
  watchResult(end, [&] {
    resultShown = rig.showsText(124, 109, " 0 mistake(s).", 15, 0) &&
                  rig.showsText(124, 129, " +600 points!", 15, 0) &&
                  rig.showsText(124, 139, " +42 energy!", 15, 0);
  });
  bonus.BrainGame3(points, energy, 6);
  EXPECT_EQ(points, 600);
  EXPECT_EQ(energy, 42);
  EXPECT_TRUE(resultShown);
  // The tests with misses and with Escape hear this tune once, so the second time is what a
  // finished game without a miss adds.
  EXPECT_EQ(TimesPlayed(notes(), kCorrect), 2);
  EXPECT_EQ(TimesPlayed(notes(), kHClick), 8) << "a click for every pair";
  EXPECT_EQ(TimesPlayed(notes(), kWrong), 0);
  // Every key of the play beeps for 50 ms.
  const auto& log = rig.base.machine.toneLog();
  int beeps = 0;
  // A beep is an entry of 2040 Hz followed by one of 0 Hz that ends it. The loop stops one entry
  // early because it reads the next one for the length.
  for (size_t i = 0; i + 1 < log.size(); ++i) {
    if (log[i].hertz != 2040) continue;
    ++beeps;
    EXPECT_EQ(log[i + 1].hertz, 0u);
    EXPECT_NEAR(static_cast<double>(log[i + 1].atMicros - log[i].atMicros), 50'000.0, 100.0);
  }
  // Only the keys of play are counted, so the two keys that end the instructions and the preview
  // must not beep.
  EXPECT_EQ(beeps, static_cast<int>(keys.size()));
  EXPECT_EQ(rig.pixel(CellX(1), CellY(1)), GuiRig::pattern(CellX(1), CellY(1)))
      << "the window is closed";
}

// The first two spaces pick cell 1 twice, which is one miss. The third opens cell 1 again and the
// path to cell 2 completes a wrong pair, the second miss. All pairs are then found from cell 2 on.
TEST_F(HiddenImagesTest, ASameCellTwiceAndAWrongPairAreMissesAndCoveredAgain) {
  // Cell 1 picked twice, then cell 1 with cell 2.
  const uint64_t end = pressFromStart(
      "  "
      " " +
      CursorPath(1, 2) + PairsFrom(2, 1));
  std::vector<uint8_t> cellOne;  // the colours cell 1 shows, one after another
  bool resultShown = false;
  WatchUntil(rig, kPlayFrom, [&] {
    const uint8_t now = rig.pixel(CellX(1), CellY(1));
    // Only changes are kept. The point is clear of the cursor's rings, so blinking adds no entries
    // and the list shows just the covering and uncovering.
    if (cellOne.empty() || cellOne.back() != now) cellOne.push_back(now);
    if (rig.now() < end || rig.pixel(280, 220) != 0) return false;
    resultShown = rig.showsText(124, 109, " 2 mistake(s).", 15, 0) &&
                  rig.showsText(124, 129, " +440 points!", 15, 0) &&
                  rig.showsText(124, 139, " +36 energy!", 15, 0);
    return true;
  });
  bonus.BrainGame3(points, energy, 6);
  // Each miss takes 40 from 300 points and 1 from 14 energy before the factors: 220 * 2 = 440 and
  // 12 * 3 = 36.
  EXPECT_EQ(points, (300 - 2 * 40) * 2);
  EXPECT_EQ(energy, (14 - 2) * 3);
  EXPECT_TRUE(resultShown);
  EXPECT_EQ(TimesPlayed(notes(), kWrong), 2);
  EXPECT_EQ(TimesPlayed(notes(), kCorrect), 1);
  const uint8_t cover = CardColour(0), picture = CardColour(1);
  ASSERT_GE(cellOne.size(), 6u);
  // Later entries are left out, since the result window goes on to change the same point.
  EXPECT_EQ(std::vector<uint8_t>(cellOne.begin(), cellOne.begin() + 6),
            (std::vector<uint8_t>{cover, picture, cover, picture, cover, picture}))
      << "shown by the same cell twice, covered, shown with cell 2, covered, found";
}

// After the pair 1 and 9, the extra space falls on the found cell 9. Later cell 3 is open when
// cell 1 is picked, and cell 11 must still complete the pair. Had either space counted as a pick,
// the following picks would be out of step and cost misses.
TEST_F(HiddenImagesTest, MatchedCellsCannotBePicked) {
  // The space bar on a found cell only asks again: on cell 9 for a first
  // pick, and on cell 1 for a second pick.
  pressFromStart(CursorPath(1, 1) + CursorPath(1, 9) + " " + CursorPath(9, 2) + CursorPath(2, 10) +
                 CursorPath(10, 3) + CursorPath(3, 1) + CursorPath(1, 11) + PairsFrom(11, 4));
  bonus.BrainGame3(points, energy, 13);
  EXPECT_EQ(points, 800) << "no miss";
  EXPECT_EQ(energy, 42);
}

TEST_F(HiddenImagesTest, EscapeInEitherPickEndsTheGameWithoutPayment) {
  // The first keys move the cursor and leave before any pick. The second pick cell 2, move down
  // twice and leave with that card still open.
  for (const std::string& keys : {std::string("6\x1b"), CursorPath(1, 2) + "22\x1b"}) {
    // A fresh rig for each round keeps the tone log and the clock apart, so the tune count covers
    // one game.
    PanelRig r{directory.path()};
    r.base.machine.setTimeLimit(600'000'000);
    ScriptedRandom deal{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    HiddenImagesGame g{r.gui,        r.base.machine, r.base.graph, r.base.kit,
                       r.base.muzix, r.base.keys,    r.base.font,  deal};
    r.base.paintPattern();
    platform::HeadlessMachine& machine = r.base.machine;
    PressKeys(machine, kInstructionsKey, " ", 0);
    PressKeys(machine, kPreviewKey, " ", 0);
    const uint64_t end = PressKeys(machine, kPlayFrom, keys, kKeyGap);
    bool resultShown = false;
    WatchUntil(
        r, end,
        [&] {
          if (r.pixel(280, 220) != 0) return false;
          resultShown = r.showsText(124, 109, " ESC key pressed!", 15, 0) &&
                        r.showsText(124, 129, " +0 points!", 15, 0) &&
                        r.showsText(124, 139, " +0 energy!", 15, 0);
          return true;
        },
        5000);
    // Set again for each round, so that the zeros checked below must come from this game.
    points = 320;
    energy = 5;
    g.BrainGame3(points, energy, 23);
    EXPECT_EQ(points, 0) << keys;
    EXPECT_EQ(energy, 0) << keys;
    EXPECT_TRUE(resultShown) << keys;
    EXPECT_EQ(TimesPlayed(NotesHeard(machine), kCorrect), 1) << keys;
  }
}

// Left and up from cell 1 go nowhere, then two steps down lead over 5 to 9, the match. Right to
// 10, H and the up arrow reach 2, k and M step to 1 and back, and Enter picks 2. P and p lead over
// 6 to 10. A wrap at the edge or a letter read wrongly would open another card and cost a miss.
TEST_F(HiddenImagesTest, ArrowsAndTheirLettersMoveTheCursorToo) {
  // Cell 1, then to 9 by arrows bumping into the corner first; to 2 by an
  // arrow and letters; to 10 by letters; Enter picks.
  pressFromStart(
      " <^vv\r"
      ">H^kM\r"
      "Pp\r" +
      PairsFrom(10, 3));
  bonus.BrainGame3(points, energy, 20);
  EXPECT_EQ(points, 800) << "no miss";
}

TEST_F(HiddenImagesTest, TheCursorBlinksByExclusiveOrOnTheCell) {
  rig.base.muzix.SoundToggle = SOff;
  std::vector<std::pair<uint64_t, uint8_t>> corner;  // changes of the outer ring's corner
  bool ringsSeen = false;
  WatchUntil(rig, kPlayFrom, [&] {
    const uint8_t now = rig.pixel(127, 106);
    if (corner.empty() || corner.back().second != now) corner.emplace_back(rig.now(), now);
    // The cursor is three nested rings one pixel wide, the outer one from 127,106 to 159,130 and
    // the inner one from 129,108 to 157,128. The first list samples all three; the second lies
    // just outside and just inside them. Checked once, at the first look that finds the rings
    // drawn.
    if (now == (CardColour(0) ^ 8) && !ringsSeen) {
      ringsSeen = true;
      for (const auto& [x, y] : {std::pair{128, 107},
                                 {129, 108},
                                 {159, 130},
                                 {158, 129},
                                 {157, 128},
                                 {127, 130},
                                 {159, 106}}) {
        EXPECT_EQ(rig.pixel(x, y), CardColour(0) ^ 8) << x << "," << y;
      }
      for (const auto& [x, y] : {std::pair{126, 106}, {130, 109}, {160, 131}, {156, 127}}) {
        EXPECT_EQ(rig.pixel(x, y), CardColour(0)) << x << "," << y;
      }
    }
    return corner.size() == 6;
  });
  PressKeys(rig.base.machine, kInstructionsKey, " ", 0);
  PressKeys(rig.base.machine, kPreviewKey, " ", 0);
  // Escape comes 1.5 s after the watch begins, which must be long enough for six colours to be
  // recorded.
  PressKeys(rig.base.machine, 3 * kSecond, "\x1b", 0);
  bonus.BrainGame3(points, energy, 6);
  EXPECT_TRUE(ringsSeen);
  for (const auto& t : rig.base.machine.toneLog()) EXPECT_EQ(t.hertz, 0u) << "silent";
  ASSERT_EQ(corner.size(), 6u);
  // The first entry is only the colour found at the first look, not the time of a change, so the
  // intervals are measured from the second entry on. Each lasts three ticks.
  for (size_t i = 1; i + 1 < corner.size(); ++i) {
    EXPECT_EQ(corner[i].second ^ corner[i - 1].second, 8);
    EXPECT_NEAR(static_cast<double>(corner[i + 1].first - corner[i].first),
                3.0 * testsupport::kTick, 1100.0);
  }
}

TEST_F(HiddenImagesTest, KeysShortenTheInstructionsAndThePreview) {
  bool instructionsShown = false;
  std::vector<std::pair<uint64_t, uint8_t>> cellOne;  // changes of cell 1
  WatchUntil(rig, kSecond / 4, [&] {
    // Looked for until seen once, because the preview then draws over the text.
    if (!instructionsShown) {
      instructionsShown = rig.showsText(124, 111, " You will be given ", 15, 0) &&
                          rig.showsText(124, 161, " Use CURSOR (arrow)", 15, 0) &&
                          rig.showsText(124, 171, " and <SPACE BAR>.", 15, 0) &&
                          rig.showsText(124, 191, " Press a key when", 14, 0) &&
                          rig.showsText(124, 201, " when ready...!", 14, 0);
    }
    const uint8_t now = rig.pixel(CellX(1), CellY(1));
    if (cellOne.empty() || cellOne.back().second != now) cellOne.emplace_back(rig.now(), now);
    return cellOne.size() == 3;
  });
  PressKeys(rig.base.machine, kInstructionsKey, " ", 0);
  PressKeys(rig.base.machine, kPreviewKey, " ", 0);
  PressKeys(rig.base.machine, kPlayFrom, "\x1b", 0);
  bonus.BrainGame3(points, energy, 6);
  EXPECT_TRUE(instructionsShown);
  ASSERT_EQ(cellOne.size(), 3u);
  EXPECT_EQ(cellOne[1].second, CardColour(1)) << "the preview";
  // The tolerance of one tick around one tick allows the change anywhere from the key press to two
  // ticks after it.
  EXPECT_NEAR(static_cast<double>(cellOne[1].first), kInstructionsKey + testsupport::kTick,
              testsupport::kTick);
  EXPECT_EQ(cellOne[2].second, CardColour(0)) << "covered for play";
  EXPECT_NEAR(static_cast<double>(cellOne[2].first), kPreviewKey + testsupport::kTick,
              testsupport::kTick);
}

TEST_F(HiddenImagesTest, TheCellsLieInAGridOfFortyByThirtyPixels) {
  bool looked = false;
  // Three ticks after the first key the preview is up, with all cards face up, and the second key
  // has not yet come. The opposite corners of each cell are checked, so cells of 40 by 30 pixels
  // must adjoin without gaps.
  WatchUntil(rig, kInstructionsKey + 3 * testsupport::kTick, [&] {
    looked = true;
    for (int cell = 1; cell <= 16; ++cell) {
      const int left = 124 + 40 * ((cell - 1) % 4), top = 103 + 30 * ((cell - 1) / 4);
      const uint8_t picture = CardColour((cell - 1) % 8 + 1);
      EXPECT_EQ(rig.pixel(left, top), picture) << cell;
      EXPECT_EQ(rig.pixel(left + 39, top + 29), picture) << cell;
    }
    EXPECT_NE(rig.pixel(123, 118), CardColour(1)) << "nothing left of cell 1";
    EXPECT_NE(rig.pixel(284, 118), CardColour(4)) << "nothing right of cell 4";
    EXPECT_NE(rig.pixel(144, 102), CardColour(1)) << "nothing above cell 1";
    return true;
  });
  PressKeys(rig.base.machine, kInstructionsKey, " ", 0);
  PressKeys(rig.base.machine, kPreviewKey, " ", 0);
  PressKeys(rig.base.machine, kPlayFrom, "\x1b", 0);
  bonus.BrainGame3(points, energy, 6);
  // Without this the test would pass if the watcher had never run.
  EXPECT_TRUE(looked);
}

// Without keys the instructions stay 300 ticks and the preview by the level.
struct PreviewCase {
  int16_t level;
  int previewTicks;
};
struct PreviewTest : HiddenImagesTest, ::testing::WithParamInterface<PreviewCase> {};

// No key is pressed before Escape, so cell 1 shows three colours in turn: instructions, preview,
// cover. The first change dates the end of the instructions and the distance to the second gives
// the length of the preview, each within a tick and one look of 5 ms.
TEST_P(PreviewTest, ThePreviewIsLongerBeforeLevelEleven) {
  rig.base.muzix.SoundToggle = SOff;
  std::vector<std::pair<uint64_t, uint8_t>> cellOne;
  WatchUntil(
      rig, 0,
      [&] {
        const uint8_t now = rig.pixel(CellX(1), CellY(1));
        if (cellOne.empty() || cellOne.back().second != now) cellOne.emplace_back(rig.now(), now);
        return cellOne.size() == 3;
      },
      5000);
  // Escape must come after both waits, or it would cut them short. At the PC's 18.2 ticks a
  // second, 300 + 100 ticks take about 22 s.
  PressKeys(rig.base.machine, 30 * kSecond, "\x1b", 0);
  bonus.BrainGame3(points, energy, GetParam().level);
  ASSERT_EQ(cellOne.size(), 3u);
  EXPECT_NEAR(static_cast<double>(cellOne[1].first), 300.0 * testsupport::kTick,
              testsupport::kTick + 5000.0);
  EXPECT_NEAR(static_cast<double>(cellOne[2].first - cellOne[1].first),
              GetParam().previewTicks * testsupport::kTick, testsupport::kTick + 5000.0);
}

// Levels 10 and 11 stand on either side of the change from 100 to 80 ticks.
INSTANTIATE_TEST_SUITE_P(ByLevel, PreviewTest,
                         ::testing::Values(PreviewCase{6, 100}, PreviewCase{10, 100},
                                           PreviewCase{11, 80}, PreviewCase{13, 80},
                                           PreviewCase{23, 80}));

TEST(BonusGalleryTest, WritesItsPictures) {
  testsupport::TestDirectory dir;
  ASSERT_TRUE(WriteBonusGallery(dir.path() / "gallery"));
  for (const char* name :
       {"sequence_game.png", "hidden_images_preview.png", "hidden_images_play.png"}) {
    // file_size throws when a file is missing, which fails the test just as an empty file does.
    EXPECT_GT(std::filesystem::file_size(dir.path() / "gallery" / name), 0u) << name;
  }
}

}  // namespace
}  // namespace game::test
