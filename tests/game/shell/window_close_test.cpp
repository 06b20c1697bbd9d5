// Closing the game's window never loses or damages a regular game: in play
// (paused, in the help pages, aiming a bomb too) the game is saved as
// Escape saves it; from the moment a piece comes to rest until the next one
// falls, with that piece in the well; a save that has begun is written; a
// game that is over has its bookkeeping done. Elsewhere the program ends at
// once and the files stay as they were last written.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/records/score_b.h"
#include "game/state/record_codec.h"
#include "platform/machine/headless_machine.h"
#include "tests/game/shell/shell_rig.h"

namespace game::test {
namespace {

using Kind = platform::ScriptedInput::Kind;

void CloseWindow(ShellRig& rig) {
  rig.machine.schedule({.atMicros = rig.machine.micros(), .kind = Kind::Quit});
}

// `work` at the first moment from now, looked for every 5 ms, at which
// `condition` holds.
void When(ShellRig& rig, std::function<bool()> condition, std::function<void()> work) {
  rig.after(5'000, [&rig, condition = std::move(condition), work = std::move(work)]() mutable {
    if (condition()) return work();
    When(rig, std::move(condition), std::move(work));
  });
}

struct WindowCloseTest : ::testing::Test {
  ShellRig rig;

  void closeWindow() { CloseWindow(rig); }
  void expectEndedCleanly(int code) {
    EXPECT_EQ(code, 0);
    EXPECT_EQ(rig.musicCalls("CloseWorx"), 1) << "the exit chain ran";
  }
  // The score the game has after its first key: 7 more than the 200 of
  // level 1, which the level's start save does not hold.
  void scoreAndMove() {
    rig.s.ZGame.TScore += 7;
    rig.machine.pressKey(rig.machine.micros(), keys::Left);
  }
  bool rowIsFull(const BoardType& well, int16_t y) {
    for (int16_t x = 0; x <= rig.s.GameIconX; ++x) {
      if (well(x, y) == Empty) return false;
    }
    return true;
  }
};

// In play and wherever a key of play leads, the save is the game as Escape
// saves it: the well without the falling piece, which stays where it is.
TEST_F(WindowCloseTest, InPlayPausedInHelpOrAimingABombTheGameIsSavedAsEscapeSavesIt) {
  const struct {
    const char* where;
    std::vector<platform::PcKey> keys;
  } places[] = {
      {"falling", {}},
      {"paused", {keys::P}},
      {"in the help pages", {keys::F1}},
      {"aiming a bomb", {keys::Digit1}},
  };
  for (const auto& place : places) {
    ShellRig one;
    BoardType levelStart;
    one.newGame("HANK", false, [&] {
      levelStart = one.readSave("HANK")->Board;
      one.s.ZGame.TScore += 7;
      one.machine.pressKey(one.machine.micros(), keys::Left);
      for (platform::PcKey key : place.keys)
        one.machine.pressKey(one.machine.micros() + 200'000, key);
      one.after(800'000, [&] { CloseWindow(one); });
    });
    EXPECT_EQ(one.run(), 0) << place.where;
    const auto saved = one.readSave("HANK");
    ASSERT_TRUE(saved) << place.where;
    EXPECT_EQ(saved->TScore, 207) << place.where;
    EXPECT_EQ(saved->Board, levelStart) << place.where << ": the well without the falling piece";
    // Falling, the piece stays in the well; the other places had taken it off.
    EXPECT_EQ(one.s.Board == levelStart, !place.keys.empty()) << place.where;
  }
}

// The piece has come to rest while its landing sounds: it belongs to the
// well and to the save.
TEST_F(WindowCloseTest, DuringTheLandingSoundThePieceThatCameToRestIsSaved) {
  BoardType atRest;
  rig.newGame("IVY", false, [&] {
    rig.drop();
    When(
        rig, [&] { return rig.s.NewBlock; },
        [&] {
          atRest = rig.s.Board;
          closeWindow();
        });
  });
  expectEndedCleanly(rig.run());
  const auto saved = rig.readSave("IVY");
  ASSERT_TRUE(saved);
  EXPECT_NE(atRest, BoardType{}) << "the piece rests on the floor";
  EXPECT_EQ(saved->Board, atRest);
}

// From the piece's rest on, the row check with its rewards may take its
// time: the save is the game as it stood when the piece came to rest, full
// rows and all, for the continued game to check them again.
TEST_F(WindowCloseTest, DuringARowCheckTheGameIsSavedAsThePieceCameToRest) {
  BoardType atRest;
  rig.newGame("JIM", false, [&] {
    scoreAndMove();
    for (int16_t y : {21, 22, 23}) rig.fillRow(y);
    rig.after(300'000, [&] {
      rig.drop();
      When(
          rig, [&] { return rig.s.NewBlock; }, [&] { atRest = rig.s.Board; });
      // Once the first row has scored.
      When(
          rig, [&] { return rig.s.ZGame.TScore > 207; }, [&] { closeWindow(); });
    });
  });
  expectEndedCleanly(rig.run());
  const auto saved = rig.readSave("JIM");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->TScore, 207) << "no row scored yet";
  EXPECT_EQ(saved->Board, atRest) << "the piece resting on the full rows";
  for (int16_t y : {21, 22, 23}) EXPECT_TRUE(rowIsFull(saved->Board, y)) << y;
  EXPECT_FALSE(rowIsFull(rig.s.Board, 21)) << "the check had taken the first";
}

// Escape, then a close while the status window opens: the save the player
// asked for is written.
TEST_F(WindowCloseTest, ASaveThatHasBegunIsWrittenBeforeTheEnd) {
  BoardType levelStart;
  rig.newGame("KIM", false, [&] {
    levelStart = rig.readSave("KIM")->Board;
    scoreAndMove();
    rig.after(300'000, [&] {
      rig.machine.pressKey(rig.machine.micros(), keys::Escape);
      rig.after(100'000, [&] { closeWindow(); });
    });
  });
  expectEndedCleanly(rig.run());
  const auto saved = rig.readSave("KIM");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->TScore, 207);
  EXPECT_EQ(saved->Board, levelStart) << "without the piece Escape took off";
}

