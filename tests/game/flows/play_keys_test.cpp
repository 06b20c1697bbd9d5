/*
 * Checks how a keystroke becomes an action of play and what that action does to the piece, the
 * score, the screen and the speaker. The first tests take the key table alone; the others use
 * KeysTest, which starts a game, places a piece by hand and sends one keystroke through
 * WhenKeyPressed. Results are read from the shared GameState, from the board and from the pixels,
 * so that a state change without its drawing is caught. Effects that pass while a key is being
 * handled are watched by sampling or read afterwards from the tone log. Sound is off at the start,
 * and tests that compare tones switch it on first.
 */
#include "game/flows/play_keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/flows/piece.h"
#include "game/records/key_def.h"
#include "game/sound/muzix.h"
#include "game/well/shapes.h"
#include "game/well/well.h"
#include "tests/game/flows/play_rig.h"
#include "tests/support/test_directory.h"
#include "tests/support/ticks.h"

namespace game::test {
namespace {

// --- Key code strings and the table

TEST(BoundAction, TheDefaultKeys) {
  // A tilde marks an extended key and the character after it is its scan code: "~K" is 0x4B, the
  // left arrow, and "~;" is 0x3B, F1.
  KeyDefRec keys;
  ResetKeyDef(keys);
  const std::vector<std::pair<std::string, PlayAction>> bound{
      {"~K", PlayAction::MoveLeft},    {"~M", PlayAction::MoveRight},
      {"~P", PlayAction::StepDown},    {"~Q", PlayAction::DropPiece},
      {" ", PlayAction::RotatePiece},  {"~H", PlayAction::BoostPiece},
      {"~G", PlayAction::BankPiece},   {"~I", PlayAction::ToggleGrid},
      {"S", PlayAction::ToggleSound},  {"P", PlayAction::PauseGame},
      {"1", PlayAction::FireWipeBomb}, {"3", PlayAction::FireSuperBomb},
      {"2", PlayAction::MatchBomb},    {"\x1B", PlayAction::LeaveGame},
      {"~;", PlayAction::Help},
  };
  for (const auto& [code, action] : bound) EXPECT_EQ(BoundAction(keys, code), action) << code;
  EXPECT_EQ(BoundAction(keys, "X"), std::nullopt);
  EXPECT_EQ(BoundAction(keys, "~L"), std::nullopt);
}

TEST(BoundAction, TheFirstMatchInTheTablesOrderWins) {
  KeyDefRec keys;
  ResetKeyDef(keys);
  // The table's order, not the record's: Down before Rot, SB before MB.
  keys.KDDown = keys.KDRot = KDStrType("X");
  // Both definitions are equal, so the answer depends on the search order alone.
  keys.KDMB = keys.KDSB = KDStrType("Y");
  EXPECT_EQ(BoundAction(keys, "X"), PlayAction::StepDown);
  EXPECT_EQ(BoundAction(keys, "Y"), PlayAction::FireSuperBomb);
  // The fixed keys come last.
  keys.KDPause = KDStrType("\x1B");
  EXPECT_EQ(BoundAction(keys, "\x1B"), PlayAction::PauseGame);
  // A definition in lower case never matches.
  keys.KDLeft = KDStrType("a");
  EXPECT_EQ(BoundAction(keys, KDStrType::Of({'a', 0x1E}).text()), std::nullopt);
}

TEST(PlayKeyTableOf, EachActionGetsTheKeystrokeOfItsOwnKey) {
  KeyDefRec keys;
  ResetKeyDef(keys);
  keys.KDLeft = KDStrType("A");
  keys.KDSound = KDStrType("a");  // no keystroke gives it
  // Goes the other way, from action to keystroke. A letter is defined as a capital but given as
  // the lower-case character, "A" as 'a', while an extended key becomes character 0 with its scan
  // code. A lower-case definition can't be typed and so has no keystroke.
  const platform::PlayKeyTable table = PlayKeyTableOf(keys);
  using enum PlayAction;
  const std::vector<std::pair<PlayAction, std::optional<platform::Keystroke>>> expected{
      {MoveLeft, platform::Keystroke{'a', 0}},
      {MoveRight, platform::Keystroke{0, 0x4D}},
      {StepDown, platform::Keystroke{0, 0x50}},
      {DropPiece, platform::Keystroke{0, 0x51}},
      {RotatePiece, platform::Keystroke{' ', 0}},
      {BoostPiece, platform::Keystroke{0, 0x48}},
      {BankPiece, platform::Keystroke{0, 0x47}},
      {ToggleGrid, platform::Keystroke{0, 0x49}},
      {ToggleSound, std::nullopt},
      {PauseGame, platform::Keystroke{'p', 0}},
      {FireWipeBomb, platform::Keystroke{'1', 0}},
      {FireSuperBomb, platform::Keystroke{'3', 0}},
      {MatchBomb, platform::Keystroke{'2', 0}},
      {LeaveGame, platform::Keystroke{0x1B, 0}},
      {Help, platform::Keystroke{0, 0x3B}},
  };
  for (const auto& [action, keystroke] : expected) {
    EXPECT_EQ(table[action], keystroke) << static_cast<int>(action);
  }
}

// --- The keys on the screen of play

constexpr uint8_t kWell = 9;  // ten columns
// A piece is placed by its box, so at ZX = 3 the bar stands in column 4 and at ZX = -1 in column
// 0, against the left wall.
constexpr int16_t kBar = 1;   // a vertical bar of four in column 1 of its box
constexpr int16_t kTee = 3;   // three across row 1 and one below the middle
constexpr uint8_t kLeftScan = 0x4B, kDownScan = 0x50, kPageDownScan = 0x51, kUpScan = 0x48,
                  kHomeScan = 0x47, kKeypad5Scan = 0x4C;
constexpr BlkNumType kPieceColour = 3, kWallColour = 6;
// The tone log records frequencies, and 0 is the speaker going silent.
const std::vector<uint32_t> kRefusal{NoteTable[Muzix::D1], NoteTable[Muzix::C1], 0};
const std::vector<uint32_t> kMissing{NoteTable[Muzix::C2], NoteTable[Muzix::E2], 0};

// Members are built in this order on purpose: the fixtures must be written into the directory
// before the rig is built on it. Whether that worked is kept in written and asserted in SetUp.
struct KeysTest : ::testing::Test {
  testsupport::TestDirectory directory;
  bool written = WriteFeatureFixtures(directory);
  PlayRig rig{directory.path()};
  GameState& s = rig.s;
  PlayKeys& keys = rig.game.playKeys;

