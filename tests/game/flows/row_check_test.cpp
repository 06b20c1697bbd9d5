/*
 * Checks how full rows are scored, animated, removed and rewarded. The first tests call the plain
 * rules with numbers. The later ones run the row check on a simulated screen of play and compare
 * board, score, pixels, tones and elapsed time. They lay the rows first, then take the expected
 * board and the tone mark, and run the check last, because it changes the board in place. What
 * shows only while it runs is caught by samplers that look at the screen at fixed intervals. The
 * count of three-row clears lives on between checks, so several clears in one test depend on their
 * order.
 */
#include "game/flows/row_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "game/features/robot.h"
#include "game/sound/muzix.h"
#include "game/well/well.h"
#include "tests/game/flows/play_rig.h"
#include "tests/support/test_directory.h"

namespace game::test {
namespace {

// --- The rules without a screen

TEST(RowRules, PointsByPlaceInTheListOfFullRows) {
  // Places count from 1, and the value stops rising at the fifth: 5 and 9 both give 122.
  const std::vector<int16_t> points{RowPoints(1), RowPoints(2), RowPoints(3),
                                    RowPoints(4), RowPoints(5), RowPoints(9)};
  EXPECT_EQ(points, (std::vector<int16_t>{33, 55, 77, 111, 122, 122}));
}

// From three rows on the points passed in do not appear in the text: 77 and 122 both become #Z,
// the marker WipeY shows as the blinking banner. Zero points still get a text, which rows cleared
// after a match bomb need.
TEST(RowRules, OneOrTwoRowsShowTheirPointsMoreShowTheBanner) {
  EXPECT_EQ(RowText(1, 33), "33 (ZX)");
  EXPECT_EQ(RowText(2, 55), "55 (ZX)");
  EXPECT_EQ(RowText(2, 0), "0 (ZX)");
  EXPECT_EQ(RowText(3, 77), "#Z");
  EXPECT_EQ(RowText(5, 122), "#Z");
  EXPECT_EQ(Banner(), "\xAF ZORVANT! \xAE");
  // Each hex escape is one byte, so two of them, two spaces and the eight characters of the word
  // make 12.
  EXPECT_EQ(Banner().size(), 12u);
}

TEST(RowRules, TheBonusStepByRowCount) {
  EXPECT_EQ(ExtraPointsFor(1), 0);
  EXPECT_EQ(ExtraPointsFor(2), 30);
  EXPECT_EQ(ExtraPointsFor(3), 0);
  // The brain game: every four-row clear, every other three-row clear.
  EXPECT_TRUE(BrainGameDue(4, 1));
  // The second argument is the count before this clear is added. An even count is due and an odd
  // one is not, so the first three-row clear, at count 0, brings the game.
  EXPECT_TRUE(BrainGameDue(3, 0));
  EXPECT_FALSE(BrainGameDue(3, 1));
  EXPECT_TRUE(BrainGameDue(3, 100));
  EXPECT_FALSE(BrainGameDue(2, 0));
  EXPECT_FALSE(BrainGameDue(5, 0));
}

// Going from 100 to 1 keeps even and odd alternating. Going to 0 would bring two brain games in a
// row. The reward is looked up with the count after the step: 100 goes to 1 and then to 2, and 2
// is a bank.
TEST(RowRules, TheCountOfThreeRowClearsWrapsPast100ToOne) {
  EXPECT_EQ(AdvanceTog(0), 1);
  EXPECT_EQ(AdvanceTog(99), 100);
  EXPECT_EQ(AdvanceTog(100), 1);
  // So after a clear at 100 the next one skips the brain game and grants a bank.
  EXPECT_FALSE(BrainGameDue(3, AdvanceTog(100)));
  EXPECT_EQ(ThreeRowReward(AdvanceTog(AdvanceTog(100)), true).line2, "+1 BANK!");
}

TEST(RowRules, ThreeRowRewardsCycleInARegularGameAndAreBanksInAShortOne) {
  const auto lines = [](bool regular) {
    std::vector<std::string> seen;
    // Starts at 1 because a clear advances the count before it looks up the reward. Six values
    // cover the cycle of three twice, so 4 must repeat 1.
    for (int32_t tog = 1; tog <= 6; ++tog) seen.emplace_back(ThreeRowReward(tog, regular).line2);
    return seen;
  };
  EXPECT_EQ(lines(true), (std::vector<std::string>{"+1 BOOSTER!", "+1 BANK!", "+1 R.BOMB!",
                                                   "+1 BOOSTER!", "+1 BANK!", "+1 R.BOMB!"}));
  EXPECT_EQ(lines(false), std::vector<std::string>(6, "+1 BANK!"));
  const ClearReward& booster = ThreeRowReward(1, true);
  EXPECT_EQ(booster.line1, "<BONUS>");
  EXPECT_EQ(booster.grants[0].update, &StatusPanel::UpdateBooster);
  EXPECT_EQ(booster.grants[0].n, 1);
  // A null update marks a grant slot that is not used.
  EXPECT_EQ(booster.grants[1].update, nullptr);
}

TEST(RowRules, FourRowRewards) {
  // In a regular game the second argument chooses between match bomb (1) and super bomb (0), and
  // the third is the number of super bombs held. With 9 held a super bomb is still given. With 10
  // the choice falls back to the match bomb.
  const ClearReward& match = FourRowReward(true, 1, 0);
  EXPECT_EQ(match.line1, "+1 MATCH BOMB!");
  EXPECT_EQ(match.line2, "+1 BANK!");
  EXPECT_EQ(match.grants[0].update, &StatusPanel::UpdateMBomb);
  EXPECT_EQ(match.grants[1].update, &StatusPanel::UpdateBank);
  EXPECT_EQ(FourRowReward(true, 0, 10).line1, "+1 MATCH BOMB!") << "past 9 super bombs";
  const ClearReward& super = FourRowReward(true, 0, 9);
  EXPECT_EQ(super.line1, "+1 SUPER BOMB!");
  EXPECT_EQ(super.grants[0].update, &StatusPanel::UpdateSBomb);
  const ClearReward& shortGame = FourRowReward(false, 1, 0);
  EXPECT_EQ(shortGame.line2, "+2 BANK!");
  EXPECT_EQ(shortGame.grants[0].update, &StatusPanel::UpdateBank);
  EXPECT_EQ(shortGame.grants[0].n, 2);
  EXPECT_EQ(shortGame.grants[1].update, nullptr);
}

// --- The row check on the screen of play

constexpr uint8_t kWell = 9;  // a well of 10 columns
constexpr BlkNumType kRowBlock = 4;
// Phrases are written as the tone log holds them, with 0 for a silent speaker. The closing 0 makes
// a match require that the last note also stops.
const std::vector<uint32_t> kCeg2Phrase{NoteTable[Muzix::C5], NoteTable[Muzix::E5],
                                        NoteTable[Muzix::G5], 0};
const std::vector<uint32_t> kEdc{NoteTable[Muzix::E5], NoteTable[Muzix::D5], NoteTable[Muzix::C5],
                                 0};
// The brain game's " INCORRECT." when no key answers it.
const std::vector<uint32_t> kWrong2{NoteTable[Muzix::C1], 0, NoteTable[Muzix::D1], 0};

// A game in level 3 with 1000 points and 10 rows to go, the numbers the expectations below are
// reckoned from. The warp offers tested here belong to levels 1 and 4, so level 3 keeps them out
// of the scoring tests.
struct RowCheckTest : ::testing::Test {
  testsupport::TestDirectory directory;
  // Written by a member initializer, not in SetUp, because members are built in declaration order
  // and the rig below is built on this directory. SetUp can then only check the result.
  bool written = WriteFeatureFixtures(directory);
  PlayRig rig{directory.path()};
  GameState& s = rig.s;
  RowCheck& rows = rig.game.rowCheck;

