#include "game/screens/score_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/state/record_codec.h"
#include "tests/game/screens/score_list_rig.h"
#include "tests/support/test_directory.h"

namespace game {
namespace {

using test::ScoreListRig;
using test::TextMismatches;
using Screen = std::vector<uint8_t>;

// The grid's rules, spelt out from their column widths.
std::string Rule(char left, char cross, char right) {
  std::string rule(1, left);
  for (int width : {6, 10, 10, 9, 12})
    rule += std::string(static_cast<size_t>(width), '\xCD') + cross;
  rule.back() = right;
  return rule;
}

// Both lists' client areas start at (70, 35); a line is 8 pixels high.
constexpr int kLeft = 70;
constexpr int LineY(int line) {
  return 35 + 8 * line;
}
constexpr int kSummaryY = 35 + 8 * 15 + 10;

TEST(FS, PadsShortFieldsOnTheLeftAndLongOnesOnTheRight) {
  EXPECT_EQ(FS("7", 4), "   7");
  EXPECT_EQ(FS("7", 7), "      7");
  EXPECT_EQ(FS("BOB", 8), "BOB     ");
  EXPECT_EQ(FS("ABCDEFGHIJ", 8), "ABCDEFGHIJ");
  EXPECT_EQ(FS("2000", 2), "2000");
}

class ScoreListTest : public ::testing::Test {
 protected:
  ScoreListTest() {
    rig.muzix.SoundToggle = SOff;
    rig.machine.setTimeLimit(600'000'000);
  }
  // Pictures of the screen while it waits for the player, who then presses a
  // key each time.
  void pictureEachWait(int waits) {
    if (waits == 0) return;
    rig.machine.whenWaiting([this, waits] {
      shots.push_back(rig.screen());
      rig.machine.typeTextWhenWaiting(" ");
      pictureEachWait(waits - 1);
    });
  }
  void writeTable(const ScoreBType& table) {
    const auto image = encodeRecord(table);
    test::WriteBytes(dir.path() / "SCORE.HSC", {image.begin(), image.end()});
  }
  int lineMismatches(int line, std::string_view text, uint8_t ink = 15, int column = 0) const {
    return TextMismatches(shots.at(0), kLeft + 8 * column, LineY(line), text, ink, 0);
  }

