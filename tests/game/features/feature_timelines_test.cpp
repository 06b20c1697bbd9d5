#include <gtest/gtest.h>

#include <cstdint>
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

}  // namespace
}  // namespace game::test