TEST_F(WindowCloseTest, TheLevelChangesSaveThatHasBegunIsWrittenBeforeTheEnd) {
  bool closedBeforeTheWrite = false;
  rig.newGame("LIZ", false, [&] {
    rig.finishLevel();
    When(
        rig, [&] { return rig.game.Verif.Opened; },
        [&] {
          closedBeforeTheWrite = rig.readSave("LIZ")->GLevel == 1;
          closeWindow();
        });
  });
  expectEndedCleanly(rig.run());
  EXPECT_TRUE(closedBeforeTheWrite);
  const auto saved = rig.readSave("LIZ");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->GLevel, 2);
  EXPECT_EQ(saved->Board, BoardType{}) << "the zapped well of the change's save";
}

TEST_F(WindowCloseTest, DuringALevelChangeTheSaveOfItsStartStays) {
  std::vector<uint8_t> saveThen;
  rig.newGame("MAX", false, [&] {
    rig.finishLevel();
    rig.type({keys::Space});  // the bomb page; closed at the rest hint
    rig.atWait(2, [&] {
      saveThen = rig.fileBytes("MAX.SAV");
      closeWindow();
    });
  });
  expectEndedCleanly(rig.run());
  const auto saved = rig.readSave("MAX");
  ASSERT_TRUE(saved);
  EXPECT_EQ(rig.fileBytes("MAX.SAV"), saveThen);
  EXPECT_EQ(saved->GLevel, 2);
  EXPECT_EQ(saved->Board, BoardType{}) << "the save of the change's step with the zapped well";
}