  void SetUp() override {
    ASSERT_TRUE(written);
    rig.base.muzix.SoundToggle = SOff;
    s.ZGame.GLevel = 3;
    s.ZGame.TLine = 10;
    s.ZGame.TScore = 1000;
    // Comes after the counters are set, so that the panel's bar begins at the same 10. A test that
    // changes TLine later and looks at the bar has to set LineStat.Curr as well.
    rig.start(kWell);
    rig.base.graph.SetTextStyle(platform::bgi::DefaultFont, platform::bgi::HorizDir, 1);
  }
  // Full rows at `full`, a row with a gap at column 3 at each of `partial`,
  // and a block above all of them at the top of column 0.
  void lay(const std::vector<int16_t>& full, const std::vector<int16_t>& partial = {}) {
    for (int16_t y : full) rig.fillRow(y, kRowBlock);
    for (int16_t y : partial) rig.fillRow(y, 2, {3});
    PlotBlock(s, rig.well, 0, 10, 7);
  }
  // The well with the full rows gone and everything above them dropped.
  BoardType collapsed(const std::vector<int16_t>& full) {
    BoardType after;
    // Reads the live board, so it must be called after lay and before the check. With rows 21 and
    // 23 full, row 22 is copied to 23, 21 is skipped and row 20 goes to 22. The rows left over at
    // the top stay as a fresh BoardType has them.
    int16_t to = MaxIconY;
    for (int16_t y = MaxIconY; y >= 0; --y) {
      if (std::find(full.begin(), full.end(), y) != full.end()) continue;
      for (int x = 0; x <= s.GameIconX; ++x) after(x, to) = s.Board(x, y);
      --to;
    }
    return after;
  }
  // Hops of the robot while `run` runs: its picture turning to the pose in
  // the air.
  int hopsDuring(const std::function<void()>& run) {
    int hops = 0;
    bool inAir = false;
    const auto sampling = rig.sampleEvery(5'000, [&] {
      const bool air = rig.pixel(rig.robot.RX + 5, rig.robot.RY + 5) == RJ2;
      // Counts only the change from ground to air, so a hop seen in several samples counts once.
      hops += air && !inAir;
      inAir = air;
    });
    run();
    return hops;
  }
  // The band of well row y on screen, where WipeY writes.
  std::vector<uint8_t> band(int16_t y) {
    std::vector<uint8_t> pixels;
    for (int py = 13 + 13 * y; py < 21 + 13 * y; ++py) {
      for (int px = 11; px < 11 + 13 * (s.GameIconX + 1); ++px) pixels.push_back(rig.pixel(px, py));
    }
    return pixels;
  }
  // The band as it looks with `text` written alone, as WipeY places it.
  std::vector<uint8_t> bandWith(int16_t y, std::string_view text) {
    // Draws on a second rig, so the screen under test is not touched. The live width is copied
    // over because the text is centred on it.
    PlayRig reference{directory.path()};
    reference.s.GameIconX = s.GameIconX;
    reference.s.GameX2 = s.GameX2;
    reference.well.ToGameWin();
    platform::Graph& graph = reference.base.graph;
    graph.SetTextStyle(platform::bgi::DefaultFont, platform::bgi::HorizDir, 1);
    graph.SetTextJustify(platform::bgi::CenterText, platform::bgi::TopText);
    graph.SetColor(14);
    // These coordinates count from the game window, while the pixels read back below count from
    // the screen. With GameIconX at 9 the centre is 117 / 2 + 5 = 63.
    graph.OutTextXY(s.GameIconX * 13 / 2 + 5, 13 * y + 2, text);
    std::vector<uint8_t> pixels;
    for (int py = 13 + 13 * y; py < 21 + 13 * y; ++py) {
      for (int px = 11; px < 11 + 13 * (s.GameIconX + 1); ++px) {
        pixels.push_back(reference.pixel(px, py));
      }
    }
    return pixels;
  }
  // The first picture of each listed row's band that shows yellow, while
  // `run` runs.
  std::map<int16_t, std::vector<uint8_t>> textsDuring(const std::vector<int16_t>& watched,
                                                      const std::function<void()>& run) {
    std::map<int16_t, std::vector<uint8_t>> seen;
    const auto sampling = rig.sampleEvery(1'000, [&] {
      for (int16_t y : watched) {
        const std::vector<uint8_t> now = band(y);
        // Colour 14 is the yellow of the texts. Only the first picture is kept, so later blinking
        // or wiping does not replace it. A row that never shows yellow has no entry, and the at()
        // in the tests then throws.
        if (!seen.contains(y) && std::ranges::count(now, 14) > 0) seen[y] = now;
      }
    });
    run();
    return seen;
  }
};