  void SetUp() override {
    ASSERT_TRUE(written);
    rig.base.muzix.SoundToggle = SOff;
    s.ZorvRegGame = false;
    s.ZGame.GLevel = 5;
    s.ZGame.TLine = 10;
    s.ZGame.TScore = 100;
    ResetKeyDef(s.ZGame.KeyDef);
    rig.start(kWell);
  }
  // Puts the piece on the board and the screen without any fit test. It does not remove an earlier
  // piece, so call ErasePiece before placing a second one, or pieceCells would find both.
  void place(int16_t shape, int16_t x, int16_t y, int16_t phase = 1) {
    s.ZShape = shape;
    s.ZX = x;
    s.ZY = y;
    s.Phase = phase;
    s.CurrBlkData.fill(kPieceColour);
    DrawPiece(s, rig.well);
  }
  // Uses a colour other than the piece's, so that pieceCells leaves these cells out.
  void wall(int16_t x, int16_t y) { PlotBlock(s, rig.well, x, y, kWallColour); }
  // One keystroke in the keyboard buffer, handled.
  char press(uint8_t character, uint8_t scan = 0) {
    rig.base.machine.keyboard().store({character, scan});
    // WhenKeyPressed fetches the keystroke from the buffer itself and uses this variable to hand a
    // character back. The '?' makes a changed value recognisable, such as the ' ' after the help.
    char key = '?';
    keys.WhenKeyPressed(key);
    return key;
  }
  char pressExtended(uint8_t scan) { return press(0, scan); }
  platform::ViewPortType wellViewport() {
    const platform::ViewPortType now = rig.base.graph.GetViewSettings();
    // ToGameWin changes the current viewport, so the one found is put back. Without that, the
    // comparison with GetViewSettings would depend on which side is evaluated first.
    rig.well.ToGameWin();
    const platform::ViewPortType well = rig.base.graph.GetViewSettings();
    rig.base.graph.SetViewPort(now.x1, now.y1, now.x2, now.y2, now.clip);
    return well;
  }
  bool yellowIn(int x1, int y1, int x2, int y2) {
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) {
        if (rig.pixel(x, y) == 14) return true;
      }
    }
    return false;
  }
  // The well's cells that hold the piece's colour.
  std::set<std::pair<int, int>> pieceCells() {
    std::set<std::pair<int, int>> cells;
    // Starts at BStart, so the hidden rows above the screen are searched as well.
    for (int y = BStart; y <= MaxIconY; ++y) {
      for (int x = 0; x <= s.GameIconX; ++x) {
        if (s.Board(x, y) == kPieceColour) cells.insert({x, y});
      }
    }
    return cells;
  }
  std::set<std::pair<int, int>> cellsOf(int16_t shape, int16_t x, int16_t y, int16_t phase) {
    std::set<std::pair<int, int>> cells;
    // Takes the cells from the shape table without clipping, so a place partly outside the well
    // can never equal pieceCells.
    for (const Cell& c : CurrZTType(x, y, shape, static_cast<PhaseType>(phase))) {
      cells.insert({c.x, c.y});
    }
    return cells;
  }
};

