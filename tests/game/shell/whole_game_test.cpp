// Whole games of ZORVANT_II on the headless machine, from the main menu, by
// the keys a player presses: to the first level change, across the end of
// each world, through a warp, left and continued, and a short game.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/flows/short_game.h"
#include "game/records/key_def.h"
#include "game/records/saved_games.h"
#include "game/records/score_b.h"
#include "game/state/record_codec.h"
#include "platform/fonts/fonts.h"
#include "platform/machine/program_exit.h"
#include "tests/game/shell/shell_rig.h"
#include "tests/game/toolkit/gui_test_rig.h"

namespace game::test {
namespace {

// The rest hint's window has its client area from (120, 75).
constexpr int kHintX = 120, kHintY = 75;

struct WholeGameTest : ::testing::Test {
  ShellRig rig;

  std::vector<uint8_t> screen() {
    const auto page = rig.machine.video().page(0);
    return {page.begin(), page.end()};
  }
  // The 8x8 text at (x, y), in whatever colour the screen's writer had,
  // with or without a shadow: every pixel of its letters in one colour, and
  // no other pixel of their cells in it.
  bool shows(int x, int y, std::string_view text) {
    std::optional<uint8_t> ink;
    std::vector<uint8_t> around;
    for (size_t i = 0; i < text.size(); ++i) {
      const auto& glyph = platform::kFont8x8[static_cast<uint8_t>(text[i])];
      for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
          const uint8_t colour = rig.pixel(x + 8 * static_cast<int>(i) + column, y + row);
          if (!(glyph[static_cast<size_t>(row)] & (0x80 >> column))) {
            around.push_back(colour);
            continue;
          }
          if (!ink) ink = colour;
          if (colour != *ink) return false;
        }
      }
    }
    return ink && std::ranges::find(around, *ink) == around.end();
  }

  // Escape while the piece falls; from the menu the game is continued with
  // the same name. `left` and `found` take the game as it was saved and as
  // it is once its first piece falls again, the well's conditions too.
  struct Conditions {
    SaveGameRec game;
    uint8_t GameIconX, GlbDelay;
    uint16_t rbuf;
    bool GridOn;
  };
  Conditions conditions() {
    return {rig.s.ZGame, rig.s.GameIconX, rig.s.GlbDelay, rig.s.rbuf, rig.s.GridOn};
  }
  void escapeAndContinue(Conditions& left, Conditions& found) {
    rig.machine.pressKey(rig.machine.micros(), keys::Escape);
    rig.atNextWait([&] {
      left = conditions();
      rig.s.GridOn = true;  // as the grid key left it
      // The menu again (its item is still 3 after a new game, 4 after a
      // continued one): "Continue Saved Game", the name, the keys, no music.
      const bool down = rig.s.GlbBar == 3;
      if (down) rig.type({keys::Down});
      rig.type({keys::Enter, keys::Enter, keys::Enter, keys::Enter});
      rig.atWait(3 + down, [&] {
        rig.whenFalling([&] {
          found = conditions();
          throw platform::ProgramExit{kStoppedByTest};
        });
      });
    });
  }
  std::optional<ScoreBType> scoreTable() {
    if (!rig.fileExists("SCORE.HSC")) return std::nullopt;
    return ReadScoreFile(rig.fileBytes("SCORE.HSC"));
  }
};