// A save the disk refuses says "NOT SAVED!" and waits for a key: a close
// there ends the program, and a close whose own save fails ends it too.
TEST_F(WindowCloseTest, ASaveTheDiskRefusesNeverHoldsTheCloseUp) {
  for (const bool escapedFirst : {true, false}) {
    ShellRig one;
    std::vector<uint8_t> levelStart;
    one.newGame("NED", false, [&] {
      levelStart = one.fileBytes("NED.SAV");
      one.machine.faults().writesRefused = true;
      one.s.ZGame.TScore += 7;
      if (escapedFirst) {
        one.machine.pressKey(one.machine.micros(), keys::Escape);
        one.atNextWait([&] { CloseWindow(one); });  // at "NOT SAVED!"
      } else {
        one.after(300'000, [&] { CloseWindow(one); });
      }
    });
    EXPECT_EQ(one.run(), 0) << escapedFirst;
    EXPECT_EQ(one.fileBytes("NED.SAV"), levelStart) << escapedFirst;
  }
}

TEST_F(WindowCloseTest, AtAFatalStartUpMessageTheExitCodeStaysOne) {
  const struct {
    const char* message;
    std::function<void(ShellRig&)> prepare;
    std::vector<std::string> parameters;
  } messages[] = {
      {"a missing data file",
       [](ShellRig& r) { std::filesystem::remove(r.directory.path() / "ROBOT.ZIM"); },
       {"PLAY"}},
      {"the installation", [](ShellRig&) {}, {}},
      {"no EGA or VGA card", [](ShellRig& r) { r.machine.faults().noEgaOrVga = true; }, {"PLAY"}},
      {"a failed graphics open",
       [](ShellRig& r) { r.machine.faults().initGraphFails = true; },
       {"PLAY"}},
  };
  for (const auto& m : messages) {
    ShellRig one;
    m.prepare(one);
    one.after(500'000, [&] { CloseWindow(one); });
    EXPECT_EQ(one.run(m.parameters), 1) << m.message;
    EXPECT_EQ(one.musicCalls("CloseWorx"), 1) << m.message;
  }
}

// A close at the game over's score list, or before it, finishes the game's
// bookkeeping: the score in the table, then a continue credit taken (the
// level's start restored for a continue) or the save deleted.
TEST_F(WindowCloseTest, AtAGameOverTheBookkeepingIsFinishedFirst) {
  const struct {
    const char* when;
    int16_t credits;
    bool atTheScoreList;
  } cases[] = {
      {"at the score list, no credit left", 0, true},
      {"at the score list, a credit left", 1, true},
      {"at the title, a credit left", 1, false},
  };
  for (const auto& c : cases) {
    ShellRig one;
    bool closedAtTheTitle = false;
    SaveGameRec last = one.savedGame("OLA", 3);
    last.ContinueCred = c.credits;
    one.writeSave("OLA", last);
    one.continueGame([&] {
      // Every cell but those of column 0 taken: the next piece cannot come in.
      for (int y = BStart; y <= MaxIconY; ++y) {
        for (int x = 1; x <= one.s.GameIconX; ++x) {
          if (one.s.Board(x, y) == Empty) one.s.Board(x, y) = 1;
        }
      }
      one.drop();
      if (c.atTheScoreList) {
        When(
            one, [&] { return one.game.InfoWin.Opened; }, [&] { CloseWindow(one); });
      } else {
        // The next piece finds no room: "GAME OVER" is shot onto the screen.
        const uint32_t pieces = one.game.fallingPiece.Pieces();
        When(
            one, [&] { return one.game.fallingPiece.Pieces() > pieces; },
            [&] {
              one.after(300'000, [&] {
                closedAtTheTitle = !one.s.Escaped;
                CloseWindow(one);
              });
            });
      }
    });
    EXPECT_EQ(one.run(), 0) << c.when;
    EXPECT_EQ(closedAtTheTitle, !c.atTheScoreList) << c.when;
    const auto table = ReadScoreFile(one.fileBytes("SCORE.HSC"));
    ASSERT_TRUE(table) << c.when;
    EXPECT_EQ((*table)[0].Name, "OLA") << c.when;
    EXPECT_NE((*table)[1].Name, "OLA") << c.when << ": entered once";
    if (c.credits == 0) {
      EXPECT_FALSE(one.fileExists("OLA.SAV")) << c.when;
      continue;
    }
    const auto saved = one.readSave("OLA");
    ASSERT_TRUE(saved) << c.when;
    SaveGameRec restored = last;
    restored.ContinueCred = 0;
    EXPECT_EQ(*saved, restored) << c.when << ": the level's start with one credit less";
  }
}

// The last level's score is in the table: the game is over, and a close
// before its final sequence ends deletes the save as the end would.
TEST_F(WindowCloseTest, AfterTheLastLevelsScoreTheSaveIsDeleted) {
  rig.savedGame("EVE", MaxW2Level);
  rig.continueGame([&] {
    rig.finishLevel();
    When(
        rig, [&] { return rig.game.InfoWin.Opened; }, [&] { closeWindow(); });
  });
  expectEndedCleanly(rig.run());
  const auto table = ReadScoreFile(rig.fileBytes("SCORE.HSC"));
  ASSERT_TRUE(table);
  EXPECT_EQ((*table)[0].Name, "EVE");
  EXPECT_FALSE(rig.fileExists("EVE.SAV"));
}

// Once the game has gone back to the menu a close owes it nothing, so the
// next player's name never receives it.
TEST_F(WindowCloseTest, AfterTheGameACloseOwesItNothing) {
  std::vector<uint8_t> left;
  rig.newGame("ANN", false, [&] {
    scoreAndMove();
    rig.after(300'000, [&] {
      rig.machine.pressKey(rig.machine.micros(), keys::Escape);
      rig.atMenu([&] {
        left = rig.fileBytes("ANN.SAV");
        // "Start New Game" (still highlighted) at level 1, another name.
        rig.type({keys::Enter, keys::Enter, keys::Enter, keys::Down, keys::Enter});
        rig.typeText("\b\b\bBEA");
        When(
            rig, [&] { return rig.game.users.UserName == "BEA"; }, [&] { closeWindow(); });
      });
    });
  });
  expectEndedCleanly(rig.run());
  EXPECT_FALSE(rig.fileExists("BEA.SAV"));
  EXPECT_EQ(rig.fileBytes("ANN.SAV"), left);
  EXPECT_EQ(rig.readSave("ANN")->TScore, 207);
}

