#include <gtest/gtest.h>
#include <iostream>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/flows/falling_piece.h"
#include "game/flows/piece.h"
#include "game/records/key_def.h"
#include "game/well/level.h"
#include "game/well/well.h"
#include "tests/game/flows/play_rig.h"
#include "tests/game/game_timeline.h"
#include "tests/support/scripted_random.h"

// What a player sees and hears of play, in order and in time: the fall and
// rest of a piece, the end of a game, the keys of play, the row check and
// the level change, each held against its table.
namespace game::test {
namespace {

using namespace timeline;

constexpr const char* kPlayer = "TESTER";

// A regular game at level 3 with sound on, every draw 0: the screen of play
// in a well of 17 columns, a vertical bar of four coming next.
struct FlowTimeline : ::testing::Test {
  testsupport::TestDirectory directory;
  bool written = WriteFeatureFixtures(directory);
  PlayRig rig{directory.path()};
  GameState& s = rig.s;
  testsupport::ScriptedRandom zeros = testsupport::ScriptedRandom::Always(0);
  std::optional<GameTimeline> timeline;

  void SetUp() override {
    ASSERT_TRUE(written);
    rig.base.draws.source = &zeros;
    rig.game.users.UserName = kPlayer;
    s.ZGame.GLevel = 3;
    SetVarByLevel(s, rig.base.draws);
    ResetKeyDef(s.ZGame.KeyDef);
    s.ZGame.TScore = 500;
    s.BlockDelay = s.GlbDelay;
    s.NeXTShape = 1;
    rig.start(s.GameIconX);
  }
  void record() { timeline.emplace(rig.base.machine); }
  ::testing::AssertionResult follows(unsigned seen, const Rows& table) {
    return Follows(*timeline, seen, table);
  }
  // One keystroke in the keyboard buffer, handled by the keys of play.
  void press(uint8_t character, uint8_t scan = 0) {
    rig.base.machine.keyboard().store({character, scan});
    char key = '?';
    rig.game.playKeys.WhenKeyPressed(key);
  }
  void emptyWell() {
    InitBoard(s);
    rig.well.RefreshScr();
  }
  // The vertical bar falling in column 8, at row y of the well.
  void placeBar(int16_t y) {
    s.ZShape = 1;
    s.Phase = 1;
    s.ZX = 7;
    s.ZY = y;
    s.CurrBlkData.fill(2);
    DrawPiece(s, rig.well);
  }
};

// --- The falling piece

TEST_F(FlowTimeline, APieceFallsAtTheLevelsPaceAndRestsWithItsSound) {
  s.ZGame.TLine = 0;  // the level ends at the first rest
  record();
  rig.game.fallingPiece.StartBlock();
  EXPECT_TRUE(follows(kSounds | kKeys,
                      {
                          Millis(3 * 15),  // through the hidden rows -3, -2 and -1
                          // 20 rows down to the floor, and the step that finds it
                          Ticks(21 * s.GlbDelay),
                          Muz(29, 1, false),
                          Muz(22, 1, false),
                          KeysCleared(),
                      }));
}

TEST_F(FlowTimeline, EachKindOfPieceComesWithItsTrill) {
  const auto trill = [](int low, int from, int to, int lastTicks) {
    Rows rows;
    for (int i = from; i >= to; --i) rows += {Muz(low, i / 3, true), Muz(low + 1, i / 3, true)};
    return Rows{rows, Muz(low, lastTicks, false)};
  };
  struct Case {
    int16_t shape;
    Rows trill;
  };
  const Case cases[] = {
      {101, trill(24, 6, 1, 2)},
      {119, trill(24, 6, 1, 2)},
      {31, trill(17, 7, 1, 2)},
      {42, trill(17, 7, 1, 2)},
      {17, trill(22, 4, 2, 1)},
      {22, trill(22, 4, 2, 1)},
      {18, trill(22, 4, 2, 1)},
      {21, trill(22, 4, 2, 1)},
      {20, {}},
      {30, {}},
      {1, {}},
  };
  s.ZGame.TLine = 0;
  for (const Case& c : cases) {
    emptyWell();
    s.NeXTShape = c.shape;
    record();
    rig.game.fallingPiece.StartBlock();
    EXPECT_TRUE(follows(kSounds, {c.trill, Millis(45), Anything()})) << "shape " << c.shape;
  }
}

TEST_F(FlowTimeline, AGameOverShowsTheTitleEntersTheScoreAndSettlesTheSave) {
  struct Case {
    int16_t credits;
    Rows settled;
  };
  const Case cases[] = {
      {1, {FlashD("Continue Credits:", "1 Left!", 15), Wrote("TESTER.SAV")}},
      {0, {Emptied("TESTER.SAV"), Deleted("TESTER.SAV")}},
  };
  for (const Case& c : cases) {
    s.ZGame.ContinueCred = c.credits;
    ASSERT_TRUE(rig.game.saves.SaveGame(s.ZGame));
    s.Board(SpawnColumn(s.GameIconX) + 1, -2) = 5;  // the spawn place is taken
    rig.base.machine.typeTextWhenWaiting("\r");     // closes the score list
    record();
    rig.game.fallingPiece.StartBlock();
    EXPECT_TRUE(follows(kSounds | kKeys | kTexts | kScreens | kFiles,
                        {
                            KeysCleared(),
                            ShootBlockStr(4, 3, "GAME OVER"),
                            Millis(750),
                            HClick(),
                            Wrote("SCORE.HSC"),
                            Kept(65, 30, 502, 200),
                            Anything(),  // the score list
                            PutBack(65, 30, 502, 200),
                            c.settled,
                            Ticks(20),
                        }))
        << c.credits << " credits";
  }
}

// --- The keys of play

TEST_F(FlowTimeline, TheKeysOfPlaySoundAsTheySay) {
  const Rows missing{Muz(8, 1, true), Muz(10, 1, false)};
  const Rows noBomb{Muz(15, 2, true), Muz(29, 2, false)};
  Rows boost;
  for (uint32_t i = 570; i <= 630; ++i) boost += {Tone(2 * i), Millis(1)};
  boost += Silence();
  for (int i = 0; i < 9; ++i) boost += {Tone(5000), Millis(10)};
  struct Case {
    const char* what;
    uint8_t character, scan;
    Rows sounds;
  };
  const Case cases[] = {
      {"turn", ' ', 0x39, {Tone(4500), Ticks(1), Silence()}},
      {"turn by L", 'L', 0x26, {Tone(4500), Ticks(1), Silence()}},
      {"boost", 0, 0x48, {boost, Silence()}},
      {"no booster", 0, 0x48, missing},
      {"no bank", 0, 0x47, missing},
      {"no regular bomb", '1', 0x02, noBomb},
      {"no match bomb", '2', 0x03, noBomb},
      {"no super bomb", '3', 0x04, noBomb},
  };
  for (const Case& c : cases) {
    s.ZGame.Booster = std::string(c.what) == "no booster" ? 0 : 1;
    s.ZGame.Bank = s.ZGame.RBomb = s.ZGame.MBomb = s.ZGame.SBomb = 0;
    emptyWell();
    placeBar(10);
    record();
    press(c.character, c.scan);
    EXPECT_TRUE(follows(kSounds, c.sounds)) << c.what;
  }
}

TEST_F(FlowTimeline, TheSoundKeySaysSoWithTheRobotFacingLeft) {
  placeBar(10);
  record();
  press('s', 0x1F);
  EXPECT_TRUE(
      follows(kSounds | kTexts | kScreens | kSprites, {
                                                          PlainWindowOpens(135, 150, 280, 170),
                                                          Text(144, 156, 14, "  SOUND IS OFF"),
                                                          SPut(9, false),
                                                          Ticks(5),
                                                          Talk(3, false),
                                                          Ticks(20),
                                                          PutBack(135, 150, 280, 170),
                                                      }));
  record();
  press('S', 0x1F);
  EXPECT_TRUE(
      follows(kSounds | kTexts | kScreens | kSprites, {
                                                          PlainWindowOpens(135, 150, 280, 170),
                                                          Text(148, 156, 14, "  SOUND IS ON"),
                                                          SPut(9),
                                                          Ticks(5),
                                                          Talk(3),
                                                          Ticks(20),
                                                          WindowCloses(135, 150, 280, 170),
                                                      }));
}

TEST_F(FlowTimeline, ThePauseBlinksBetweenTheRobotsPoses) {
  constexpr uint64_t kTick = 54'925;
  placeBar(10);
  // A key in the third blink.
  const uint64_t paused = rig.now() + 3 * 7 * kTick + 400'000;
  rig.base.machine.pressKey(paused + 2 * 26 * kTick + 7 * kTick, {0x39, false});
  record();
  press('p', 0x19);
  const Rows on = Text(148, 156, 14, "  GAME PAUSED"), off = Text(148, 156, 0, "  GAME PAUSED");
  EXPECT_TRUE(follows(kSounds | kTexts | kScreens | kSprites | kKeys,
                      {
                          KeyRead('p', 0x19),
                          SPut(6),
                          Ticks(7),
                          SPut(8),
                          Ticks(7),
                          SPut(7),
                          Ticks(7),
                          PlainWindowOpens(135, 150, 280, 170),
                          EDC(),
                          Repeat(2, {on, Ticks(19), off, Ticks(7)}),
                          on,
                          Ticks(12),  // the key
                          off,
                          KeysCleared(),
                          EDC(),
                          WindowCloses(135, 150, 280, 170),
                          Ticks(5),
                          SPut(8),
                          Ticks(7),
                          SPut(6),
                          Ticks(7),
                          SPut(1),
                          Ticks(7),
                      }));
}

TEST_F(FlowTimeline, HelpOnAnUnboundKeyLetsNoKeyOfItsPagesIntoPlay) {
  placeBar(10);
  rig.base.machine.typeTextWhenWaiting("\r\r");  // one for each page
  record();
  press('x', 0x2D);
  EXPECT_TRUE(follows(kKeys | kScreens,
                      {
                          KeyRead('x', 0x2D), Kept(140, 70, 309, 254), KeysCleared(),
                          Kept(320, 70, 494, 283), KeysCleared(), PutBack(320, 70, 494, 283),
                          KeysCleared(), PutBack(140, 70, 309, 254), KeysCleared(),
                          KeysCleared(),  // and none leaks into play
                      }));
}

TEST_F(FlowTimeline, EscapeSavesTheGameWithTheStatusBoxAndItsHum) {
  rig.base.font.Shadow = true;  // as the menu leaves it
  placeBar(10);
  record();
  press(27, 0x01);
  EXPECT_TRUE(follows(kSounds | kKeys | kTexts | kScreens | kFiles,
                      {
                          KeyRead(27, 0x01),
                          Tone(40),
                          CaptionWindowOpens(233, 167, 403, 237, "STATUS", 6),
                          Shadowed(239, 183, 15, " SAVING "),
                          Shadowed(239, 193, 15, " CURRENT GAME..."),
                          Wrote("TESTER.SAV"),
                          HClick(),
                          HClick(),
                          WindowCloses(233, 167, 403, 237),
                      }));
}

}  // namespace
}  // namespace game::test
