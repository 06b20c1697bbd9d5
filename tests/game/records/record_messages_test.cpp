#include "game/records/record_messages.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/records/saved_games.h"
#include "game/toolkit/windows.h"
#include "tests/game/records/records_rig.h"
#include "tests/support/test_directory.h"

namespace game {
namespace {

using test::FileBytes;
using test::RecordsRig;
using test::TextMismatches;

class RecordMessagesTest : public ::testing::Test {
 protected:
  RecordMessagesTest() { rig.machine.setTimeLimit(600'000'000); }
  int buzzes() const {
    int n = 0;
    for (const auto& t : rig.machine.toneLog()) n += t.hertz == 700;
    return n;
  }

  testsupport::TestDirectory dir;
  RecordsRig rig{dir.path()};
  std::vector<uint8_t> shot;
};

// The status window of the save, as SaveCurrGame fills it, when the disk
// refuses the save: it says so before it closes, and the old save stays.
TEST_F(RecordMessagesTest, ASaveThatFailsSaysNotSavedInItsWindow) {
  rig.users.UserName = "BOB";
  SaveGameRec old;
  old.GLevel = 3;
  ASSERT_TRUE(rig.saves.SaveGame(old));
  const auto before = FileBytes(dir.path() / "BOB.SAV");
  Obj3DWindowHead verif(rig.gui);
  verif.Init(233, 167, 403, 237, 0, 7);
  verif.HW = 6;
  verif.SetHeader("STATUS");
  verif.Select();
  rig.graph.SetColor(15);
  rig.font.OutTextLn("");
  rig.font.Font(" SAVING ");
  rig.font.OutTextLn("");
  rig.font.Font(" CURRENT GAME...");
  rig.machine.faults().diskFull = true;
  SaveGameRec current;
  current.GLevel = 7;
  ASSERT_FALSE(rig.saves.SaveGame(current));
  rig.machine.whenWaiting([&] { shot = rig.screen(); });
  rig.machine.typeTextWhenWaiting(" ");
  rig.messages.SayNotSaved();
  verif.Close();
  // Verif's client area starts at (239, 173); the message is on the third line.
  ASSERT_FALSE(shot.empty());
  EXPECT_EQ(TextMismatches(shot, 239, 173 + 20, " CURRENT GAME...", 15, 0), 0);
  EXPECT_EQ(TextMismatches(shot, 239, 173 + 30, " NOT SAVED!", 14, 0), 0);
  EXPECT_EQ(buzzes(), 200);
  EXPECT_EQ(FileBytes(dir.path() / "BOB.SAV"), before);
}

TEST_F(RecordMessagesTest, ADamagedSaveIsToldInInfoA) {
  Obj3DWindow& InfoA = rig.users.InfoA;
  InitInfoA(InfoA);
  rig.machine.whenWaiting([&] { shot = rig.screen(); });
  rig.machine.typeTextWhenWaiting(" ");
  rig.messages.SaySaveDamaged(InfoA);
  ASSERT_FALSE(shot.empty());
  EXPECT_EQ(TextMismatches(shot, 164, 154, "  Saved game is damaged!", 14, 0), 0);
  EXPECT_EQ(TextMismatches(shot, 164, 164, "  Can't continue!", 14, 0), 0);
  EXPECT_EQ(TextMismatches(shot, 164, 184, "  Use \"Start New Game menu.\"", 15, 0), 0);
  EXPECT_EQ(buzzes(), 200);
  EXPECT_FALSE(InfoA.Opened);
  EXPECT_FALSE(rig.machine.keyWaiting());
}

}  // namespace
}  // namespace game
