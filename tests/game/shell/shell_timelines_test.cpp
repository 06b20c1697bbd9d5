#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/machine/program_exit.h"
#include "tests/game/game_timeline.h"
#include "tests/game/shell/shell_rig.h"
#include "tests/game/toolkit/gui_test_rig.h"

// What a player sees and hears of the main menu, the start of a game, a
// short game and their music, in order and in time, each held against its
// table.
namespace game::test {
namespace {

using namespace timeline;
using Kind = platform::ScriptedInput::Kind;

// The program from its start with every draw 0, all of it on a timeline.
struct ShellTimeline : ::testing::Test {
  ShellRig rig;
  testsupport::ScriptedRandom zeros = testsupport::ScriptedRandom::Always(0);
  GameTimeline timeline{rig.machine};

  void SetUp() override { rig.draws.source = &zeros; }
  ::testing::AssertionResult follows(unsigned seen, const Rows& table) {
    return Follows(timeline, seen, table);
  }
};

// The menu's window and the centre line of its items.
constexpr int kItemX = 216 + 93;
int ItemY(int k) {
  return 106 + 17 * (k - 1) + 5;
}

TEST_F(ShellTimeline, TheMenuShowsItsItemsAndItsHighlightClicksAsItMoves) {
  rig.atMenu([&] {
    rig.type({keys::Down, keys::Up});
    rig.atWait(3, [&] {
      // Up and out of the menu's column: the pointer is kept on it.
      rig.machine.schedule(
          {.atMicros = rig.machine.micros() + 1000, .kind = Kind::MouseMove, .x = 400, .y = 50});
    });
    // Start New Game, then Cancel: the menu again, and its tune.
    rig.atWait(4, [&] { rig.type({keys::Enter, keys::Down, keys::Down, keys::Enter}); });
    rig.atWait(8, [&] { rig.atMenu([] { throw platform::ProgramExit{kStoppedByTest}; }); });
  });
  EXPECT_EQ(rig.run(), kStoppedByTest);
  const Rows moved = Repeat(2, SClick(10000));
  EXPECT_TRUE(follows(kSounds | kKeys | kTexts | kScreens | kPointer | kMusic,
                      {
                          Anything(),  // the title box, the well and the status window
                          MusicPlays("GMENU.SQC"),
                          CaptionWindowOpens(210, 100, 410, 247, "ZORVANT II :  MENU", 6),
                          CentredText(kItemX, ItemY(1), 15, "About the Program"),
                          CentredText(kItemX, ItemY(2), 15, "ORDER!"),
                          CentredText(kItemX, ItemY(3), 15, "\xF9 Start New Game \xF9"),
                          CentredText(kItemX, ItemY(4), 15, "Continue Saved Game"),
                          CentredText(kItemX, ItemY(5), 15, "High Scores"),
                          CentredText(kItemX, ItemY(6), 15, "Sound: On \x11"),
                          CentredText(kItemX, ItemY(7), 15, "Exit"),
                          moved,  // item 4
                          PointerAt(300, 168),
                          KeysCleared(),
                          KeyRead(0, 80),
                          moved,
                          PointerAt(300, 185),
                          KeyRead(0, 72),
                          moved,
                          PointerAt(300, 168),
                          PointerAt(300, 108),
                          moved,  // one item up: 3
                          PointerAt(300, 108),
                          KeyRead('\r', 0x1C),
                          HClick(),
                          WindowCloses(210, 100, 410, 247),
                          Menu(300, 190, 250, "Play which game?",
                               {"Start Game!", "Simple Games", "Cancel"}, {1, 1}),
                          // The tune loaded afresh, as after every game started.
                          MusicStops(),
                          MusicStops(),
                          MusicPlays("GMENU.SQC"),
                          KeysCleared(),
                          CaptionWindowOpens(210, 100, 410, 247, "ZORVANT II :  MENU", 6),
                          Anything(),
                      }));
}

// The counters of a game as it begins.
struct Counters {
  int32_t TScore;
  int16_t Booster, Bank, RBomb, MBomb, SBomb;
  bool operator==(const Counters&) const = default;
};
Counters CountersOf(const SaveGameRec& game) {
  return {game.TScore, game.Booster, game.Bank, game.RBomb, game.MBomb, game.SBomb};
}
void PrintTo(const Counters& c, std::ostream* out) {
  *out << "score " << c.TScore << ", boosters " << c.Booster << ", banks " << c.Bank << ", bombs "
       << c.RBomb << "/" << c.MBomb << "/" << c.SBomb;
}

TEST_F(ShellTimeline, ANewGameAsksItsQuestionsInTurnAndTheMenuTuneComesBackAfterIt) {
  Counters atStart{};
  rig.newGame("TESTER", true, [&] {
    atStart = CountersOf(rig.s.ZGame);
    rig.machine.pressKey(rig.machine.micros(), keys::Escape);
    rig.atWait(3, [&] { rig.atMenu([] { throw platform::ProgramExit{kStoppedByTest}; }); });
  });
  EXPECT_EQ(rig.run(), kStoppedByTest);
  EXPECT_EQ(atStart, (Counters{800, 3, 2, 1, 1, 1}));
  EXPECT_TRUE(
      follows(kMusic | kFiles | kScreens, {
                                              MusicPlays("GMENU.SQC"),
                                              Kept(210, 100, 410, 247),
                                              PutBack(210, 100, 410, 247),
                                              Kept(175, 135, 425, 219),  // "Play which game?"
                                              PutBack(175, 135, 425, 219),
                                              Kept(290, 130, 410, 214),  // "Level:"
                                              PutBack(290, 130, 410, 214),
                                              Kept(160, 140, 440, 227),  // the player's name
                                              Kept(194, 190, 403, 274),  // "Okay to use this name?"
                                              PutBack(194, 190, 403, 274),
                                              PutBack(160, 140, 440, 227),
                                              Wrote("UINFO.Dat"),
                                              Kept(150, 147, 290, 217),  // the keys
                                              PutBack(150, 147, 290, 217),
                                              Kept(135, 26, 285, 96),  // "Play Music?"
                                              PutBack(135, 26, 285, 96),
                                              MusicStops(),  // No
                                              Wrote("TESTER.SAV"),
                                              Kept(233, 167, 403, 237),  // saved by Escape
                                              Wrote("TESTER.SAV"),
                                              PutBack(233, 167, 403, 237),
                                              MusicStops(),
                                              MusicPlays("GMENU.SQC"),
                                              Kept(210, 100, 410, 247),
                                          }));
}

TEST_F(ShellTimeline, AShortGameStopsTheMenuTuneWithNoMusicAndEntersItsOwnTable) {
  Counters atStart{};
  rig.atMenu([&] {
    // "Simple Games", level A, the keys kept, no music.
    rig.type(
        {keys::Up, keys::Enter, keys::Down, keys::Enter, keys::Enter, keys::Enter, keys::Enter});
    rig.atWait(6, [&] {
      rig.whenFalling([&] {
        atStart = CountersOf(rig.s.ZGame);
        rig.machine.pressKey(rig.machine.micros(), keys::Escape);
        rig.typeText("DAVE\r");
        rig.atWait(5,
                   [&] { rig.pressWhile(keys::Space, [&] { return !rig.game.MenuWin.Opened; }); });
        rig.atWait(6, [&] { throw platform::ProgramExit{kStoppedByTest}; });
      });
    });
  });
  EXPECT_EQ(rig.run(), kStoppedByTest);
  EXPECT_EQ(atStart, (Counters{0, 1, 2, 0, 0, 0}));
  EXPECT_TRUE(follows(kMusic | kFiles | kScreens,
                      {
                          MusicPlays("GMENU.SQC"),
                          Kept(210, 100, 410, 247),
                          PutBack(210, 100, 410, 247),
                          Kept(175, 135, 425, 219),  // "Play which game?"
                          PutBack(175, 135, 425, 219),
                          Kept(290, 123, 410, 221),  // "Level:" A, B, C or Cancel
                          PutBack(290, 123, 410, 221),
                          Kept(150, 147, 290, 217),  // the keys
                          PutBack(150, 147, 290, 217),
                          Kept(135, 116, 285, 298),  // "Choose Music"
                          PutBack(135, 116, 285, 298),
                          MusicStops(),              // NO MUSIC
                          Kept(160, 140, 440, 227),  // Escape: the name for the table
                          PutBack(160, 140, 440, 227),
                          Wrote("SG.HS1"),
                          Kept(65, 30, 502, 210),  // the table
                          PutBack(65, 30, 502, 210),
                          MusicStops(),
                          MusicPlays("GMENU.SQC"),
                          Kept(210, 100, 410, 247),
                      }));
}

TEST_F(ShellTimeline, ContinuingWithoutASavedGameSaysSoAndBuzzes) {
  rig.writeFile("UINFO.Dat", "NOBODY\r\n");  // a last player without a saved game
  rig.atMenu([&] {
    // "Continue Saved Game" (highlighted at first), the remembered name taken.
    rig.type({keys::Enter, keys::Enter, keys::Space});
    rig.atWait(4, [&] { rig.atMenu([] { throw platform::ProgramExit{kStoppedByTest}; }); });
  });
  EXPECT_EQ(rig.run(), kStoppedByTest);
  EXPECT_TRUE(follows(kSounds | kKeys | kTexts | kScreens | kFiles,
                      {
                          Anything(),  // the menu and the name dialog
                          PutBack(160, 140, 440, 227),
                          Wrote("UINFO.Dat"),
                          PlainWindowOpens(160, 140, 440, 227),
                          Text(164, 154, 14, "  Your name is not found!"),
                          Text(164, 164, 14, "  Can't continue!"),
                          Text(164, 184, 15, "  Use \"Start New Game menu.\""),
                          Wrong(),
                          KeysCleared(),  // by the wait for a key
                          KeysCleared(),
                          WindowCloses(160, 140, 440, 227),
                          KeysCleared(),  // back in the menu
                          Anything(),
                      }));
}

TEST_F(ShellTimeline, ANewGameOfANameWithASaveAsksBeforeItOverwrites) {
  rig.savedGame("MAX", 9);
  rig.atMenu([&] {
    // "Start New Game", level 1, the name offered; then "NO".
    rig.type({keys::Up, keys::Enter, keys::Enter, keys::Enter, keys::Enter, keys::Enter});
    rig.atWait(7, [&] { rig.atMenu([] { throw platform::ProgramExit{kStoppedByTest}; }); });
  });
  EXPECT_EQ(rig.run(), kStoppedByTest);
  EXPECT_TRUE(follows(
      kSounds | kKeys | kTexts | kScreens,
      {
          Anything(),  // the menus and the name dialog, closed
          Wrote("UINFO.Dat"), PlainWindowOpens(160, 140, 440, 227),
          Text(164, 154, 14, "       Name already exists!"),
          Text(164, 172, 14, "       Overwrite this game?"), Muz(1, 2, false), Muz(2, 3, false),
          Menu(299, 243, 170, "Overwrite?", {"YES", "NO", "Cancel"}, {}, true, 2),
          WindowCloses(160, 140, 440, 227),
          Anything(),  // the menu again
      }));
  EXPECT_EQ(rig.readSave("MAX")->GLevel, 9) << "NO keeps the saved game";
}

// --- Music

TEST(MusicTimeline, EachLevelsQuestionPlaysItsTuneOrStopsTheOneThatPlays) {
  GuiRig rig{std::filesystem::path(ZORVANT_GAME_DIR)};
  testsupport::ScriptedRandom zeros = testsupport::ScriptedRandom::Always(0);
  rig.draws.source = &zeros;
  rig.game.SB.InitSB(rig.dos.exitChain());
  MusicMenus& music = rig.game.music;
  struct Case {
    int32_t level;
    bool yes;
    Rows music;
  };
  const Case cases[] = {
      {3, false, MusicStops()},
      {8, true, MusicStops()},  // every eighth level is silent
      {9, true, {MusicStops(), MusicStops(), MusicPlays("ZM1.SQC")}},
      {7, true, {MusicStops(), MusicStops(), MusicPlays("ZM7.SQC")}},
  };
  bool clicks = true;
  for (const Case& c : cases) {
    music.PlayMusic(5);  // a tune plays
    if (c.yes) rig.machine.typeWhenWaiting({0x48, true});
    rig.machine.typeTextWhenWaiting("\r");
    GameTimeline timeline(rig.machine);
    music.ChooseMusicByLev(c.level);
    EXPECT_TRUE(Follows(timeline, kSounds | kKeys | kTexts | kScreens | kMusic,
                        {
                            KeysCleared(),
                            Menu(210, 22, 150, "Play Music?", {"Yes", "No"},
                                 c.yes ? std::vector<int>{-1} : std::vector<int>{}, clicks, 2),
                            c.music,
                        }))
        << "level " << c.level;
    clicks = c.yes;  // the next menu's "No" was not the button highlighted last
  }
}

TEST(MusicTimeline, AMissingTuneBeepsAndLeavesSilence) {
  GuiRig rig;  // no tunes in its folder
  rig.game.SB.InitSB(rig.dos.exitChain());
  GameTimeline timeline(rig.machine);
  rig.game.music.PlayMusic(2);
  EXPECT_TRUE(Follows(timeline, kSounds | kMusic, {Tone(1200), Millis(800), Silence()}));
}

}  // namespace
}  // namespace game::test