TEST_F(WindowCloseTest, InTheMenuTheProgramEndsAtOnce) {
  rig.atMenu([&] { closeWindow(); });
  expectEndedCleanly(rig.run());
  EXPECT_FALSE(rig.fileExists("UINFO.Dat"));
  EXPECT_TRUE(rig.game.MenuWin.Opened) << "nothing was closed on the way out";
}

TEST_F(WindowCloseTest, AfterAGameOverTheDeletedSaveStaysDeleted) {
  SaveGameRec last = rig.savedGame("LEA", 3);
  last.ContinueCred = 0;
  rig.writeSave("LEA", last);
  bool closedAfterTheDelete = false;
  std::function<void()> look = [&] {
    if (rig.fileExists("LEA.SAV")) return rig.after(10'000, look);
    closedAfterTheDelete = true;
    closeWindow();
  };
  rig.continueGame([&] {
    for (int y = BStart; y <= MaxIconY; ++y) {
      for (int x = 1; x <= rig.s.GameIconX; ++x) {
        if (rig.s.Board(x, y) == Empty) rig.s.Board(x, y) = 1;
      }
    }
    rig.drop();
    rig.type({keys::Space});  // the score list
    rig.after(10'000, look);
  });
  expectEndedCleanly(rig.run());
  EXPECT_TRUE(closedAfterTheDelete);
  EXPECT_TRUE(rig.s.GameOver);
  EXPECT_FALSE(rig.fileExists("LEA.SAV"));
}

TEST_F(WindowCloseTest, TheClosingBoxDoesNotWaitForItsKey) {
  rig.atMenu([&] {
    rig.type({keys::Down, keys::Down, keys::Down, keys::Enter, keys::Enter});
    rig.atWait(5, [&] { closeWindow(); });
  });
  expectEndedCleanly(rig.run());
  EXPECT_FALSE(rig.machine.typedKeysPending());
}

}  // namespace
}  // namespace game::test
