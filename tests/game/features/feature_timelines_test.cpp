/*
 * Holds whole scenes of the bombs, the warps and the three bonus games against tables of expected
 * events. A test sets the state and queues the keys, calls record(), runs the feature, and then
 * follows() compares what happened with rows of tones, waits, texts, windows and pictures. The
 * flags given to follows() choose the kinds of event that take part. Rows nest, so small builders
 * such as Charge or lit stand for a whole gesture, and Anything() bridges stretches whose exact
 * course is left open, such as a wait for a key.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/well/well.h"
#include "tests/game/features/bonus_rig.h"
#include "tests/game/features/features_rig.h"
#include "tests/support/pc_keys.h"

// What a player sees and hears of the bombs, the warps and the bonus games,
// in order and in time, each held against its table.
namespace game::test {
namespace {

using namespace timeline;

// The game at level 3 in a well of 17 columns, a vertical bar of four
// falling in column 8 from row 10, its cells numbered 2.
struct FeatureTimeline : TimelineTest<FeaturesRig> {
  void SetUp() override {
    TimelineTest::SetUp();
    s.ZGame.TLine = 10;
    rig.panel.LineStat.Curr = 10;
    s.ZShape = 1;
    s.Phase = 1;
    s.ZX = 7;
    s.ZY = 10;
    s.CurrBlkData.fill(2);
    // Enters the piece in the well, after the position, shape, phase and cell numbers it is built
    // from have been set. The bar then fills rows 10 to 13 of column 8, which the match bomb's
    // table relies on.
    ZorvantShape(s, rig.well, s.ZX, s.ZY, s.ZShape, s.Phase, s.CurrBlkData);
  }
};

// --- Bombs

// The robot's charge: n growing rectangles d ms apart, each with its hiss,
// the charge pose and its rising triple tone up to `to`, the rectangles
// taken away again 5 ms apart, and the pose after a bomb.
Rows Charge(int n, int d, uint32_t to) {
  // For Charge(29, 9, 8000) the rectangles take 29 * 9 = 261 ms, the tones 5001 steps of 1 ms with
  // both ends counted, and the clearing 5 * 29 = 145 ms.
  Rows rows;
  for (int i = 1; i <= n; ++i) rows += {Effect(i * i), Millis(d)};
  rows += Pose(5);
  for (uint32_t f = 3000; f <= to; ++f)
    rows += {Tone(f), Tone(f + 1000), Millis(1), Tone(f + 3500)};
  // The last tone of the triple has no wait of its own: the next step replaces it at once, and
  // after the final step this silence does.
  return {rows, Silence(), Millis(5 * n), Pose(6)};
}

TEST_F(FeatureTimeline, TheRegularBombAimsThenBlowsTheRowAway) {
  s.ZGame.RBomb = 1;
  // Two seconds ahead, so that the key arrives while the bomb is being aimed; it is read in the
  // table after the stretch left open.
  rig.base.machine.pressKey(rig.now() + 2'000'000, testsupport::keys::Enter);
  record();
  rig.base.game.bombs.FireWipeBomb();
  // Enter is both the aim and the shot, so the window must close before the first talk. The count
  // of 0 is written between the two score rows, once the row is gone.
  EXPECT_TRUE(follows(kSounds | kKeys | kTexts | kSprites | kScreens,
                      {
                          PlainWindowOpens(345, 134, 435, 204),  // beside the robot
                          Anything(),                            // the aiming bar and its keys
                          KeyRead('\r', 0x1C),
                          KeysCleared(),
                          WindowCloses(345, 134, 435, 204),
                          Talk(1),
                          Pose(6),
                          DestroyY(s.GameIconX),
                          WipeY(s.GameIconX, 23, "BOOM!"),
                          Score(495),
                          Text(587, 289, 14, "0"),
                          Score(440),
                          Talk(1),
                      }));
}

TEST_F(FeatureTimeline, TheSuperBombChargesZapsAndPushesTheTargetBack) {
  s.ZGame.SBomb = 1;
  record();
  rig.base.game.bombs.FireSuperBomb();
  // Tiles are not among the chosen kinds, so the table follows sounds, keys, texts and sprites
  // without listing the cells that the blast changes.
  EXPECT_TRUE(follows(kSounds | kKeys | kTexts | kSprites,
                      {
                          Talk(5),
                          Charge(29, 9, 8000),
                          ZapScr(s.GameIconX),
                          Millis(90),  // the blast, silent when every draw is 0
                          Talk(2),
                          KeysCleared(),
                          Muz(11, 1, true),
                          Muz(10, 1, false),
                          Ticks(5),
                          Text(587, 315, 14, "0"),
                          Score(281),
                          MAdd(10, 2),
                          RowsToGo(12),
                          Score(281),
                          Ticks(1),
                      }));
}

TEST_F(FeatureTimeline, TheMatchBombBlinksThePieceAndDestroysItsNumbers) {
  s.ZGame.MBomb = 1;
  Rows chirp;
  // Both ends count: 101 tones of 6 ms, 606 ms in all.
  for (uint32_t f = 1970; f <= 2070; ++f) chirp += {Tone(f), Millis(6)};
  Rows destroyed;
  // The four cells of the bar, top to bottom, each turned to block 13 and given 30 + 15 + 15 = 60
  // ms of sound and silence.
  for (int y = 10; y <= 13; ++y) {
    destroyed +=
        {Block(13, 8, y), Tone(5000), Millis(30), Tone(2500), Millis(15), Silence(), Millis(15)};
  }
  record();
  // Here the tiles are compared as well, since the blinking and the destruction show only in the
  // blocks drawn. The twelve blinks take 12 * 57 = 684 ms before the piece turns to block 13.
  rig.base.game.bombs.MatchBomb();
  EXPECT_TRUE(
      follows(kSounds | kKeys | kTexts | kSprites | kTiles,
              {
                  Talk(3), Charge(23, 10, 6000), Pose(6), Repeat(12, {Block(2, 8, 10), Millis(57)}),
                  Block(13, 8, 10), chirp, destroyed, Millis(4 * 15),
                  Repeat(3, Pose(6)),  // the other cells, emptied already
                  KeysCleared(), Talk(2), Text(587, 302, 14, "0"),
                  Score(298),  // 15 and 10 for a wide well, 177
              }));
}

// --- Warps

TEST_F(FeatureTimeline, AWarpIsOfferedWithItsBannerAndPaysWhatItSays) {
  struct Case {
    int32_t level;
    int16_t warp;
    int downs;    // in the menu: 0 stays, 1 warps
    bool clicks;  // the first choice was not the one highlighted last
    const char* banner;
    const char* offer;
    const char* paid;
    int32_t score;
  };
  // The scores are 500 plus the sum on the banner: 533, 3833 and 1055. The second case moves the
  // highlight down once, the others confirm the first line.
  const Case cases[] = {
      {1, 1, 0, true, "ZORVANT 1X", "Warp to LEVEL 2!", "33 POINTS!", 533},
      {4, 2, 1, false, "ZORVANT 2X", "Warp to LEVEL 12!", "3333 POINTS!", 3833},
      {4, -998, 0, true, "ZORVANT 3X", "Warp to WORLD-2!", "555 POINTS!", 1055},
  };
  for (const Case& c : cases) {
    s.ZGame.GLevel = c.level;
    s.Warp = c.warp;
    // Set anew in each round, since the payment of the round before is still in the score.
    s.ZGame.TScore = 500;
    if (c.downs) rig.base.machine.typeWhenWaiting({0x50, true});
    rig.base.machine.typeTextWhenWaiting("\r");
    record();
    rig.base.game.warps.GoWarp();
    Rows paid;
    // The sum is flashed before the score is drawn, so the player reads the reason first. Rows
    // left empty would ask for no payment at all.
    if (c.level != 1 || !c.downs) paid = {FlashD("BONUS", c.paid, 1200), Score(c.score)};
    EXPECT_TRUE(
        follows(kSounds | kKeys | kTexts | kScreens,
                {
                    Repeat(3, CEG()),
                    FlashD(c.banner, "WARP!", 2000),
                    Menu(210, 120, 300, "Do you want to WARP?", {"No, continue here.", c.offer},
                         std::vector<int>(c.downs, 1), c.clicks),
                    paid,
                }))
        << c.banner;
  }
}

// --- The bonus games

const Rows wrong2{Muz(1, 2, false), Muz(2, 2, false)};
// The notes are numbered seven to an octave with C1 as 1, so these are C4, E4, G4 and C5, and the
// two of wrong2 are C1 and D1.
const Rows correct1{Muz(22, 1, false), Muz(24, 1, false), Muz(26, 1, false), Muz(29, 3, false)};

TEST_F(FeatureTimeline, TheArithmeticGameCountsDownTwelveTimesAndPaysForSpeed) {
  // Scan codes of the digit row lie one above the digit: 9 has 0x0A and 5 has 0x06.
  constexpr uint8_t kNine = 0x0A, kFive = 0x06;
  // Common to the three cases. The keys are cleared as its last step, so only a key struck during
  // the countdown counts.
  const Rows opening{
      CaptionWindowOpens(25, 90, 300, 132, "BONUS"),
      Repeat(2, {Text(30, 95, 14, "    \xAF ZORVANT BONUS CHANCE \xAE"), Ticks(5 + 2)}),
      Text(30, 95, 14, " QUICK!  WHAT'S THE VALUE OF \"?\""),
      HClick(),
      HClick(),
      Text(30, 105, 14, " 0 + 3 + ? = 12"),  // every draw 0: 9 is missing
      KeysCleared(),
  };
  // Count 12 sounds note 37 and count 1 note 26, falling by one note a count. With the ten ticks
  // between, the full countdown takes 12 * 11 = 132 ticks.
  const auto count = [](int c) { return Rows{Tone(NoteHertz(c + 25)), Ticks(1), Silence()}; };
  Rows allCounts;
  for (int c = 12; c >= 1; --c) allCounts += {count(c), Ticks(10)};
  // The dark text goes first, one pixel right and down, so that the bright one on top of it gets a
  // shadow.
  const Rows result{CentredText(163, 121, 8, "BONUS"), CentredText(162, 120, 15, "BONUS")};
  struct Case {
    const char* what;
    std::optional<uint8_t> key;
    Rows play;
    int16_t points, energy;
  };
  // The key falls in the wait after the first tone, which is already paid as the second count: 11
  // energy and 12 * 11 + 4 * (5 - 2) = 144 points. A wrong key leaves out the remaining counts but
  // gets the same text and tune as no key.
  const Case cases[] = {
      {"no answer",
       std::nullopt,
       {allCounts, result, Text(30, 95, 14, " INCORRECT."), wrong2},
       0,
       0},
      {"a wrong digit",
       kFive,
       {count(12), Anything(), KeyRead('5', kFive), KeysCleared(), result,
        Text(30, 95, 14, " INCORRECT."), wrong2},
       0,
       0},
      {"the right digit in the second count",
       kNine,
       {count(12), Anything(), KeyRead('9', kNine), KeysCleared(), EDC(), result,
        Text(30, 95, 14, " 144 BONUS!"), Text(30, 105, 14, " 11 ENERGY!"), correct1},
       144,
       11},
  };
  for (const Case& c : cases) {
    // Into the first count's wait.
    if (c.key) rig.base.machine.pressKey(rig.now() + 3'300'000, {*c.key, false});
    // Reset for each case, so that a 0 from the case before cannot pass for a result of this one.
    int16_t points = -1, energy = -1;
    record();
    rig.base.game.arithmetic.BrainGame1(points, energy, 5);
    EXPECT_TRUE(
        follows(kSounds | kKeys | kTexts | kScreens,
                {opening, c.play, Ticks(30), WindowCloses(25, 90, 300, 132), KeysCleared()}))
        << c.what;
    EXPECT_EQ(points, c.points) << c.what;
    EXPECT_EQ(energy, c.energy) << c.what;
  }
}

TEST_F(FeatureTimeline, TheSequenceGameShowsEachKeyForItsLevelsTime) {
  ASSERT_TRUE(WriteBonusPictures(directory.path()));
  // Every draw 0: the sequence is key 1 over and over.
  const auto key = [](int k, int frame) {
    // Key 1 stands at x 125 and key 5 at 125 + 40 * 4 = 285. Frame 0 is the lit key, frame 1 the
    // key at rest.
    return Frame("BG2.ZIM", frame, 125 + 40 * (k - 1), 154);
  };
  const auto lit = [&](int k, int hold) {
    // While the sequence is shown a key holds for hold ticks after its note; when the player
    // repeats it, hold is 0 and only the note keeps it lit. The tick after it goes dark separates
    // two showings of one key.
    return Rows{key(k, 0), Muz(32 + k, 2, false), Ticks(hold), key(k, 1), Ticks(1)};
  };
  Rows plain;
  for (int k = 1; k <= 5; ++k) plain += {key(k, 1), Ticks(1)};
  struct Case {
    int32_t level;  // the level being entered
    int8_t argument;
    const char* typed;
    Rows play;
    const char *points, *energy;
  };
  // Level 3 shows four keys for 7 ticks each, level 16 six keys for 6 ticks. In the second case a
  // single wrong key ends the answering: the low tune plays twice, the key that was due lights up,
  // and the smaller reward is still paid with the same closing tune.
  const Case cases[] = {
      {3,
       4,
       "1111",
       {Repeat(4, lit(1, 7)), KeysCleared(), Repeat(4, {KeyRead('1', 0x02), lit(1, 0)}), EDC(),
        Ticks(10)},
       " 320 BONUS!",
       " 16 ENERGY!"},
      {16,
       16,
       "2",
       {Repeat(6, lit(1, 6)), KeysCleared(), KeyRead('2', 0x03), wrong2, wrong2, lit(1, 0)},
       " 36 BONUS!",
       " 19 ENERGY!"},
  };
  for (const Case& c : cases) {
    s.ZGame.GLevel = c.level;
    rig.base.machine.typeTextWhenWaiting(c.typed);
    // The game takes the points in and out: 320 goes in, and the faultless round pays 320. The
    // second round must start from it again, after the first has written its own result.
    int16_t points = 320, energy = 0;
    record();
    rig.base.game.sequenceGame.BrainGame2(points, energy, c.argument);
    EXPECT_TRUE(
        follows(kSounds | kKeys | kTexts | kScreens | kPictures,
                {
                    CaptionWindowOpens(120, 100, 330, 203, "BONUS"),
                    Repeat(3, {Text(125, 105, 14, "> ZORVANT BONUS CHANCE <"), Ticks(4 + 2)}),
                    Text(129, 110, 14, "Use the number keys 1..5"),
                    Text(129, 120, 14, " on top of your keyboard."),
                    Text(129, 130, 14, "Memorize the sequences"),
                    Text(129, 140, 14, " and follow:"),
                    plain,
                    Ticks(25),
                    KeysCleared(),
                    c.play,
                    Text(125, 110, 14, c.points),
                    Text(125, 120, 14, c.energy),
                    correct1,
                    Ticks(50),
                    WindowCloses(120, 100, 330, 203),
                    KeysCleared(),
                }))
        << "level " << c.level;
  }
}

TEST_F(FeatureTimeline, TheHiddenImagesGameShowsThePairsThenCoversThemAgain) {
  ASSERT_TRUE(WriteBonusPictures(directory.path()));
  // Pictures 1..8 dealt to cells 1..8 and again to cells 9..16.
  testsupport::ScriptedRandom deal =
      testsupport::ScriptedRandom::Then({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 0);
  // Sixteen draws deal the sixteen cells, and the draws after those give 0. It has to be in place
  // before the game starts, as the dealing happens inside the call.
  rig.base.draws.source = &deal;
  // Past the study: cell 1, right to cell 2, a miss; then Escape.
  PressKeys(rig.base.machine, rig.now() + 30'000'000, " 6 \x1b", 1'000'000);
  const auto cell = [](int n, int frame) {
    // Four cells to a row, 40 pixels apart, with rows 30 apart: cell 6 lies at 163, 133 and cell
    // 16 at 243, 193.
    return Frame("BG3.ZIM", frame, 123 + 40 * ((n - 1) % 4), 103 + 30 * ((n - 1) / 4));
  };
  Rows covered, uncovered;
  // Frame 0 is the cover and frame P picture P. The remainder brings the second half round again,
  // so cell 9 shows picture 1 like cell 1.
  for (int n = 1; n <= 16; ++n) covered += cell(n, 0), uncovered += cell(n, (n - 1) % 8 + 1);
  const auto choose = [](uint8_t character, uint8_t scan) {
    // The tone comes before the key is read, as the game beeps on noticing a key and fetches it
    // afterwards. The same rows serve for a move, a pick and Escape.
    return Rows{Anything(),  // the cursor blinks until the key
                Tone(2040), Millis(50), Silence(), KeyRead(character, scan)};
  };
  int16_t points = -1, energy = -1;
  record();
  // No key comes during the instructions or the study, so both run their full 300 and 100 ticks,
  // about 22 seconds. The first press at 30 seconds therefore meets the covered board, and the
  // others follow a second apart.
  rig.base.game.hiddenImages.BrainGame3(points, energy, 6);
  EXPECT_TRUE(
      follows(kSounds | kKeys | kTexts | kScreens | kPictures,
              {
                  PlainWindowOpens(120, 100, 287, 227),
                  Lines(124, 111, 15,
                        {" You will be given ", " a few seconds to  ", " study the hidden  ",
                         " images.           ", "", " Use CURSOR (arrow)", " and <SPACE BAR>."}),
                  Lines(124, 181, 14, {"", " Press a key when", " when ready...!"}),
                  KeysCleared(),
                  Ticks(300),
                  KeysCleared(),
                  covered,
                  uncovered,
                  Ticks(100),  // the study of a level up to 10
                  covered,
                  KeysCleared(),
                  covered,
                  choose(' ', 0x39),
                  cell(1, 1),
                  SClick(7000),
                  choose('6', 0x07),
                  choose(' ', 0x39),
                  cell(2, 2),
                  SClick(7000),
                  wrong2,
                  cell(1, 0),
                  SClick(4000),
                  cell(2, 0),
                  SClick(4000),
                  choose(27, 0x01),
                  correct1,
                  Ticks(3 + 5),
                  Lines(124, 109, 15, {" ESC key pressed!", "", " +0 points!", " +0 energy!"}),
                  Ticks(120),
                  WindowCloses(120, 100, 287, 227),
              }));
  // Leaving with Escape before a pair is found pays nothing, yet both values are written: they
  // went in as -1.
  EXPECT_EQ(points, 0);
  EXPECT_EQ(energy, 0);
}

}  // namespace
}  // namespace game::test