TEST_F(WholeGameTest, ANewGameRunsToItsFirstLevelChange) {
  int32_t scoreBefore = 0, energyBefore = 0;
  bool bombPageShown = false, restHintShown = false, announced = false;
  std::optional<SaveGameRec> savedAtTheChange, savedAtTheNewLevel;
  BoardType newWell;
  rig.newGame("ALICE", false, [&] {
    scoreBefore = rig.s.ZGame.TScore;
    energyBefore = rig.s.ZGame.TEnergy;
    rig.finishLevel();
    // The bomb page, the rest hint, the announcement, "Play Music?".
    rig.type({keys::Space, keys::Space, keys::Space, keys::Enter});
    rig.atWait(1, [&] {
      bombPageShown = shows(kHintX, kHintY + 19, "           TRY USING BOMBS!");
      savedAtTheChange = rig.readSave("ALICE");
    });
    rig.atWait(2, [&] {
      restHintShown = shows(kHintX, kHintY + 5, " Stretch, try to focus your eyes at");
    });
    rig.atWait(3, [&] {
      announced = shows(rig.game.robot.RX - 10, rig.game.robot.RY + 50, " Press AnyKey To") &&
                  shows(rig.game.robot.RX - 10, rig.game.robot.RY + 65, " Go to Next Level!");
    });
    rig.atWait(4, [&] {
      rig.whenFalling([&] {
        savedAtTheNewLevel = rig.readSave("ALICE");
        throw platform::ProgramExit{kStoppedByTest};
      });
    });
  });
  EXPECT_EQ(rig.run(), kStoppedByTest);
  EXPECT_TRUE(bombPageShown);
  EXPECT_TRUE(restHintShown);
  EXPECT_TRUE(announced);
  // One row, then the energy's pay-out; level 2 has no bonus game.
  const int32_t score = scoreBefore + 33 + 2 * energyBefore + 100;
  EXPECT_EQ(rig.s.ZGame.GLevel, 2);
  EXPECT_EQ(rig.s.ZGame.TScore, score);
  ASSERT_TRUE(savedAtTheChange);
  EXPECT_EQ(savedAtTheChange->GLevel, 2);
  EXPECT_EQ(savedAtTheChange->TScore, score);
  EXPECT_EQ(savedAtTheChange->Board, BoardType{}) << "the zapped well";
  ASSERT_TRUE(savedAtTheNewLevel);
  EXPECT_EQ(savedAtTheNewLevel->GLevel, 2);
  EXPECT_NE(savedAtTheNewLevel->Board, BoardType{}) << "the new level's start cells";
  EXPECT_EQ(savedAtTheNewLevel->ContinueCred, 1);
  EXPECT_FALSE(rig.fileExists("SCORE.HSC")) << "no world ended";
}