// One clear and what it must leave behind. The two lists hold well rows, and the rest are
// differences from the state SetUp made or counts of phrases heard.
struct ClearCase {
  const char* name;
  std::vector<int16_t> full;
  std::vector<int16_t> partial;
  int32_t points;  // no answer in the brain game
  int ceg2Phrases;
  int edcs;
  int brainGames;
  int16_t bank, booster;
};

// Points go by a row's place among the full rows, so a partial row in between changes nothing:
// rows 21 and 23 bring 33 + 55, and 30 more for a clear of two. Clears of one or two rows play one
// E-D-C per row. From three on each banner's jingle holds the C-E-G phrase twice: three banners
// and the closing jingle give 2 * 4, while four and five rows have no closing jingle.
const ClearCase kClears[] = {
    {"NoRow", {}, {22, 23}, 0, 0, 0, 0, 0, 0},
    {"OneRow", {23}, {}, 33, 0, 1, 0, 0, 0},
    {"TwoRows", {22, 23}, {}, 33 + 55 + 30, 0, 2, 0, 0, 0},
    {"TwoRowsAroundAPartialOne", {21, 23}, {22}, 33 + 55 + 30, 0, 2, 0, 0, 0},
    // Three banners, each with the jingle, and the jingle after the removal.
    {"ThreeRows", {21, 22, 23}, {}, 33 + 55 + 77, 2 * 4, 0, 1, 0, 1},
    {"ThreeRowsBetweenPartialOnes", {19, 21, 23}, {20, 22}, 165, 2 * 4, 0, 1, 0, 1},
    {"FourRows", {20, 21, 22, 23}, {}, 33 + 55 + 77 + 111, 2 * 4, 0, 1, 1, 0},
    {"FiveRows", {19, 20, 21, 22, 23}, {}, 33 + 55 + 77 + 111 + 122, 2 * 5, 0, 0, 0, 0},
};