struct TurnCase {
  const char* name;
  int16_t x;
  std::vector<std::pair<int16_t, int16_t>> walls;
  int16_t expectedX;
  int16_t expectedPhase;
};

// The bar turned to its second phase lies across row y + 2, columns x..x + 3.
const TurnCase kTurns[] = {
    {"AgainstTheLeftWallShiftsRight", -1, {}, 0, 2},
    {"AgainstTheRightWallShiftsLeft", 8, {}, 6, 2},
    {"InTheOpen", 3, {}, 3, 2},
    {"BlockedByARestingCellIsRefusedAtOnce", 3, {{6, 7}}, 3, 1},
    {"AShiftThatMeetsARestingCellIsRefused", -1, {{3, 7}}, -1, 1},
};

struct TurnTest : KeysTest, ::testing::WithParamInterface<TurnCase> {};

TEST_P(TurnTest, TurnsAndWallShifts) {
  const TurnCase& c = GetParam();
  for (const auto& [x, y] : c.walls) wall(x, y);
  place(kBar, c.x, 5);
  rig.base.muzix.SoundToggle = SOn;
  const size_t mark = rig.toneMark();

  press(' ', 0x39);

  EXPECT_EQ(s.ZX, c.expectedX);
  EXPECT_EQ(s.Phase, c.expectedPhase);
  EXPECT_EQ(pieceCells(), cellsOf(kBar, c.expectedX, 5, c.expectedPhase));
  EXPECT_TRUE(rig.screenShowsBoard());
  // The click follows in either case; a refused turn puts the refusal in front of it.
  std::vector<uint32_t> tones = c.expectedPhase == 1 ? kRefusal : std::vector<uint32_t>{};
  tones.insert(tones.end(), {4500, 0});  // the turn's click
  EXPECT_EQ(rig.tonesSince(mark), tones);
}

INSTANTIATE_TEST_SUITE_P(Table, TurnTest, ::testing::ValuesIn(kTurns),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(KeysTest, ADropIsSeenEveryThirdRowAndEndsAtTheLowestPlace) {
  place(kBar, 3, -4);
  std::set<int> lowestShown;
  {
    // Searches column 4, where the bar stands, from the bottom up and notes the first hit. The
    // inner scope ends the sampling before the results are compared.
    const auto sampling = rig.sampleEvery(1'000, [&] {
      for (int y = MaxIconY; y >= 0; --y) {
        if (rig.cellPixel(4, y) == kPieceColour) {
          lowestShown.insert(y);
          break;
        }
      }
    });
    pressExtended(kPageDownScan);
  }
  // The bar starts with its lowest row at -1, so the first picture shows row 0 and the next ones
  // come three rows apart. The final place has its lowest row at 23, and no sample falls on it.
  EXPECT_EQ(lowestShown, (std::set<int>{0, 3, 6, 9, 12, 15, 18, 21}));
  EXPECT_EQ(s.ZY, 20);
  EXPECT_EQ(pieceCells(), cellsOf(kBar, 3, 20, 1));
  EXPECT_FALSE(s.NewBlock) << "it rests only at the next fall step";
  EXPECT_TRUE(rig.screenShowsBoard());
}

