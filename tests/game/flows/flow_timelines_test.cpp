/*
 * Runs the flows of play on a simulated machine and compares what it recorded, waits included,
 * with a table of expected rows. A test sets the game state, queues the keys the flow will need,
 * calls record(), runs the flow to its end, and gives follows() a mask of event kinds and the
 * rows. Keys are queued beforehand because the call returns only when the flow is over. Anything()
 * stands for a stretch the table does not spell out. The row check and level change fixtures add
 * their own starting state to the common one.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "game/flows/falling_piece.h"
#include "game/flows/piece.h"
#include "game/well/well.h"
#include "tests/game/flows/play_rig.h"
#include "tests/support/ticks.h"

// What a player sees and hears of play, in order and in time: the fall and
// rest of a piece, the end of a game, the keys of play, the row check and
// the level change, each held against its table.
namespace game::test {
namespace {

using namespace timeline;

// The game at level 3 in a well of 17 columns, a vertical bar of four coming
// next.
struct FlowTimeline : TimelineTest<PlayRig> {
  // One keystroke in the keyboard buffer, handled by the keys of play.
  void press(uint8_t character, uint8_t scan = 0) {
    // The handler takes the keystroke out of the buffer itself, so tables that watch kKeys after
    // press() begin with KeyRead of the same pair. The '?' passed in is not the key under test.
    rig.base.machine.keyboard().store({character, scan});
    char key = '?';
    rig.game.playKeys.WhenKeyPressed(key);
  }
  void emptyWell() {
    // The board is reset before the redraw, so that the picture matches the state.
    InitBoard(s);
    rig.well.RefreshScr();
  }
  // The vertical bar falling in column 8, at row y of the well.
  void placeBar(int16_t y) {
    // The piece is set by hand and not through StartBlock, so a key can be tried on it with no
    // fall going on.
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
  // The bar is four rows high and the bottom row is 23, so it comes to rest with its top in row
  // 20. That makes 20 steps from row 0, plus one more step that cannot move it, each lasting
  // GlbDelay ticks.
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
  // Alternates two neighbouring notes, each i / 3 ticks long in whole numbers, then closes on the
  // lower one. For trill(22, 4, 2, 1) the pairs last 1, 1 and 0 ticks, and note 22 ends it with 1
  // tick. Rows of 0 ticks still belong to the table.
  const auto trill = [](int low, int from, int to, int lastTicks) {
    Rows rows;
    for (int i = from; i >= to; --i) rows += {Muz(low, i / 3, true), Muz(low + 1, i / 3, true)};
    return Rows{rows, Muz(low, lastTicks, false)};
  };
  struct Case {
    int16_t shape;
    Rows trill;
  };
  // Shapes with an empty trill check the silent case: their table starts at once with the 45 ms
  // through the hidden rows.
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
    // The piece of the case before came to rest in the well, so the well is emptied before the
    // next one falls.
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
  // The two ways a save is settled. With a credit the count on show is the one before it is spent,
  // so 1 credit reads "1 Left!", and the save is written again. Without one the save is emptied
  // first and then deleted.
  const Case cases[] = {
      {1, {FlashD("Continue Credits:", "1 Left!", 15), Wrote("TESTER.SAV")}},
      {0, {Emptied("TESTER.SAV"), Deleted("TESTER.SAV")}},
  };
  for (const Case& c : cases) {
    s.ZGame.ContinueCred = c.credits;
    // The save must exist before the game ends, or there would be nothing to settle. It is written
    // ahead of record(), which keeps this write out of the timeline.
    ASSERT_TRUE(rig.game.saves.SaveGame(s.ZGame));
    s.Board(SpawnColumn(s.GameIconX) + 1, -2) = 5;  // the spawn place is taken
    rig.base.machine.typeTextWhenWaiting("\r");     // closes the score list
    record();
    rig.game.fallingPiece.StartBlock();
    // The score file is written before the list opens, and the save is settled only after the list
    // has closed and the screen beneath it is back.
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
  // The boost climbs from 1140 to 1260 in steps of 2, one millisecond each, which makes 61 tones.
  // After a silence, 5000 is set nine times for 10 ms each, so the whole sound lasts 151 ms.
  Rows boost;
  for (uint32_t i = 570; i <= 630; ++i) boost += {Tone(2 * i), Millis(1)};
  boost += Silence();
  for (int i = 0; i < 9; ++i) boost += {Tone(5000), Millis(10)};
  struct Case {
    const char* what;
    uint8_t character, scan;
    int16_t boosters, banks;  // no bombs
    Rows sounds;
  };
  // A character of 0 means that the key is told by its scan code alone. Where a booster, bank or
  // bomb is needed, the count in the row decides between the sound of the action and the sound of
  // refusal.
  const Case cases[] = {
      {"turn", ' ', 0x39, 0, 0, {Tone(4500), Ticks(1), Silence()}},
      {"turn by L", 'L', 0x26, 0, 0, {Tone(4500), Ticks(1), Silence()}},
      {"drop from row 10", 0, 0x51, 0, 0, Millis(3 * 12)},  // shown at rows 12, 15 and 18
      {"boost", 0, 0x48, 1, 0, {boost, Silence()}},
      {"no booster", 0, 0x48, 0, 0, missing},
      {"bank", 0, 0x47, 0, 1, HClick()},
      {"no bank", 0, 0x47, 0, 0, missing},
      {"no regular bomb", '1', 0x02, 0, 0, noBomb},
      {"no match bomb", '2', 0x03, 0, 0, noBomb},
      {"no super bomb", '3', 0x04, 0, 0, noBomb},
  };
  for (const Case& c : cases) {
    s.ZGame.Booster = c.boosters;
    s.ZGame.Bank = c.banks;
    // The cases share one game, and a case may bank, turn or drop the bar. Flag, counts, well and
    // bar are therefore all set again before each key.
    s.BankFull = false;
    s.ZGame.RBomb = s.ZGame.MBomb = s.ZGame.SBomb = 0;
    emptyWell();
    placeBar(10);
    record();
    press(c.character, c.scan);
    EXPECT_TRUE(follows(kSounds, c.sounds)) << c.what;
  }
}

TEST_F(FlowTimeline, TheSoundKeySaysSoWithTheRobotFacingLeft) {
  // Both texts are centred on x = 200 with characters 8 pixels wide: 144 + 14 * 8 / 2 for OFF and
  // 148 + 13 * 8 / 2 for ON. The order of the two cases matters, because the second press undoes
  // the first.
  placeBar(10);
  // Off, then on again: the robot's zap and talk sound only when it is on.
  for (const auto& [text, x, sound] :
       {std::tuple{"  SOUND IS OFF", 144, false}, std::tuple{"  SOUND IS ON", 148, true}}) {
    record();
    press('s', 0x1F);
    EXPECT_TRUE(follows(kSounds | kTexts | kScreens | kSprites,
                        {
                            PlainWindowOpens(135, 150, 280, 170),
                            Text(x, 156, 14, text),
                            SPut(9, sound),
                            Ticks(5),
                            Talk(3, sound),
                            Ticks(20),
                            WindowCloses(135, 150, 280, 170, sound),
                        }))
        << text;
  }
}

TEST_F(FlowTimeline, ThePauseBlinksBetweenTheRobotsPoses) {
  placeBar(10);
  // A key in the third blink.
  const uint64_t paused = rig.now() + 3 * 7 * testsupport::kTick + 400'000;
  // The key is timed before the pause starts: 21 ticks for three poses, an allowance of 400'000
  // for the window to open, two blinks of 19 + 7 ticks, and 7 ticks more. It lands while the text
  // is lit for the third time, so that phase ends after 12 ticks and not 19.
  rig.base.machine.pressKey(paused + 2 * 26 * testsupport::kTick + 7 * testsupport::kTick,
                            {0x39, false});
  record();
  press('p', 0x19);
  // The text is hidden by drawing it again at the same place in colour 0, so both rows must have
  // the same position and wording.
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

TEST_F(FlowTimeline, APadPressesThePlayersOwnKeyOfEachAction) {
  using enum platform::PadButton;
  // Every action gets a key chosen by the test, so a button passes only if it goes through the
  // player's key table and not through fixed keys.
  KeyDefRec& keys = s.ZGame.KeyDef;
  keys.KDLeft = KDStrType("A");
  keys.KDRight = KDStrType("D");
  keys.KDDown = KDStrType("X");
  keys.KDDrop = KDStrType("W");
  keys.KDBank = KDStrType("B");
  keys.KDBoost = KDStrType("U");
  keys.KDWB = KDStrType("7");
  keys.KDMB = KDStrType("8");
  keys.KDSB = KDStrType("9");
  keys.KDGrid = KDStrType("G");
  keys.KDPause = KDStrType("Q");
  s.ZorvRegGame = false;  // Escape saves nothing
  // With nothing in stock, the bank, boost and bomb buttons are still read as keys but have
  // nothing to spend.
  s.ZGame.Bank = s.ZGame.Booster = s.ZGame.RBomb = s.ZGame.MBomb = s.ZGame.SBomb = 0;
  const std::pair<platform::PadButton, char> pressed[] = {
      {DpadLeft, 'A'},     {DpadRight, 'D'},   {DpadDown, 'X'},     {East, 'W'},
      {West, 'B'},         {North, 'U'},       {LeftShoulder, '7'}, {RightShoulder, '8'},
      {RightTrigger, '9'}, {LeftTrigger, 'G'}, {Start, 'Q'},
  };
  Rows read;
  // The presses are 700'000 apart, the first at 1'200'000 and the eleventh at 8'200'000 from now.
  // Start comes last because the pause it opens has to be ended by a key of its own.
  uint64_t at = rig.now() + 500'000;
  for (const auto& [button, key] : pressed) {
    rig.base.machine.pressPad(at += 700'000, button);
    // A letter comes without Shift; the key table compares it in upper case.
    read += {Anything(), KeyRead(static_cast<uint8_t>(std::tolower(key)))};
  }
  rig.base.machine.pressKey(at += 3'000'000, {0x39, false});  // ends the pause
  // Back is read as character 27, Escape, which ends the game so that StartBlock returns.
  rig.base.machine.pressPad(at += 3'000'000, Back);
  record();
  rig.game.fallingPiece.StartBlock();
  EXPECT_TRUE(follows(kKeys, {read, Anything(), KeyRead(27), Anything()}));
}

TEST_F(FlowTimeline, HelpOnAnUnboundKeyLetsNoKeyOfItsPagesIntoPlay) {
  placeBar(10);
  rig.base.machine.typeTextWhenWaiting("\r\r");  // one for each page
  record();
  press('x', 0x2D);
  // The second page opens while the first is still up, so the two areas are put back in reverse
  // order. The keys are cleared after each page opens and after each closes, then once more before
  // play goes on.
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
  // The hum starts before the window opens, and the two clicks follow only once the file has been
  // written.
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

// --- The row check

struct RowCheckTimeline : FlowTimeline {
  void SetUp() override {
    FlowTimeline::SetUp();
    // The rows to go are held twice, in the game record and in the panel's counter. Both start at
    // 5 so that the first row cleared shows 4.
    s.ZGame.TLine = 5;
    rig.panel.LineStat.Curr = 5;
  }
};

TEST_F(RowCheckTimeline, OneAndTwoRowsShowTheirPointsAndTheRobotHops) {
  const int x = s.GameIconX;
  struct Case {
    std::vector<int16_t> full;
    Rows timeline;
  };
  // The first row is worth 33 and the second 55, so 500 becomes 533 and then 588. Two rows
  // together add 30 more after the hop, giving 618. A single row adds nothing there, and its 533
  // is merely shown again.
  const Case cases[] = {
      {{23}, {DestroyY(x), WipeY(x, 23, "33 (ZX)"), Score(533), RowsToGo(4), Hop(1), Score(533)}},
      {{21, 23},
       {DestroyY(x), WipeY(x, 21, "33 (ZX)"), Score(533), RowsToGo(4), DestroyY(x),
        WipeY(x, 23, "55 (ZX)"), Score(588), RowsToGo(3), Hop(2), Score(618)}},
  };
  for (const Case& c : cases) {
    s.ZGame.TScore = 500;
    s.ZGame.TLine = rig.panel.LineStat.Curr = 5;
    emptyWell();
    // Row 22 has a gap at column 3 and must stay. It lies between the full rows 21 and 23, which
    // shows that rows need not touch to count together.
    rig.fillRow(22, 6, {3});
    for (int16_t y : c.full) rig.fillRow(y, 6);
    record();
    rig.game.rowCheck.CheckRow();
    EXPECT_TRUE(follows(kSounds | kTexts | kSprites, c.timeline)) << c.full.size() << " rows";
  }
}

TEST_F(RowCheckTimeline, ThreeRowsShowTheBannerAndGrantTheRewardInItsBox) {
  const int x = s.GameIconX;
  rig.fillRow(20, 6);
  rig.fillRow(21, 6);
  rig.fillRow(22, 6, {3});
  rig.fillRow(23, 6);
  record();
  rig.game.rowCheck.CheckRow();
  // Three rows show a banner in place of the points, but the points still count: 33, 55 and 77
  // take 500 to 665. The reward is a booster and not more score, so the last row shows 665 again.
  EXPECT_TRUE(follows(kSounds | kTexts | kSprites | kScreens | kKeys,
                      {
                          DestroyY(x),
                          Banner(x, 20),
                          Score(533),
                          RowsToGo(4),
                          DestroyY(x),
                          Banner(x, 21),
                          Score(588),
                          RowsToGo(3),
                          DestroyY(x),
                          Banner(x, 23),
                          Score(665),
                          RowsToGo(2),
                          CEG2(),
                          Hop(3),
                          Kept(25, 90, 300, 132),  // the first clear's arithmetic game
                          Anything(),
                          PutBack(25, 90, 300, 132),
                          KeysCleared(),
                          Flash("<BONUS>", "+1 BOOSTER!"),
                          Text(475, 302, 14, "1"),
                          Score(665),
                      }));
}

TEST_F(RowCheckTimeline, AfterAMatchBombTheRowScoresNothingAndTheTargetRises) {
  s.BombUsed = true;
  rig.fillRow(23, 6);
  record();
  rig.game.rowCheck.CheckRow();
  // The row is cleared with 0 points and the score stays at 500. The target goes from 5 up to 6,
  // where a row cleared without the bomb would take it down to 4.
  EXPECT_TRUE(follows(kSounds | kTexts | kSprites, {
                                                       DestroyY(s.GameIconX),
                                                       WipeY(s.GameIconX, 23, "0 (ZX)"),
                                                       Hop(1),
                                                       Muz(11, 1, true),
                                                       Muz(10, 1, false),
                                                       Ticks(5),
                                                       MAdd(5, 1),
                                                       RowsToGo(6),
                                                       Score(500),
                                                       Ticks(1),
                                                   }));
}

// --- The level change

// The rings of the announcement around the robot at (x, y), and their
// removal.
Rows Rings() {
  // Ring i sounds at i * i, from 1 up to 625, for 1 ms and is followed by 2 ms of silence, so the
  // 25 rings take 75 ms. After a rest of 50 ms their removal takes the same 75 ms without a sound.
  Rows rows;
  for (int i = 1; i <= 25; ++i) rows += {Effect(i * i), Millis(1), Silence(), Millis(2)};
  return {rows, Silence(), Millis(50), Millis(25 * 3)};
}

struct LevelChangeTimeline : FlowTimeline {
  void SetUp() override {
    FlowTimeline::SetUp();
    s.NextLevel = true;
    rig.base.font.Shadow = false;  // as the announcement of the level left it
  }
};

TEST_F(LevelChangeTimeline, LevelTwoComesAfterTheZapTheSaveTheHintsAndTheAnnouncement) {
  s.ZGame.GLevel = 1;
  // Three of the Returns are the KeyRead rows below: the bomb page, the rest hint and the
  // announcement. The fourth is used within the stretch left to Anything(), where the music
  // question comes.
  for (int i = 0; i < 4; ++i) rig.base.machine.typeTextWhenWaiting("\r");
  // Read before the call, because the table is built after ChangeLevel has already set up level 2.
  const int x = s.GameIconX;  // of the level that ends
  record();
  rig.game.levelChange.ChangeLevel();
  const Rows bombPage = Lines(120, 84, 14,
                              {
                                  "",
                                  "           TRY USING BOMBS!",
                                  "",
                                  "       Press  #1 for Regular Bomb. ",
                                  "        Press #2 for Match Bomb.   ",
                                  "        Press #3 for Super Bomb.   ",
                                  "",
                                  "        Press a key to continue...",
                              });
  const Rows restHint = Lines(120, 80, 14,
                              {
                                  " Stretch, try to focus your eyes at",
                                  " other objects around your room away",
                                  " from the screen.",
                                  "",
                                  "",
                                  " -------------------------------------",
                                  "",
                                  "             < REMEMBER >",
                                  "",
                                  " You  can  always  save your  game by",
                                  " pressing  <ESC>.   You may  continue",
                                  " the  rest of  the game by  selecting",
                                  " \"continue\" in the main menu.    ",
                              });
  const auto at = [](int rx) { return [rx](int pose) { return Pose(pose, rx); }; };
  // The robot opens and shuts its mouth n times at 6 ticks a round, then chatters in four pairs of
  // tones: 4064 and 2064 for i = 4, up to 4343 and 2343 for i = 7. The pairs take 48 ms in all.
  const auto talkAt = [&](int rx, int n) {
    const auto pose = at(rx);
    Rows rows = Repeat(n, {pose(1), Ticks(3), pose(3), Ticks(3)});
    rows += pose(1);
    for (int i = 4; i <= 7; ++i) {
      rows += {Tone(static_cast<uint32_t>(i * i * i + 4000)), Millis(6),
               Tone(static_cast<uint32_t>(i * i * i + 2000)), Millis(6)};
    }
    return Rows{rows, Silence(), Ticks(3)};
  };
  // The first argument of Move is where the walk begins, and each step covers 10: one step from
  // 490 leads to the talk at 480, two from 480 to the poses at 460, and two back again. The game
  // is saved twice, before the hints and after the new level has begun.
  EXPECT_TRUE(follows(kSounds | kKeys | kTexts | kSprites | kScreens | kFiles,
                      {
                          // The well is zapped with the whistle; the end-of-level bonus.
                          ZapScr(x),
                          Wind(),
                          KeysCleared(),
                          Score(600),
                          // The save message.
                          Move(490, false, 1),
                          talkAt(480, 2),
                          CaptionWindowOpens(233, 167, 403, 237, "Good Job!", 6),
                          Typed(239, 178, 14, " Saving Current"),
                          Typed(239, 188, 14, " Game..."),
                          HClick(),
                          SClick(12),
                          EDC(),
                          Wrote("TESTER.SAV"),
                          KeysCleared(),
                          WindowCloses(233, 167, 403, 237),
                          // The rest hint, with the bomb page first on entering level 2.
                          CaptionWindowOpens(115, 70, 437, 255, "WARNING"),
                          bombPage,
                          EDC(),
                          KeysCleared(),
                          KeyRead('\r', 0x1C),
                          KeysCleared(),
                          restHint,
                          talkAt(480, 4),
                          KeyRead('\r', 0x1C),
                          KeysCleared(),
                          WindowCloses(115, 70, 437, 255),
                          // The robot's announcement.
                          Move(480, false, 2),
                          Repeat(3, {Pose(11, 460), HClick(), Ticks(2), Pose(12, 460), Ticks(4)}),
                          Pose(1, 460),
                          Silence(),
                          Ticks(3),
                          Move(460, true, 2),
                          talkAt(480, 1),
                          Typed(470, 204, 15, " Press AnyKey To", true),
                          Typed(470, 219, 15, " Go to Next Level!", true),
                          KeyRead('\r', 0x1C),
                          Rings(),
                          // The new level: the robot's entrance and the music question, then
                          // the save of its start.
                          Anything(),
                          Wrote("TESTER.SAV"),
                      }));
  EXPECT_EQ(s.ZGame.GLevel, 2);
}

TEST_F(LevelChangeTimeline, EscapeAtTheEndOfAWorldStillRecordsItsScore) {
  for (int32_t level : {12, 23}) {
    s.ZGame.GLevel = level;
    // Set again for each level, since the run before may have changed the flags. With Escaped
    // already set, the score file is still written, but no save of the game follows.
    s.NextLevel = true;
    s.Escaped = true;
    rig.base.machine.typeTextWhenWaiting("\r");  // closes the score list
    record();
    rig.game.levelChange.ChangeLevel();
    EXPECT_TRUE(follows(kSounds | kFiles | kScreens,
                        {ZapScr(s.GameIconX), Wind(), Wrote("SCORE.HSC"), Kept(65, 30, 502, 200),
                         Anything(), PutBack(65, 30, 502, 200)}))
        << "level " << level;
    EXPECT_EQ(s.ZGame.GLevel, level) << "the level does not change";
  }
}

TEST_F(LevelChangeTimeline, TheLastLevelEndsWithTheThanksPausedGroupByGroup) {
  s.ZGame.GLevel = 23;
  rig.base.machine.typeTextWhenWaiting("\r");  // closes the score list
  rig.base.machine.typeTextWhenWaiting("\r");  // after the thanks
  record();
  rig.game.levelChange.ChangeLevel();
  const std::vector<std::vector<const char*>> groups{
      {" You have finished", " Zorvant II GOLD...!"},
      {" Are you amazing or", " are you obsessed? "},
      {" You must be seeing", " Zorvant blocks in ", " your sleep."},
      {" THANK YOU FOR PLAYING", " ZORVANT II GOLD."},
      {" You are the ULTIMATE", " ZORVANT MASTER!"},
  };
  Rows thanks;
  // Lines are 10 apart and an empty line parts the groups. The first group stands at 84 and 94,
  // the second begins at 114, and the last line is at 224, inside the window that ends at 250.
  int y = 74 + 10;  // the client area, below one empty line
  for (size_t g = 0; g < groups.size(); ++g) {
    for (const char* line : groups[g]) {
      thanks += Typed(24, y, 15, line);
      y += 10;
    }
    y += 10;
    // Four pauses of 1200 ms and a last one of 1500 ms: 6300 ms on top of the typing.
    thanks += Millis(g + 1 < groups.size() ? 1200 : 1500);
  }
  EXPECT_TRUE(follows(kSounds | kKeys | kTexts | kScreens | kFiles,
                      {
                          Anything(),  // the zap, the whistle and the world's score
                          PutBack(65, 30, 502, 200),
                          Anything(),  // the end-of-level bonus
                          PlainWindowOpens(20, 70, 214, 250),
                          thanks,
                          Muz(24, 2, false),
                          Muz(26, 2, false),
                          KeysCleared(),
                          WindowCloses(20, 70, 214, 250),
                          KeysCleared(),
                          Emptied("TESTER.SAV"),
                          Deleted("TESTER.SAV"),
                      }));
  // There is no level to go on to, so the number stays, and Escaped is set though no Escape was
  // pressed.
  EXPECT_EQ(s.ZGame.GLevel, 23);
  EXPECT_TRUE(s.Escaped);
}

}  // namespace
}  // namespace game::test