struct ClearTest : RowCheckTest, ::testing::WithParamInterface<ClearCase> {};

TEST_P(ClearTest, PointsJinglesHopsAndRewards) {
  const ClearCase& c = GetParam();
  rig.base.muzix.SoundToggle = SOn;
  lay(c.full, c.partial);
  const BoardType expected = collapsed(c.full);
  // Taken after the rows are laid, so that only tones of the check itself are counted.
  const size_t mark = rig.toneMark();

  const int hops = hopsDuring([&] { rows.CheckRow(); });

  const int n = static_cast<int>(c.full.size());
  EXPECT_EQ(s.ZGame.TScore, 1000 + c.points);
  EXPECT_EQ(s.ZGame.TLine, 10 - n);
  EXPECT_EQ(rig.panel.LineStat.Curr, 10 - n);
  // The robot hops once for each full row.
  EXPECT_EQ(hops, n);
  EXPECT_EQ(s.Board, expected);
  EXPECT_TRUE(rig.screenShowsBoard());
  const std::vector<uint32_t> tones = rig.tonesSince(mark);
  EXPECT_EQ(CountRuns(tones, kCeg2Phrase), c.ceg2Phrases);
  EXPECT_EQ(CountRuns(tones, kEdc), c.edcs);
  EXPECT_EQ(CountRuns(tones, kWrong2), c.brainGames);
  EXPECT_EQ(s.ZGame.Bank, c.bank);
  EXPECT_EQ(s.ZGame.Booster, c.booster);
  // A four-row clear may give either bomb, so only the sum is fixed.
  EXPECT_EQ(s.ZGame.MBomb + s.ZGame.SBomb, n == 4 ? 1 : 0);
  EXPECT_EQ(s.ZGame.RBomb, 0);
  EXPECT_FALSE(s.NextLevel);
}