TEST_F(KeysTest, AStepDownMovesTwoRowsOrTheOneThatIsFree) {
  place(kBar, 3, 5);
  pressExtended(kDownScan);
  EXPECT_EQ(s.ZY, 7);

  // Leaves row 22 as the last free one in column 4, so the first step moves one row instead of two
  // and the second none.
  wall(4, 23);
  ErasePiece(s, rig.well);
  place(kBar, 3, 18);  // rows 18..21, one free row below
  pressExtended(kDownScan);
  EXPECT_EQ(s.ZY, 19);
  pressExtended(kDownScan);
  EXPECT_EQ(s.ZY, 19) << "no room: nothing happens";
  EXPECT_FALSE(s.NewBlock);
  EXPECT_EQ(pieceCells(), cellsOf(kBar, 3, 19, 1));
  EXPECT_TRUE(rig.screenShowsBoard());
}

TEST_F(KeysTest, ABoosterLiftsThePieceNineRowsIntoTheHiddenRows) {
  s.ZGame.Booster = 1;
  place(kBar, 3, 2);
  pressExtended(kUpScan);
  EXPECT_EQ(s.ZY, -7);
  EXPECT_EQ(pieceCells(), cellsOf(kBar, 3, -7, 1));
  EXPECT_TRUE(rig.screenShowsBoard()) << "nothing of it shows";
  // One use costs a booster, 3 energy and 4 points (100 to 96). The refused second use costs no
  // energy.
  EXPECT_EQ(s.ZGame.Booster, 0);
  EXPECT_EQ(s.ZGame.TEnergy, -3);
  EXPECT_EQ(s.ZGame.TScore, 96);

  // Without a booster only the refusal.
  rig.base.muzix.SoundToggle = SOn;
  const size_t mark = rig.toneMark();
  pressExtended(kUpScan);
  EXPECT_EQ(s.ZY, -7);
  EXPECT_EQ(rig.tonesSince(mark), kMissing);
  EXPECT_EQ(s.ZGame.TEnergy, -3);
}

