#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/well/well.h"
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
    ZorvantShape(s, rig.well, s.ZX, s.ZY, s.ZShape, s.Phase, s.CurrBlkData);
  }
};

// --- Bombs

// The robot's charge: n growing rectangles d ms apart, each with its hiss,
// the charge pose and its rising triple tone up to `to`, the rectangles
// taken away again 5 ms apart, and the pose after a bomb.
Rows Charge(int n, int d, uint32_t to) {
  Rows rows;
  for (int i = 1; i <= n; ++i) rows += {Effect(i * i), Millis(d)};
  rows += Pose(5);
  for (uint32_t f = 3000; f <= to; ++f)
    rows += {Tone(f), Tone(f + 1000), Millis(1), Tone(f + 3500)};
  return {rows, Silence(), Millis(5 * n), Pose(6)};
}

TEST_F(FeatureTimeline, TheRegularBombAimsThenBlowsTheRowAway) {
  s.ZGame.RBomb = 1;
  rig.base.machine.pressKey(rig.now() + 2'000'000, testsupport::keys::Enter);
  record();
  rig.base.game.bombs.FireWipeBomb();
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
  for (uint32_t f = 1970; f <= 2070; ++f) chirp += {Tone(f), Millis(6)};
  Rows destroyed;
  for (int y = 10; y <= 13; ++y) {
    destroyed +=
        {Block(13, 8, y), Tone(5000), Millis(30), Tone(2500), Millis(15), Silence(), Millis(15)};
  }
  record();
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
  const Case cases[] = {
      {1, 1, 0, true, "ZORVANT 1X", "Warp to LEVEL 2!", "33 POINTS!", 533},
      {4, 2, 1, false, "ZORVANT 2X", "Warp to LEVEL 12!", "3333 POINTS!", 3833},
      {4, -998, 0, true, "ZORVANT 3X", "Warp to WORLD-2!", "555 POINTS!", 1055},
  };
  for (const Case& c : cases) {
    s.ZGame.GLevel = c.level;
    s.Warp = c.warp;
    s.ZGame.TScore = 500;
    if (c.downs) rig.base.machine.typeWhenWaiting({0x50, true});
    rig.base.machine.typeTextWhenWaiting("\r");
    record();
    rig.base.game.warps.GoWarp();
    Rows paid;
    if (c.level != 1 || !c.downs) paid = {FlashD("BONUS", c.paid, 1200), Score(c.score)};
    EXPECT_TRUE(follows(kSounds | kKeys | kTexts | kScreens,
                        {
                            Repeat(3, CEG()),
                            FlashD(c.banner, "WARP!", 2000),
                            Menu(210, 120, 300, "Do you want to WARP?",
                                 {"No, continue here.", c.offer}, c.downs, c.clicks),
                            paid,
                        }))
        << c.banner;
  }
}

// --- The arithmetic game

TEST_F(FeatureTimeline, TheArithmeticGameCountsDownTwelveTimesAndPaysForSpeed) {
  constexpr uint8_t kNine = 0x0A, kFive = 0x06;
  const Rows opening{
      CaptionWindowOpens(25, 90, 300, 132, "BONUS"),
      Repeat(2, {Text(30, 95, 14, "    \xAF ZORVANT BONUS CHANCE \xAE"), Ticks(5 + 2)}),
      Text(30, 95, 14, " QUICK!  WHAT'S THE VALUE OF \"?\""),
      HClick(),
      HClick(),
      Text(30, 105, 14, " 0 + 3 + ? = 12"),  // every draw 0: 9 is missing
      KeysCleared(),
  };
  const auto count = [](int c) { return Rows{Tone(NoteHertz(c + 25)), Ticks(1), Silence()}; };
  Rows allCounts;
  for (int c = 12; c >= 1; --c) allCounts += {count(c), Ticks(10)};
  const Rows result{CentredText(163, 121, 8, "BONUS"), CentredText(162, 120, 15, "BONUS")};
  const Rows wrong2{Muz(1, 2, false), Muz(2, 2, false)};
  const Rows correct1{Muz(22, 1, false), Muz(24, 1, false), Muz(26, 1, false), Muz(29, 3, false)};
  struct Case {
    const char* what;
    std::optional<uint8_t> key;
    Rows play;
    int16_t points, energy;
  };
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

}  // namespace
}  // namespace game::test