INSTANTIATE_TEST_SUITE_P(Table, ClearTest, ::testing::ValuesIn(kClears),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(RowCheckTest, EachRowShowsItsPointsOrTheBanner) {
  lay({21, 23}, {22});
  const auto twoRows = textsDuring({21, 23}, [&] { rows.CheckRow(); });
  EXPECT_EQ(twoRows.at(21), bandWith(21, "33 (ZX)"));
  EXPECT_EQ(twoRows.at(23), bandWith(23, "55 (ZX)"));

  // The first clear has dropped its partial row onto row 23, so the new full rows go directly
  // above it.
  lay({20, 21, 22});
  const auto threeRows = textsDuring({20, 21, 22}, [&] { rows.CheckRow(); });
  for (int16_t y : {20, 21, 22}) EXPECT_EQ(threeRows.at(y), bandWith(y, Banner())) << y;
}

TEST_F(RowCheckTest, TheRewardsOfThreeRowClearsCycleFromProgramStart) {
  rig.base.muzix.SoundToggle = SOn;  // the brain game's countdown is heard
  struct Seen {
    int brainGames;
    int16_t booster, bank, rBomb;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;
  for (int clear = 0; clear < 6; ++clear) {
    // Zeroed before each clear, so that every entry shows what that clear alone granted.
    s.ZGame.Bank = s.ZGame.Booster = s.ZGame.RBomb = 0;
    lay({21, 22, 23});
    const size_t mark = rig.toneMark();
    rows.CheckRow();
    seen.push_back(
        {CountRuns(rig.tonesSince(mark), kWrong2), s.ZGame.Booster, s.ZGame.Bank, s.ZGame.RBomb});
  }
  // Brain games follow the count before the clear (0 to 5, due when even), rewards the count after
  // it (1 to 6, in threes). The two periods differ, so only six clears show every pairing.
  const std::vector<Seen> cycle{{1, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 1},
                                {0, 1, 0, 0}, {1, 0, 1, 0}, {0, 0, 0, 1}};
  EXPECT_EQ(seen, cycle);
  EXPECT_EQ(rows.tog, 6);
}

TEST_F(RowCheckTest, AShortGameGrantsBanks) {
  s.ZorvRegGame = false;
  s.ZGame.GLevel = 1001;
  lay({21, 22, 23});
  rows.CheckRow();
  EXPECT_EQ(s.ZGame.Bank, 1);
  lay({20, 21, 22, 23});
  rows.CheckRow();
  // The earlier bank plus two for the four rows.
  EXPECT_EQ(s.ZGame.Bank, 3);
  EXPECT_EQ(s.ZGame.MBomb + s.ZGame.SBomb + s.ZGame.Booster + s.ZGame.RBomb, 0);
}

TEST_F(RowCheckTest, AfterAMatchBombRowsGoUnscoredAndTheTargetRises) {
  s.ZGame.GLevel = 1;
  s.Warp = 1;  // would make the level-1 offer
  s.BombUsed = true;
  lay({21, 23}, {22});
  const BoardType expected = collapsed({21, 23});

  const auto texts = textsDuring({21, 23}, [&] { rows.CheckRow(); });

  EXPECT_EQ(s.Board, expected);
  EXPECT_EQ(s.ZGame.TScore, 1000) << "no points, no bonus";
  // The target rises by one for the bomb, not by one for each row: two rows go and 10 becomes 11.
  EXPECT_EQ(s.ZGame.TLine, 11);
  EXPECT_EQ(rig.panel.LineStat.Curr, 11);
  EXPECT_EQ(texts.at(21), bandWith(21, "0 (ZX)"));
  EXPECT_EQ(texts.at(23), bandWith(23, "0 (ZX)"));
  EXPECT_FALSE(s.BombUsed);
  EXPECT_EQ(s.Warp, 1) << "no warp check";

  // The next check scores as usual.
  s.Warp = 0;
  lay({23});
  rows.CheckRow();
  EXPECT_EQ(s.ZGame.TScore, 1033);
  EXPECT_EQ(s.ZGame.TLine, 10);
}

TEST_F(RowCheckTest, TheMatchBombsRowGoesOnTheTargetPastAFullBar) {
  // The bar is set along with the target, because the panel was already started with 10.
  s.ZGame.TLine = rig.panel.LineStat.Curr = 30;
  s.BombUsed = true;
  lay({23});
  rows.CheckRow();
  EXPECT_EQ(s.ZGame.TLine, 31);
  EXPECT_EQ(rig.panel.LineStat.Curr, 30) << "the bar holds 30";
}

TEST_F(RowCheckTest, ThreeAndFourRowClearsInLevel4CountTowardsItsWarp) {
  s.ZGame.GLevel = 4;
  lay({21, 22, 23});
  rows.CheckRow();
  EXPECT_EQ(s.Warp, 1);
  EXPECT_EQ(s.ZGame.TScore, 1000 + 165) << "no offer yet";

  rig.base.machine.typeTextWhenWaiting("\r");  // declines the level-12 warp
  lay({20, 21, 22, 23});
  rows.CheckRow();
  EXPECT_EQ(s.Warp, WarpOffered);
  // 276 is 33 + 55 + 77 + 111 for the four rows, and 333 comes with the declined offer. The first
  // clear brought Warp to 1, and the second completes the pair that triggers the offer.
  EXPECT_EQ(s.ZGame.TScore, 1000 + 165 + 276 + 333);
}

// A saved game may bring any score and row target: the sums wrap as their
// types do.
TEST_F(RowCheckTest, SumsAtTheEndsOfTheirRangesWrapAsTheirTypes) {
  // The clear adds 33 + 55 + 30 = 118, which is 58 past INT32_MAX. The first step past it is
  // INT32_MIN, so the sum ends at INT32_MIN + 57.
  s.ZGame.TScore = INT32_MAX - 60;
  lay({22, 23});
  rows.CheckRow();
  EXPECT_EQ(s.ZGame.TScore, INT32_MIN + 57) << "33 and 55 for the rows, 30 more for two";
  s.ZGame.TLine = INT16_MAX;
  // No row is full any more, so the target rises for the bomb alone.
  s.BombUsed = true;
  rows.CheckRow();
  EXPECT_EQ(s.ZGame.TLine, INT16_MIN) << "the match bomb's row back on the target";
}

TEST_F(RowCheckTest, RunningTwiceForOnePieceChangesNothingMore) {
  // Two rows to go and two full rows, so the second one brings the target to 0.
  s.ZGame.TLine = rig.panel.LineStat.Curr = 2;
  lay({21, 22}, {23});
  rows.CheckRow();
  const SaveGameRec game = s.ZGame;
  const BoardType board = s.Board;
  const std::vector<uint8_t> screen = rig.base.screen();
  EXPECT_TRUE(s.NextLevel) << "the target met by the last row of the clear";
  EXPECT_EQ(s.ZGame.TScore, 1000 + 33 + 55 + 30) << "the bonus step still ran";

  rows.CheckRow();

  EXPECT_EQ(s.ZGame, game);
  EXPECT_EQ(s.Board, board);
  EXPECT_EQ(rig.base.screen(), screen);
  EXPECT_TRUE(s.NextLevel);
}

TEST_F(RowCheckTest, WithoutFullRowsTheWarpChecksStillRun) {
  s.ZGame.GLevel = 4;
  // The offer comes at 2 in level 4, and the check must look at it even when no row was cleared.
  s.Warp = 2;
  rig.base.machine.typeTextWhenWaiting("\r");  // declines the level-12 warp
  rows.CheckRow();
  EXPECT_EQ(s.Warp, WarpOffered);
  EXPECT_EQ(s.ZGame.TScore, 1000 + 333);
}

TEST_F(RowCheckTest, TheRowAnimationsTakeTheirTime) {
  // Ten columns: five steps from each wall per pass, 4 then 5 then 5 ms a
  // step, 12 ms between the passes.
  rig.fillRow(23, kRowBlock);
  const uint64_t start = rig.now();
  rows.DestroyY(23);
  // 40 + 12 + 50 + 12 + 50 = 164 ms. The clock counts microseconds, so half a millisecond of slack
  // is allowed.
  EXPECT_NEAR(static_cast<double>(rig.now() - start), (10 * 4 + 12 + 10 * 5 + 12 + 10 * 5) * 1e3,
              500.0);

  // A row's text stays six ticks with sound off.
  uint32_t ticks = rig.base.machine.biosTicks();
  rows.WipeY(23, "33 (ZX)");
  EXPECT_EQ(rig.base.machine.biosTicks() - ticks, 6u);
  // The banner blinks seven times, 24 ms on and 14 ms off, then stays.
  std::vector<uint64_t> shown;
  bool on = false;
  {
    const auto sampling = rig.sampleEvery(100, [&] {
      const bool now = std::ranges::count(band(23), 14) > 0;
      // Notes the moment yellow appears, not each sample that sees it.
      if (now && !on) shown.push_back(rig.now());
      on = now;
    });
    rows.WipeY(23, "#Z");
  }
  // Seven blinks and the final showing make eight appearances. Neighbours lie 24 + 14 = 38 ms
  // apart, and sampling every 100 microseconds explains the tolerance.
  ASSERT_EQ(shown.size(), 8u);
  for (size_t i = 1; i < shown.size(); ++i) {
    EXPECT_NEAR(static_cast<double>(shown[i] - shown[i - 1]), 38'000.0, 300.0) << i;
  }
}

// Everything from row 0 to the row above moves down one cell, but only in columns 0 to GameIconX.
// The hidden cell at row -1 must neither move nor be copied into row 0, which has to come out
// empty.
TEST(DeleteY, DropsTheRowsAboveAndLeavesTheHiddenRows) {
  testsupport::TestDirectory directory;
  PlayRig rig{directory.path()};
  GameState& s = rig.s;
  s.GameIconX = 4;
  s.Board(1, -1) = 9;  // hidden
  s.Board(1, 0) = 3;
  s.Board(2, 5) = 5;
  s.Board(3, 6) = 6;  // the row taken away
  s.Board(4, 7) = 7;  // below it
  s.Board(7, 2) = 8;  // beyond the live width

  rig.game.rowCheck.DeleteY(6);

  EXPECT_EQ(s.Board(1, -1), 9);
  EXPECT_EQ(s.Board(1, 0), Empty);
  EXPECT_EQ(s.Board(1, 1), 3);
  EXPECT_EQ(s.Board(2, 6), 5);
  EXPECT_EQ(s.Board(3, 6), Empty);
  EXPECT_EQ(s.Board(4, 7), 7);
  EXPECT_EQ(s.Board(7, 2), 8);
  EXPECT_EQ(s.Board(7, 3), Empty);
}

}  // namespace
}  // namespace game::test