TEST_F(KeysTest, TheBoostersSweepAndChirpsKeepTheirTimeWithSoundOff) {
  s.ZGame.Booster = 2;
  for (const OnOffType sound : {SOn, SOff}) {
    place(kBar, 3, 12);
    rig.base.muzix.SoundToggle = sound;
    const size_t mark = rig.toneMark();
    const uint64_t start = rig.now();
    pressExtended(kUpScan);
    // 61 sweep steps of 1 ms and nine rows of 10 ms make 151 ms, with 1 ms of tolerance. The same
    // figure has to hold with sound off, or the switch would change the pace of play.
    EXPECT_NEAR(static_cast<double>(rig.now() - start), (61 + 9 * 10) * 1e3, 1'000.0) << sound;
    std::vector<uint32_t> tones = rig.tonesSince(mark);
    std::erase(tones, 0u);
    if (sound == SOff) {
      EXPECT_TRUE(tones.empty());
      continue;
    }
    ASSERT_EQ(tones.size(), 61u + 9u);
    // The sweep rises by 2 from 1140 to 1260. The nine chirps, one a row, vary, so just their
    // range is checked.
    for (int i = 0; i <= 60; ++i) EXPECT_EQ(tones[static_cast<size_t>(i)], 2u * (570 + i));
    for (size_t i = 61; i < tones.size(); ++i) {
      EXPECT_GE(tones[i], 5000u);
      EXPECT_LT(tones[i], 6000u);
    }
    ErasePiece(s, rig.well);
  }
}

TEST_F(KeysTest, ABoosterStopsUnderABlock) {
  s.ZGame.Booster = 2;
  wall(4, 0);
  place(kBar, 3, 5);
  pressExtended(kUpScan);
  // The block in row 0 stops the bar with its top in row 1, after four rows instead of nine. A
  // whole booster is still spent.
  EXPECT_EQ(s.ZY, 1);
  EXPECT_EQ(s.ZGame.Booster, 1);
}

TEST_F(KeysTest, BankingIntoAnEmptyBankTakesThePieceOutOfPlay) {
  s.ZGame.Bank = 1;
  place(kTee, 3, 6);
  rig.base.muzix.SoundToggle = SOn;
  const size_t mark = rig.toneMark();

  pressExtended(kHomeScan);

  EXPECT_TRUE(s.BankFull);
  EXPECT_TRUE(s.NewBlock);
  EXPECT_EQ(s.BShape, kTee);
  EXPECT_TRUE(pieceCells().empty());
  EXPECT_TRUE(rig.screenShowsBoard());
  EXPECT_EQ(s.ZGame.Bank, 0);
  EXPECT_EQ(s.ZGame.TScore, 80);
  EXPECT_EQ(rig.base.graph.GetViewSettings(), wellViewport());
  const std::vector<uint32_t> click{NoteTable[Muzix::C6], 0, NoteTable[Muzix::E6], 0};
  EXPECT_EQ(rig.tonesSince(mark), click) << "no landing sound";
  // The bank's preview beside the robot.
  EXPECT_EQ(rig.pixel(431 + 5 * 2 + 1, rig.robot.RY - 5 + 5 * 2 + 1), 15);

  // The next piece comes: the banked shape stays in the preview.
  char key = ' ';
  rig.game.fallingPiece.NewPiece(key);
  EXPECT_EQ(rig.pixel(431 + 5 * 2 + 1, rig.robot.RY - 5 + 5 * 2 + 1), 7);
}

TEST_F(KeysTest, AnExchangeThatDoesNotFitIsUndoneAndStillCostsABank) {
  s.ZGame.Bank = 2;
  s.BankFull = true;
  s.BShape = kTee;
  // A shaft one column wide: the tee cannot come out of the bank there.
  for (int16_t y = 8; y <= MaxIconY; ++y) {
    for (int16_t x = 0; x <= kWell; ++x) {
      // Column 4 stays open, which is where the bar stands. The tee would need columns 4 to 6 in
      // row 11.
      if (x != 4) wall(x, y);
    }
  }
  place(kBar, 3, 10);
  rig.base.muzix.SoundToggle = SOn;
  const size_t mark = rig.toneMark();

  pressExtended(kHomeScan);

  EXPECT_EQ(s.ZShape, kBar);
  EXPECT_EQ(s.BShape, kTee);
  EXPECT_EQ(s.ZX, 3);
  EXPECT_EQ(pieceCells(), cellsOf(kBar, 3, 10, 1));
  EXPECT_TRUE(rig.screenShowsBoard());
  EXPECT_FALSE(s.NewBlock);
  const std::vector<uint32_t> tones = rig.tonesSince(mark);
  // Compares the first three tones only, as the refusal comes before whatever else sounds.
  EXPECT_EQ(std::vector<uint32_t>(tones.begin(), tones.begin() + 3), kRefusal);
  EXPECT_EQ(s.ZGame.Bank, 1);
  EXPECT_EQ(s.ZGame.TScore, 80);
}

TEST_F(KeysTest, AnExchangeTakesTheBankedShapeWithTheWallShift) {
  s.ZGame.Bank = 1;
  s.BankFull = true;
  s.BShape = kTee;  // cells in columns x + 1..x + 3 in its first phase
  place(kBar, 7, 4);
  pressExtended(kHomeScan);
  EXPECT_EQ(s.ZShape, kTee);
  EXPECT_EQ(s.BShape, kBar);
  // At x = 7 the tee would cover columns 8 to 10, one past the last column 9, so it moves to 6.
  EXPECT_EQ(s.ZX, 6) << "pushed off the right wall";
  EXPECT_EQ(pieceCells(), cellsOf(kTee, 6, 4, 1));
  EXPECT_TRUE(rig.screenShowsBoard());
}

TEST_F(KeysTest, TheSoundKeyInEitherCase) {
  place(kBar, 3, 5);
  // The message while the robot talks: at (GetX + 9, GetY + 2) of the
  // message window for "on", (GetX + 5, GetY + 2) for "off".
  const auto messageDuring = [&](uint8_t key, int x, std::string_view text) {
    bool shown = false;
    const auto sampling = rig.sampleEvery(2'000, [&] {
      // The cheap search for yellow comes first and the text is compared only when some is found.
      // A hit is kept, because the message is gone again when press returns.
      if (!shown && yellowIn(140, 156, 270, 163)) shown = rig.showsText(x, 156, text, 14, 0);
    });
    press(key, 0x1F);
    return shown;
  };
  EXPECT_TRUE(messageDuring('s', 148, "  SOUND IS ON"));  // the rig starts silent
  EXPECT_EQ(rig.base.muzix.SoundToggle, SOn);
  EXPECT_TRUE(messageDuring('S', 144, "  SOUND IS OFF"));
  EXPECT_EQ(rig.base.muzix.SoundToggle, SOff);
  EXPECT_EQ(rig.base.graph.GetViewSettings(), wellViewport());
  EXPECT_EQ(pieceCells(), cellsOf(kBar, 3, 5, 1));
  EXPECT_TRUE(rig.screenShowsBoard());
}