  testsupport::TestDirectory dir;
  ScoreListRig rig{dir.path()};
  std::vector<Screen> shots;
};

TEST_F(ScoreListTest, WithoutATableTheListShowsTwelveBlankRows) {
  pictureEachWait(1);
  rig.lists.ToScoreList();
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(lineMismatches(0, Rule('\xD5', '\xD1', '\xB8')), 0);
  EXPECT_EQ(
      lineMismatches(1, "\xB3 Rank \xB3 Name     \xB3  Score   \xB3  Level  \xB3  Date      \xB3"),
      0);
  EXPECT_EQ(lineMismatches(2, Rule('\xC6', '\xD8', '\xB5')), 0);
  EXPECT_EQ(
      lineMismatches(3, "\xB3    1 \xB3          \xB3 0        \xB3       0 \xB3  0/ 0/2000 \xB3"),
      0);
  EXPECT_EQ(
      lineMismatches(14, "\xB3   12 \xB3          \xB3 0        \xB3       0 \xB3  0/ 0/2000 \xB3"),
      0);
  EXPECT_EQ(lineMismatches(15, Rule('\xD4', '\xCF', '\xBE')), 0);
  EXPECT_EQ(TextMismatches(shots[0], kLeft, kSummaryY, std::string(53, ' '), 0, 0), 0)
      << "no summary before a game";
  EXPECT_FALSE(rig.font.Shadow);
  EXPECT_EQ(rig.InfoWin.Header, "Main Game Zorvant Scores");
  EXPECT_FALSE(rig.InfoWin.Opened);
  EXPECT_FALSE(rig.machine.keyWaiting());
}

TEST_F(ScoreListTest, LongNamesAndNumbersPushTheirRowAndWorldTwoLevelsAreNamed) {
  ScoreBType table = BlankScoreTable();
  table[0] = {"ABCDEFGHIJK", 5, 1234567890, {2025, 12, 31}};
  table[1] = {"ZORV", 23, 900, {1995, 3, 4}};
  table[2] = {"ANN", 13, 800, {1996, 10, 1}};
  table[3] = {"BOB", 12, -5, {2001, 1, 22}};
  writeTable(table);
  pictureEachWait(1);
  rig.lists.ToScoreList();
  ASSERT_EQ(shots.size(), 1u);
  // The row runs on past the window's edge, where the window clips it.
  const std::string pushed =
      "\xB3    1 \xB3 ABCDEFGHIJK \xB3 1234567890 \xB3       5 \xB3 12/31/2025 \xB3";
  EXPECT_EQ(lineMismatches(3, pushed.substr(0, 53)), 0);
  EXPECT_EQ(lineMismatches(4, "\xB3    2 \xB3 ZORV     \xB3 900      \xB3 "), 0);
  EXPECT_EQ(lineMismatches(4, "W2.11 M", 14, 31), 0) << "the last level in yellow";
  EXPECT_EQ(lineMismatches(4, " \xB3  3/ 4/1995 \xB3", 15, 38), 0);
  EXPECT_EQ(
      lineMismatches(5, "\xB3    3 \xB3 ANN      \xB3 800      \xB3    W2.1 \xB3 10/ 1/1996 \xB3"),
      0);
  EXPECT_EQ(
      lineMismatches(6, "\xB3    4 \xB3 BOB      \xB3 -5       \xB3      12 \xB3  1/22/2001 \xB3"),
      0);
}

TEST_F(ScoreListTest, AfterAGameTheListSumsItUp) {
  const struct {
    int32_t level;
    std::string summary;
  } cases[] = {
      {7, " Bob \x1A Score: 4321 Level: 7"},
      {15, " Bob \x1A Score: 4321 Level: Wld.2 3"},
  };
  for (const auto& c : cases) {
    shots.clear();
    rig.users.UserName = "bOB";
    rig.state.Escaped = true;
    rig.state.ZGame.TScore = 4321;
    rig.state.ZGame.GLevel = c.level;
    pictureEachWait(1);
    rig.lists.ToScoreList();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(TextMismatches(shots[0], kLeft, kSummaryY, c.summary, 14, 0), 0) << c.summary;
  }
}

TEST_F(ScoreListTest, AKeyAlreadyWaitingDoesNotCloseTheList) {
  rig.machine.pressKey(0, {0x1E, false});  // "a"
  pictureEachWait(1);
  rig.lists.ToScoreList();
  EXPECT_EQ(shots.size(), 1u) << "still up, waiting for the next key";
  EXPECT_FALSE(rig.machine.typedKeysPending());
  EXPECT_FALSE(rig.machine.keyWaiting());
}

TEST_F(ScoreListTest, ATableThatCouldNotBeSavedIsReportedAfterTheList) {
  rig.machine.faults().writesRefused = true;
  rig.scores.InsertUser("BOB", 3, 10);
  EXPECT_FALSE(rig.scores.SaveScore());
  pictureEachWait(2);
  rig.lists.ToScoreList();
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(lineMismatches(0, Rule('\xD5', '\xD1', '\xB8')), 0) << "the list first";
  EXPECT_EQ(TextMismatches(shots[1], 164, 154, "  High scores NOT SAVED!", 14, 0), 0);
  shots.clear();
  pictureEachWait(1);
  rig.lists.ToScoreList();
  EXPECT_EQ(shots.size(), 1u) << "told once";
}

TEST_F(ScoreListTest, ADamagedTableIsReportedOverTheListWhichThenShowsBlank) {
  test::WriteBytes(dir.path() / "SCORE.HSC", std::vector<uint8_t>(100, 0x41));
  pictureEachWait(2);
  rig.lists.ToScoreList();
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(TextMismatches(shots[0], 164, 154, "  High scores were damaged!", 14, 0), 0);
  const std::vector<Screen> list{shots[1]};
  shots = list;
  EXPECT_EQ(lineMismatches(0, Rule('\xD5', '\xD1', '\xB8')), 0);
  EXPECT_EQ(
      lineMismatches(3, "\xB3    1 \xB3          \xB3 0        \xB3       0 \xB3  0/ 0/2000 \xB3"),
      0);
  EXPECT_EQ(lineMismatches(15, Rule('\xD4', '\xCF', '\xBE')), 0);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "SCORE.HSC.damaged"));
}

TEST_F(ScoreListTest, TheShortGameListShowsItsTableAndHissesUntilAKey) {
  ScoreObj table(rig.gui, rig.machine, rig.muzix, rig.namePage, rig.dos, rig.lists, "SG.HS1");
  table.SData[0] = {"Bob", 1001, 500, {2024, 2, 29}};
  table.SData[1] = {"ZORV", 23, 400, {2024, 3, 1}};
  ASSERT_TRUE(table.Save());
  table.SData = BlankScoreTable();  // Display reads the file again
  table.sName = "bOB";
  table.sScore = 500;
  table.sLevel = 1001;
  rig.muzix.SoundToggle = SOn;
  rig.machine.pressKey(5'000'000, {0x1E, false});
  size_t hisses = 0;
  rig.machine.onTone = [&](const platform::ToneChange& t) {
    const bool hiss = t.hertz >= 20700 && t.hertz < 42200;
    if (hiss && shots.empty()) shots.push_back(rig.screen());
    hisses += hiss;
  };
  table.Display();
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_GT(hisses, 1000u);
  EXPECT_EQ(
      lineMismatches(3, "\xB3    1 \xB3 Bob      \xB3 500      \xB3    1001 \xB3  2/29/2024 \xB3"),
      0);
  EXPECT_EQ(
      lineMismatches(4, "\xB3    2 \xB3 ZORV     \xB3 400      \xB3      23 \xB3  3/ 1/2024 \xB3"),
      0);
  EXPECT_EQ(TextMismatches(shots[0], kLeft, kSummaryY,
                           " Bob \x1A Score: 500  \xFA  Short Game Level: 1001", 14, 0),
            0);
  EXPECT_FALSE(rig.machine.keyWaiting());
}

TEST_F(ScoreListTest, GalleryPicturesAreWritten) {
  const std::filesystem::path pictures = dir.path() / "gallery";
  ASSERT_TRUE(test::WriteRecordsGallery(pictures));
  for (const char* name : {"key_dialog.png", "name_dialog_invalid.png", "score_list.png",
                           "short_game_list.png", "missing_file.png"}) {
    EXPECT_GT(std::filesystem::file_size(pictures / name), 0u) << name;
  }
}

}  // namespace
}  // namespace game