TEST_F(WholeGameTest, FinishingLevel12EndsWorldOneAndPlayGoesOnInLevel13) {
  rig.savedGame("BOB", MaxLevel);
  int32_t scoreAtTheEnd = 0;
  int16_t banksAtTheEnd = 0;
  std::function<void()> look;
  bool scoresShown = false, pairsPlayed = false, moreLevelsSaid = false, worldOneDone = false,
       endScreenShown = false, noteShown = false, restHintShown = false;
  rig.continueGame([&] {
    scoreAtTheEnd = rig.s.ZGame.TScore + 33;
    banksAtTheEnd = rig.s.ZGame.Bank;
    rig.finishLevel();
    rig.type({keys::Space, keys::Space, keys::Space, keys::Space, keys::Space, keys::Space,
              keys::Enter});
    rig.atWait(1, [&] {
      scoresShown = rig.game.InfoWin.Opened;
      // The pairs game looks at the keyboard between its blinks: Escape ends
      // it, as its result says.
      rig.pressUntilNextWait(keys::Escape);
      look = [&] {
        pairsPlayed = pairsPlayed || shows(124, 109, " ESC key pressed!");
        if (!moreLevelsSaid) rig.after(50'000, look);
      };
      rig.after(50'000, look);
    });
    rig.atWait(2, [&] { moreLevelsSaid = shows(239, 173, " There are more"); });
    rig.atWait(3, [&] {
      worldOneDone = shows(239, 173, " You have finished");
      // The robots jump until a key.
      rig.pressWhile(keys::Space, [&] {
        endScreenShown = endScreenShown || rig.machine.video().visualPage() == 1;
        return rig.game.robot.ZRPage == 1;
      });
    });
    rig.atWait(4, [&] { noteShown = rig.machine.video().visualPage() == 1; });
    rig.atWait(5, [&] {
      restHintShown = shows(kHintX, kHintY + 5, " Stretch, try to focus your eyes at");
    });
    rig.atWait(7, [&] { rig.whenFalling([] { throw platform::ProgramExit{kStoppedByTest}; }); });
  });
  EXPECT_EQ(rig.run(), kStoppedByTest);
  EXPECT_TRUE(scoresShown);
  EXPECT_TRUE(pairsPlayed);
  EXPECT_TRUE(moreLevelsSaid);
  EXPECT_TRUE(worldOneDone);
  EXPECT_TRUE(endScreenShown);
  EXPECT_TRUE(noteShown);
  EXPECT_TRUE(restHintShown);
  const auto table = scoreTable();
  ASSERT_TRUE(table);
  EXPECT_EQ((*table)[0].Name, "BOB");
  EXPECT_EQ((*table)[0].Level, uint16_t{MaxLevel});
  EXPECT_EQ((*table)[0].Score, scoreAtTheEnd) << "the score as the level ended";
  EXPECT_EQ(rig.s.ZGame.GLevel, MaxLevel + 1);
  EXPECT_EQ(rig.s.ZGame.Bank, banksAtTheEnd) << "no bank bonus entering level 13";
}

TEST_F(WholeGameTest, FinishingLevel23EndsTheGameWithTheFinalSequence) {
  const SaveGameRec saved = rig.savedGame("EVE", MaxW2Level);
  int32_t scoreAtTheEnd = 0;
  bool finalShown = false, backInTheMenu = false;
  rig.continueGame([&] {
    scoreAtTheEnd = rig.s.ZGame.TScore + 33;
    rig.finishLevel();
    rig.type({keys::Space, keys::Space});
    rig.atWait(2, [&] {
      // Each line starts with a space over the frames of the box.
      finalShown = shows(32, 84, "You have finished") && shows(32, 214, "You are the ULTIMATE") &&
                   shows(32, 224, "ZORVANT MASTER!");
    });
    rig.atWait(3, [&] {
      backInTheMenu = rig.game.MenuWin.Opened;
      throw platform::ProgramExit{kStoppedByTest};
    });
  });
  EXPECT_EQ(rig.run(), kStoppedByTest);
  EXPECT_TRUE(finalShown);
  EXPECT_TRUE(backInTheMenu);
  const auto table = scoreTable();
  ASSERT_TRUE(table);
  EXPECT_EQ((*table)[0].Name, "EVE");
  EXPECT_EQ((*table)[0].Level, uint16_t{MaxW2Level});
  EXPECT_EQ((*table)[0].Score, scoreAtTheEnd) << "the score before the level's bonus";
  EXPECT_EQ(rig.s.ZGame.GLevel, MaxW2Level);
  EXPECT_EQ(rig.s.ZGame.TScore, scoreAtTheEnd + 2 * saved.TEnergy + 100 - 100);
  EXPECT_FALSE(rig.fileExists("EVE.SAV"));
  EXPECT_EQ(rig.musicCalls("OpenElement GMENU.SQC"), 2);
}

// A saved game at the ends of the level's and the score's ranges: the level
// change's sums wrap as their 32-bit types do, in every build.
TEST_F(WholeGameTest, TheLevelChangesSumsWrapAtTheEndsOfTheirRanges) {
  SaveGameRec stored = rig.savedGame("HUGO", INT32_MAX);
  // One row (33) and the energy's pay-out (2 * 7 + 100) reach the top.
  stored.TScore = INT32_MAX - 146;
  rig.writeSave("HUGO", stored);
  std::optional<SaveGameRec> savedAtTheChange;
  rig.continueGame([&] {
    rig.finishLevel();
    rig.atNextWait([&] {
      // A level below 1: the save is written, a continue would refuse it.
      savedAtTheChange = decodeRecord<SaveGameRec>(rig.fileBytes("HUGO.SAV"));
      throw platform::ProgramExit{kStoppedByTest};
    });
  });
  EXPECT_EQ(rig.run(), kStoppedByTest);
  ASSERT_TRUE(savedAtTheChange);
  EXPECT_EQ(savedAtTheChange->GLevel, INT32_MIN);
  EXPECT_EQ(savedAtTheChange->TScore, INT32_MIN);
}

TEST_F(WholeGameTest, TheFinalPenaltyWrapsAtTheBottomOfTheScoresRange) {
  SaveGameRec stored = rig.savedGame("IDA", MaxW2Level);
  stored.TScore = INT32_MAX - 146;
  rig.writeSave("IDA", stored);
  rig.continueGame([&] {
    rig.finishLevel();
    rig.type({keys::Space, keys::Space});
    rig.atWait(3, [] { throw platform::ProgramExit{kStoppedByTest}; });
  });
  EXPECT_EQ(rig.run(), kStoppedByTest);
  EXPECT_EQ(rig.s.ZGame.GLevel, MaxW2Level);
  EXPECT_EQ(rig.s.ZGame.TScore, INT32_MAX - 99) << "the bottom, then 100 less";
  EXPECT_FALSE(rig.fileExists("IDA.SAV"));
}

TEST_F(WholeGameTest, AWarpFromLevel1GoesThroughTheLevelChangeToLevel2) {
  bool warpOffered = false, bombPageShown = false;
  rig.newGame("FRED", false, [&] {
    // Three rows: the arithmetic game (left to run out), a booster, the
    // warp's offer.
    for (int16_t y : {21, 22, 23}) rig.fillRow(y);
    rig.drop();
    rig.type({keys::Down, keys::Enter, keys::Space, keys::Space, keys::Space, keys::Enter});
    rig.atWait(1, [&] { warpOffered = rig.s.Warp == 1 && rig.s.ZGame.GLevel == 1; });
    rig.atWait(3,
               [&] { bombPageShown = shows(kHintX, kHintY + 19, "           TRY USING BOMBS!"); });
    rig.atWait(6, [&] { rig.whenFalling([] { throw platform::ProgramExit{kStoppedByTest}; }); });
  });
  EXPECT_EQ(rig.run(), kStoppedByTest);
  EXPECT_TRUE(warpOffered);
  EXPECT_TRUE(bombPageShown) << "the transition into level 2";
  EXPECT_EQ(rig.s.ZGame.GLevel, 2);
  EXPECT_EQ(rig.s.Warp, 0);
  EXPECT_FALSE(rig.fileExists("SCORE.HSC")) << "a warp ends no world";
  const auto saved = rig.readSave("FRED");
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->GLevel, 2);
}

TEST_F(WholeGameTest, AGameLeftWithEscapeContinuesExactlyAsItWasLeft) {
  Conditions left{}, found{};
  rig.newGame("CAROL", true, [&] {
    rig.after(1'500'000, [&] {
      rig.machine.pressKey(rig.machine.micros(), keys::Left);
      rig.after(300'000, [&] { escapeAndContinue(left, found); });
    });
  });
  EXPECT_EQ(rig.run(), kStoppedByTest);
  EXPECT_EQ(left.game.GLevel, 4);
  EXPECT_EQ(left.game.TScore, 800) << "200 points a start level";
  EXPECT_EQ(rig.readSave("CAROL"), left.game);
  EXPECT_EQ(found.game, left.game) << "every field, the well and the keys too";
  EXPECT_EQ(found.GameIconX, left.GameIconX);
  EXPECT_EQ(found.GlbDelay, left.GlbDelay);
  EXPECT_EQ(found.rbuf, left.rbuf);
  EXPECT_FALSE(found.GridOn) << "a game begins without the grid";
}

TEST_F(WholeGameTest, AWorld2GameContinuesWithTheWidthSpeedAndRangeItWasLeftWith) {
  SaveGameRec stored = rig.savedGame("GINA", 15);
  stored.Width = 5;
  stored.BSpeed = 2;
  stored.RBuf = 17;
  stored.Board(2, MaxIconY) = 3;
  rig.writeSave("GINA", stored);
  Conditions continued{}, left{}, found{};
  rig.continueGame([&] {
    continued = conditions();
    rig.after(1'000'000, [&] { escapeAndContinue(left, found); });
  });
  EXPECT_EQ(rig.run(), kStoppedByTest);
  EXPECT_EQ(continued.GameIconX, 5);
  EXPECT_EQ(continued.GlbDelay, 2);
  EXPECT_EQ(continued.rbuf, 17);
  EXPECT_EQ(rig.s.GameX2, 13 * 5 + 30) << "the well drawn at that width";
  EXPECT_EQ(found.game, left.game);
  EXPECT_EQ(found.GameIconX, 5);
  EXPECT_EQ(found.GlbDelay, 2);
  EXPECT_EQ(found.rbuf, 17);
}

TEST_F(WholeGameTest, AShortGameIsEnteredInItsOwnTable) {
  int32_t score = -1;
  bool backInTheMenu = false;
  rig.atMenu([&] {
    // "Simple Games", level A, the keys kept, no music.
    rig.type(
        {keys::Up, keys::Enter, keys::Down, keys::Enter, keys::Enter, keys::Enter, keys::Enter});
    rig.atWait(6, [&] {
      rig.whenFalling([&] {
        EXPECT_FALSE(rig.s.ZorvRegGame);
        EXPECT_EQ(rig.s.ZGame.GLevel, 1001);
        // As if rows had gone; a result of 0 would sort behind the blank
        // entries, out of sight.
        score = rig.s.ZGame.TScore += 150;
        rig.machine.pressKey(rig.machine.micros(), keys::Escape);
        rig.typeText("DAVE\r");
        // The table stays up, hissing, until a key.
        rig.atWait(5,
                   [&] { rig.pressWhile(keys::Space, [&] { return !rig.game.MenuWin.Opened; }); });
        rig.atWait(6, [&] {
          backInTheMenu = rig.game.MenuWin.Opened;
          throw platform::ProgramExit{kStoppedByTest};
        });
      });
    });
  });
  EXPECT_EQ(rig.run(), kStoppedByTest);
  EXPECT_TRUE(backInTheMenu);
  ASSERT_TRUE(rig.fileExists(ShortGameTable(1001)));
  const ScoreBType table = ReadShortGameFile(BlankScoreTable(), rig.fileBytes("SG.HS1"));
  EXPECT_EQ(table[0].Name, "DAVE");
  EXPECT_EQ(table[0].Level, 1001);
  EXPECT_EQ(table[0].Score, score);
  EXPECT_TRUE(rig.s.ZorvRegGame);
  for (const auto& entry : std::filesystem::directory_iterator(rig.directory.path())) {
    EXPECT_NE(entry.path().extension(), ".SAV") << "a short game keeps no save";
  }
  EXPECT_FALSE(rig.fileExists("SCORE.HSC"));
  EXPECT_FALSE(rig.fileExists("UINFO.Dat")) << "nor asks for the player";
}

TEST_F(WholeGameTest, ANewGameAsksBeforeItOverwritesASavedOne) {
  rig.savedGame("MAX", 9);
  const std::vector<uint8_t> saved = rig.fileBytes("MAX.SAV");
  std::vector<uint8_t> afterNo;
  bool asked = false;
  rig.atMenu([&] {
    // "Start New Game", level 1, the name offered: "Overwrite?" No.
    rig.type({keys::Up, keys::Enter, keys::Enter, keys::Enter, keys::Enter});
    rig.atWait(5, [&] {
      asked = shows(220, 154, "Name already exists!") && shows(220, 172, "Overwrite this game?");
      rig.type({keys::Enter});
    });
    rig.atWait(6, [&] {
      afterNo = rig.fileBytes("MAX.SAV");
      EXPECT_TRUE(rig.game.MenuWin.Opened) << "back in the menu";
      // Again, and Yes: the keys kept, no music, the new game saved.
      rig.type({keys::Enter, keys::Enter, keys::Enter, keys::Enter, keys::Up, keys::Enter,
                keys::Enter, keys::Enter});
      rig.atWait(7, [&] { rig.whenFalling([] { throw platform::ProgramExit{kStoppedByTest}; }); });
    });
  });
  EXPECT_EQ(rig.run(), kStoppedByTest);
  EXPECT_TRUE(asked);
  EXPECT_EQ(afterNo, saved) << "No leaves the saved game";
  const auto overwritten = rig.readSave("MAX");
  ASSERT_TRUE(overwritten);
  EXPECT_EQ(overwritten->GLevel, 1);
}

}  // namespace
}  // namespace game::test