TEST_F(KeysTest, AnUnboundKeyOpensTheHelpAndIsForgotten) {
  place(kBar, 3, 5);
  rig.base.machine.typeTextWhenWaiting("\r\r");  // one for each page
  EXPECT_EQ(press('X', 0x2D), ' ');
  // Both returns must have been taken, which shows that the help went through its two pages.
  EXPECT_FALSE(rig.base.machine.typedKeysPending());
  EXPECT_EQ(pieceCells(), cellsOf(kBar, 3, 5, 1));
  EXPECT_TRUE(rig.screenShowsBoard());
}

TEST_F(KeysTest, RawCharactersThatTurnThePiece) {
  place(kBar, 3, 5);
  EXPECT_EQ(pressExtended(kKeypad5Scan), 'L') << "keypad 5 delivers the scan code of L";
  EXPECT_EQ(s.Phase, 2);
  press('L', 0x26);
  EXPECT_EQ(s.Phase, 3);
  press('\r', 0x1C);
  EXPECT_EQ(s.Phase, 4);
  // The help waits for keys, so its two returns must be queued before the l is pressed.
  rig.base.machine.typeTextWhenWaiting("\r\r");
  press('l', 0x26);
  EXPECT_EQ(s.Phase, 4) << "only the upper-case L turns; l is the help";
}

TEST_F(KeysTest, TheHiddenDebugKeys) {
  place(kBar, 3, 5);
  rig.panel.LineStat.Curr = s.ZGame.TLine;
  rig.base.machine.typeTextWhenWaiting("\r\r");
  press('b', 0x30);  // not yet in debug mode: the help
  EXPECT_FALSE(s.NextBlockC);

  // The switch takes two keys: 247 is pressed, and the handler then waits for the second, which
  // has to be queued beforehand.
  rig.base.machine.typeTextWhenWaiting("#");
  press(247);
  EXPECT_TRUE(s.DebugZ);
  press('b', 0x30);
  EXPECT_TRUE(s.NextBlockC);
  // Takes three lines off, 10 to 7, in both the game and the panel. The panel's count was set to
  // the game's above so that the two can be compared.
  press('j', 0x24);
  EXPECT_EQ(s.ZGame.TLine, 7);
  EXPECT_EQ(rig.panel.LineStat.Curr, 7);
  press('e', 0x12);
  EXPECT_EQ(s.ZGame.TEnergy, 3);
  press('m', 0x32);
  EXPECT_EQ(s.ZGame.GLevel, 6);
  press('n', 0x31);
  EXPECT_TRUE(s.NextLevel);
  rig.base.machine.typeTextWhenWaiting("\r\r");
  press('B', 0x30);
  EXPECT_TRUE(s.NextBlockC) << "the debug letters are in lower case: B is the help";

  rig.base.machine.typeTextWhenWaiting("x");  // not the second key: no switch
  press(247);
  EXPECT_TRUE(s.DebugZ);
  rig.base.machine.typeTextWhenWaiting("#");
  press(247);
  EXPECT_FALSE(s.DebugZ);
  EXPECT_TRUE(s.NextBlockC) << "it outlives the debug mode";
  EXPECT_EQ(pieceCells(), cellsOf(kBar, 3, 5, 1));
}

