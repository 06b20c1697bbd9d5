// Closing the game's window: while a piece falls in a regular game the game
// is saved as Escape saves it; at any other moment the program ends at once
// and the files stay as they were last written.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "platform/machine/headless_machine.h"
#include "tests/game/shell/shell_rig.h"

namespace game::test {
namespace {

using Kind = platform::ScriptedInput::Kind;

struct WindowCloseTest : ::testing::Test {
  ShellRig rig;

  void closeWindow() {
    rig.machine.schedule({.atMicros = rig.machine.micros(), .kind = Kind::Quit});
  }
  // Closes the window after `micros`, and keeps the player's save file as it
  // is then.
  void closeWindowAfter(uint64_t micros, std::string_view name, std::vector<uint8_t>& saveThen) {
    rig.after(micros, [this, name = std::string(name), &saveThen] {
      saveThen = rig.fileBytes(name + ".SAV");
      closeWindow();
    });
  }
  void expectEndedCleanly(int code) {
    EXPECT_EQ(code, 0);
    EXPECT_EQ(rig.musicCalls("CloseWorx"), 1) << "the exit chain ran";
  }
};

TEST_F(WindowCloseTest, WhileAPieceFallsTheGameIsSavedAsEscapeSavesIt) {
  std::vector<uint8_t> levelStart;
  rig.newGame("HANK", false, [&] {
    levelStart = rig.fileBytes("HANK.SAV");
    rig.s.ZGame.TScore += 7;  // as if a piece had scored
    rig.after(800'000, [&] { closeWindow(); });
  });
  expectEndedCleanly(rig.run());
  const auto saved = rig.readSave("HANK");
  ASSERT_TRUE(saved);
  EXPECT_NE(rig.fileBytes("HANK.SAV"), levelStart);
  EXPECT_EQ(*saved, rig.s.ZGame);
  EXPECT_EQ(saved->TScore, 207);
  EXPECT_EQ(saved->Board, rig.s.Board) << "the well without the falling piece";
  EXPECT_TRUE(rig.s.Escaped);
}

TEST_F(WindowCloseTest, InTheMenuTheProgramEndsAtOnce) {
  rig.atMenu([&] { closeWindow(); });
  expectEndedCleanly(rig.run());
  EXPECT_FALSE(rig.fileExists("UINFO.Dat"));
  EXPECT_TRUE(rig.game.MenuWin.Opened) << "nothing was closed on the way out";
}

TEST_F(WindowCloseTest, InADialogOfPlayNothingIsSaved) {
  std::vector<uint8_t> saveThen;
  rig.newGame("IVY", false, [&] {
    rig.s.ZGame.TScore += 7;  // so that a save would differ
    rig.machine.pressKey(rig.machine.micros(), keys::P);
    closeWindowAfter(1'000'000, "IVY", saveThen);
  });
  expectEndedCleanly(rig.run());
  EXPECT_EQ(rig.fileBytes("IVY.SAV"), saveThen);
  EXPECT_FALSE(rig.s.Escaped) << "the game was not left, only ended";
}

TEST_F(WindowCloseTest, DuringARowCheckNothingIsSaved) {
  std::vector<uint8_t> saveThen;
  rig.newGame("JIM", false, [&] {
    rig.s.ZGame.TScore += 7;
    for (int16_t y : {21, 22, 23}) rig.fillRow(y);
    rig.drop();
    closeWindowAfter(2'000'000, "JIM", saveThen);
  });
  expectEndedCleanly(rig.run());
  EXPECT_EQ(rig.fileBytes("JIM.SAV"), saveThen);
  EXPECT_FALSE(rig.s.Escaped);
}

TEST_F(WindowCloseTest, DuringALevelChangeTheSaveOfItsStartStays) {
  std::vector<uint8_t> saveThen;
  rig.newGame("KIM", false, [&] {
    rig.finishLevel();
    rig.type({keys::Space});  // the bomb page; closed at the rest hint
    rig.atWait(2, [&] {
      saveThen = rig.fileBytes("KIM.SAV");
      closeWindow();
    });
  });
  expectEndedCleanly(rig.run());
  const auto saved = rig.readSave("KIM");
  ASSERT_TRUE(saved);
  EXPECT_EQ(rig.fileBytes("KIM.SAV"), saveThen);
  EXPECT_EQ(saved->GLevel, 2);
  EXPECT_EQ(saved->Board, BoardType{}) << "the save of the change's step with the zapped well";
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
    // Every cell but those of column 0 taken: the next piece cannot come in.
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