TEST_F(KeysTest, TheDebugPairIsASetting) {
  // A second handler over the same game state and devices, differing in its switch keys, so its
  // effect can be read from s.
  PlayKeys other(rig.gui, rig.base.machine, rig.base.graph, rig.base.muzix, rig.base.keys, s,
                 rig.base.random, rig.well, rig.panel, rig.robot, rig.game.bombs, rig.game.screens,
                 rig.game.SB, rig.game.currentGameSave, rig.game.GMSG,
                 DebugSwitchKeys{.first = '!', .second = '?'});
  place(kBar, 3, 5);
  rig.base.machine.typeTextWhenWaiting("?");
  rig.base.machine.keyboard().store({'!', 0x02});
  char key = ' ';
  other.WhenKeyPressed(key);
  EXPECT_TRUE(s.DebugZ);
}

TEST_F(KeysTest, PauseBlinksItsBoxUntilAKeyWhichIsThenDropped) {
  s.GridOn = true;
  rig.well.Grid(GridColor);
  place(kBar, 3, 5);
  const std::vector<uint8_t> before = rig.base.screen();
  const uint64_t start = rig.now();
  // Left is normally a move, so a key that leaked out of the pause would show as a changed ZX. 200
  // ticks leave room for several blinks.
  rig.base.machine.pressKey(start + 200 * testsupport::kTick, {kLeftScan, true});
  bool boxShown = false;
  std::vector<uint32_t> blinks;  // the ticks at which the text came and went
  {
    const auto sampling = rig.sampleEvery(1'000, [&] {
      const bool on = yellowIn(140, 156, 270, 163);
      if (on && !boxShown) boxShown = rig.showsText(148, 156, "  GAME PAUSED", 14, 0);
      // An odd number of entries means the text is showing, so a tick is added only when the
      // picture changes. The first entry is the text appearing.
      if (on != (blinks.size() % 2 == 1)) blinks.push_back(rig.base.machine.biosTicks());
    });
    press('p', 0x19);
  }
  EXPECT_TRUE(boxShown);
  EXPECT_GE(rig.now(), start + 200 * testsupport::kTick);
  ASSERT_GE(blinks.size(), 5u);
  // The text stays for 19 ticks (odd i) and is away for 7 (even i). The last change is left out,
  // since the key may have cut that interval short.
  for (size_t i = 1; i + 1 < blinks.size(); ++i) {
    EXPECT_EQ(blinks[i] - blinks[i - 1], i % 2 == 1 ? 19u : 7u) << i;
  }
  EXPECT_EQ(s.ZX, 3) << "the key that ended the pause is not used";
  EXPECT_FALSE(rig.game.keys.KeyPressed()) << "it is dropped";
  EXPECT_EQ(rig.base.screen(), before);
  EXPECT_EQ(rig.base.graph.GetViewSettings(), wellViewport());
}

TEST_F(KeysTest, WaitTicksOrKeyEndsAtTheFirstKeyAndLeavesIt) {
  const uint32_t start = rig.base.machine.biosTicks();
  keys.WaitTicksOrKey(5);
  EXPECT_EQ(rig.base.machine.biosTicks() - start, 5u);
  rig.base.machine.pressKey(rig.now() + 2 * testsupport::kTick, {0x1E, false});
  const uint32_t second = rig.base.machine.biosTicks();
  keys.WaitTicksOrKey(20);
  // The key comes two ticks into a wait of 20, so ending within 3 shows that the key ended it,
  // with one tick allowed for rounding. Unlike the pause, the wait leaves the key to be read.
  EXPECT_LE(rig.base.machine.biosTicks() - second, 3u);
  EXPECT_TRUE(rig.game.keys.KeyPressed());
}

}  // namespace
}  // namespace game::test
