/*
 * Covers the high-score tables in three steps: the sort by itself, SCORE.HSC through LoadScore,
 * InsertUser and SaveScore, and the short-game files through ScoreObj. All use a table of 13
 * entries, 268 bytes each on disk, but the loaders differ: a SCORE.HSC of the wrong length is set
 * aside and reported, while a short-game file is read as far as it goes. Messages and name dialogs
 * wait for keys inside the calls, so keys, screen shots and tone handlers are set up beforehand.
 */
#include "game/records/score_b.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "game/state/record_codec.h"
#include "platform/dos/dos.h"
#include "tests/game/records/records_rig.h"
#include "tests/support/test_directory.h"

namespace game {
namespace {

using test::FileBytes;
using test::RecordsRig;
using test::TextMismatches;
using test::WriteBytes;

// --- The sort

using Entries = std::vector<std::pair<const char*, int32_t>>;

// Places past the given entries stay blank, with the name " " and a score of 0. The list may hold
// 13 entries at most, as nothing here checks the index.
ScoreBType TableOf(const Entries& entries) {
  ScoreBType t = BlankScoreTable();
  for (size_t i = 0; i < entries.size(); ++i) {
    t[i].Name = entries[i].first;
    t[i].Score = entries[i].second;
  }
  return t;
}

// Writes one character per place when the names are single letters, with a dot for a blank entry,
// so a whole order can be compared as one string of 13.
std::string NamesOf(const ScoreBType& t) {
  std::string names;
  for (const PlayerInfo& e : t) names += e.Name == " " ? "." : e.Name;
  return names;
}

// Worked by hand through the selection sort: each place takes the first
// later entry of strictly greater score, exchanging the two.
TEST(SelectSortScore, SortsAsTheGameAlwaysHas) {
  // In the tie case, places 1 to 3 find nothing greater than themselves. Place 4 holds D with 80
  // and takes N with 90 from entry 13, leaving D there; place 5 then takes D back for E, and so on
  // down, until L is left in entry 13. N ends behind B and C because an equal score does not cause
  // an exchange.
  const struct {
    const char* what;
    Entries table;  // entry 13 is the new result
    const char* sorted;
  } cases[] = {
      {"a tie goes behind the equal scores",
       {{"A", 100},
        {"B", 90},
        {"C", 90},
        {"D", 80},
        {"E", 70},
        {"F", 60},
        {"G", 50},
        {"H", 40},
        {"I", 30},
        {"J", 20},
        {"K", 10},
        {"L", 5},
        {"N", 90}},
       "ABCNDEFGHIJKL"},
      {"a new best pushes the twelfth out of sight",
       {{"A", 100},
        {"B", 90},
        {"C", 80},
        {"D", 70},
        {"E", 60},
        {"F", 50},
        {"G", 40},
        {"H", 30},
        {"I", 20},
        {"J", 10},
        {"K", 5},
        {"L", 1},
        {"N", 200}},
       "NABCDEFGHIJKL"},
      {"a new last stays in entry 13",
       {{"A", 100},
        {"B", 90},
        {"C", 80},
        {"D", 70},
        {"E", 60},
        {"F", 50},
        {"G", 40},
        {"H", 30},
        {"I", 20},
        {"J", 10},
        {"K", 5},
        {"L", 1},
        {"N", 0}},
       "ABCDEFGHIJKLN"},
      {"an exchange turns two equal scores round",
       {{"A", 5},
        {"B", 5},
        {"C", 9},
        {"D", 0},
        {"E", 0},
        {"F", 0},
        {"G", 0},
        {"H", 0},
        {"I", 0},
        {"J", 0},
        {"K", 0},
        {"L", 0},
        {"N", 0}},
       "CBADEFGHIJKLN"},
      {"scores are signed",
       {{"A", 10},
        {"B", -5},
        {"C", 0},
        {"D", 0},
        {"E", 0},
        {"F", 0},
        {"G", 0},
        {"H", 0},
        {"I", 0},
        {"J", 0},
        {"K", 0},
        {"L", 0},
        {"N", -1}},
       "ACDEFGHIJKLNB"},
      {"the first result on a blank table",
       {{" ", 0},
        {" ", 0},
        {" ", 0},
        {" ", 0},
        {" ", 0},
        {" ", 0},
        {" ", 0},
        {" ", 0},
        {" ", 0},
        {" ", 0},
        {" ", 0},
        {" ", 0},
        {"N", 50}},
       "N............"},
      {"a score of 0 on a blank table",
       {{" ", 0},
        {" ", 0},
        {" ", 0},
        {" ", 0},
        {" ", 0},
        {" ", 0},
        {" ", 0},
        {" ", 0},
        {" ", 0},
        {" ", 0},
        {" ", 0},
        {" ", 0},
        {"N", 0}},
       "............N"},
  };
  for (const auto& c : cases) {
    ScoreBType t = TableOf(c.table);
    // The sort is not stable, and the expected strings pin that down. With A 5, B 5, C 9, place 1
    // exchanges A and C, which leaves C, B, A; B and A are equal, so they stay in that reversed
    // order. In the signed case B's -5 is passed down place by place until it lies behind N's -1.
    SelectSortScore(t);
    EXPECT_EQ(NamesOf(t), c.sorted) << c.what;
  }
}

// A blank name is one space, not an empty string, and the blank date has month and day 0. The file
// checks below look for the same values in unused places.
TEST(ScoreTables, TheBlankTable) {
  for (const PlayerInfo& e : BlankScoreTable()) {
    EXPECT_EQ(e.Name, " ");
    EXPECT_EQ(e.Level, 0);
    EXPECT_EQ(e.Score, 0);
    EXPECT_EQ(e.RecTime, (DateRec{2000, 0, 0}));
  }
}

// --- SCORE.HSC

// An entry of a table file, read at its offsets without the codec.
struct EntryView {
  std::string name;
  uint16_t level;
  int32_t score;
  uint16_t year, month, day;
};

// Places count from 1, so place 2 starts at byte 268. The name is a length byte followed by its
// characters, and the numbers start at 256 however short the name is. The score is joined from two
// halves, low one first: 70000 would be 4464 at 258 and 1 at 260.
EntryView ReadEntry(const std::vector<uint8_t>& file, int place) {
  const size_t at = 268 * static_cast<size_t>(place - 1);
  const auto u16 = [&](size_t k) {
    return static_cast<uint16_t>(file[at + k] | file[at + k + 1] << 8);
  };
  return {std::string(file.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                      file.begin() + static_cast<std::ptrdiff_t>(at) + 1 + file[at]),
          u16(256),
          static_cast<int32_t>(u16(258) | static_cast<uint32_t>(u16(260)) << 16),
          u16(262),
          u16(264),
          u16(266)};
}

class ScoreFileTest : public ::testing::Test {
 protected:
  ScoreFileTest() {
    // Sound is off unless a test turns it on, as the one that listens for the refusal tone does.
    rig.muzix.SoundToggle = SOff;
    rig.machine.setTimeLimit(600'000'000);
  }
  std::filesystem::path path(const std::string& name) const { return dir.path() / name; }
  std::vector<uint8_t> tableFile(const ScoreBType& t) {
    const auto image = encodeRecord(t);
    return {image.begin(), image.end()};
  }
  // Shots of the screen while the program waits for the player, who presses
  // a key each time.
  void pictureEachWait(int waits) {
    // Ends the chain that the handler below builds by calling this method again.
    if (waits == 0) return;
    // The shot comes before the key, while the message is still up. The handler then arms the next
    // one with one wait fewer, so a count of 2 gives two shots and two keys.
    rig.machine.whenWaiting([this, waits] {
      shots.push_back(rig.screen());
      rig.machine.typeTextWhenWaiting(" ");
      pictureEachWait(waits - 1);
    });
  }

  testsupport::TestDirectory dir;
  RecordsRig rig{dir.path()};
  std::vector<std::vector<uint8_t>> shots;
};

TEST_F(ScoreFileTest, AResultIsEnteredWithTodaysDateAndTheLowHalfOfItsLevel) {
  rig.scores.LoadScore();
  // The file keeps 16 bits of the level, so 65559 is stored as 23. BOB goes in first with the
  // lower score, so ANN's later result has to move past him.
  rig.scores.InsertUser("BOB", 65536 + 23, 5000);
  rig.scores.InsertUser("ANN", 7, 9000);
  ASSERT_TRUE(rig.scores.SaveScore());
  const auto file = FileBytes(path("SCORE.HSC"));
  // 13 entries of 268 bytes; the thirteenth is saved too.
  ASSERT_EQ(file.size(), 3484u);
  const platform::DosDate today = rig.dos.today();
  const EntryView first = ReadEntry(file, 1), second = ReadEntry(file, 2);
  EXPECT_EQ(first.name, "ANN");
  EXPECT_EQ(first.level, 7);
  EXPECT_EQ(first.score, 9000);
  EXPECT_EQ(second.name, "BOB");
  EXPECT_EQ(second.level, 23);
  EXPECT_EQ(second.score, 5000);
  EXPECT_EQ(second.year, today.year);
  EXPECT_EQ(second.month, today.month);
  EXPECT_EQ(second.day, today.day);
  for (int place = 3; place <= 13; ++place) {
    const EntryView blank = ReadEntry(file, place);
    EXPECT_EQ(blank.name, " ");
    EXPECT_EQ(blank.year, 2000);
    EXPECT_EQ(blank.month + blank.day + blank.score + blank.level, 0);
  }
  rig.scores.InitScore();
  rig.scores.LoadScore();
  EXPECT_EQ(rig.scores.ScoreData[0].Name, "ANN");
  EXPECT_TRUE(shots.empty());
}

TEST_F(ScoreFileTest, ADamagedTableIsSetAsideOnceAndReported) {
  const ScoreBType old = TableOf({{"OLD", 777}});
  const auto image = tableFile(old);
  // A single byte too few or too many makes the table damaged. The unreadable case has good bytes,
  // so only the refused read can be the reason.
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    bool unreadable;
  } cases[] = {
      {"short", std::vector<uint8_t>(image.begin(), image.end() - 1), false},
      {"long",
       [&] {
         auto longer = image;
         longer.push_back(0);
         return longer;
       }(),
       false},
      {"unreadable", image, true},
  };
  int n = 0;
  for (const auto& c : cases) {
    ++n;
    // Each round needs a new file, since the one before was moved away by LoadScore.
    WriteBytes(path("SCORE.HSC"), c.bytes);
    rig.machine.faults().readsRefused = c.unreadable;
    shots.clear();
    pictureEachWait(1);
    // Filled beforehand so that the blank table expected below must be LoadScore's doing.
    rig.scores.ScoreData = old;
    rig.scores.LoadScore();
    rig.machine.faults() = {};
    // The first file set aside gets the plain name and later ones a number from 2 up:
    // SCORE.HSC.damaged, then SCORE.HSC.damaged2 and SCORE.HSC.damaged3. An earlier one is not
    // replaced.
    const std::string aside =
        n == 1 ? "SCORE.HSC.damaged" : "SCORE.HSC.damaged" + std::to_string(n);
    EXPECT_EQ(FileBytes(path(aside)), c.bytes) << c.what;
    EXPECT_FALSE(std::filesystem::exists(path("SCORE.HSC"))) << c.what;
    EXPECT_EQ(rig.scores.ScoreData, BlankScoreTable()) << c.what;
    ASSERT_EQ(shots.size(), 1u) << c.what;
    // The message in InfoA's client area, (164, 144) on the screen.
    EXPECT_EQ(TextMismatches(shots[0], 164, 154, "  High scores were damaged!", 14, 0), 0)
        << c.what;
    // The message gives the name actually used, number included, so the player can find the file.
    EXPECT_EQ(TextMismatches(shots[0], 164, 174, "  " + aside, 14, 0), 0) << c.what;
    EXPECT_EQ(TextMismatches(shots[0], 164, 184, "  A new table is started.", 15, 0), 0) << c.what;
  }
  // Reported once: the next read finds no table and says nothing.
  shots.clear();
  rig.scores.LoadScore();
  EXPECT_TRUE(shots.empty());
  rig.scores.InsertUser("NEW", 1, 10);
  EXPECT_TRUE(rig.scores.SaveScore());
  EXPECT_EQ(FileBytes(path("SCORE.HSC.damaged")), cases[0].bytes) << "never saved over";
}

TEST_F(ScoreFileTest, ADamagedTableThatCannotBeMovedIsNeverSavedOver) {
  const std::vector<uint8_t> damaged(100, 0x42);
  WriteBytes(path("SCORE.HSC"), damaged);
  // Keeps the file from being moved aside, so it stays under the name SaveScore would write to.
  rig.machine.faults().folderReadOnly = true;
  pictureEachWait(1);
  rig.scores.LoadScore();
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(TextMismatches(shots[0], 164, 164, "  SCORE.HSC cannot be moved", 14, 0), 0);
  rig.scores.InsertUser("NEW", 1, 10);
  // The refusal outlasts LoadScore: the table in memory has a new result, but saving it would
  // destroy the damaged file, so SaveScore fails and notes the failure.
  EXPECT_FALSE(rig.scores.SaveScore());
  // Asking clears the note, so the second call answers false.
  EXPECT_TRUE(rig.scores.TakeSaveFailure());
  EXPECT_FALSE(rig.scores.TakeSaveFailure()) << "told once";
  EXPECT_EQ(FileBytes(path("SCORE.HSC")), damaged);
}

TEST_F(ScoreFileTest, ATableTheDiskRefusesLeavesTheOldOneAndIsRemembered) {
  rig.scores.InsertUser("OLD", 1, 10);
  ASSERT_TRUE(rig.scores.SaveScore());
  const auto before = FileBytes(path("SCORE.HSC"));
  EXPECT_FALSE(rig.scores.TakeSaveFailure());
  rig.machine.faults().diskFull = true;
  rig.scores.InsertUser("NEW", 1, 20);
  EXPECT_FALSE(rig.scores.SaveScore());
  EXPECT_EQ(FileBytes(path("SCORE.HSC")), before);
  EXPECT_TRUE(rig.scores.TakeSaveFailure());
  rig.machine.faults() = {};
  // NEW is still in the table in memory, so once the disk takes writes again the same table can be
  // saved without entering the result anew.
  EXPECT_TRUE(rig.scores.SaveScore());
  EXPECT_FALSE(rig.scores.TakeSaveFailure());
}

// --- Short-game tables

class NullDisplay final : public ScoreObjDisplay {
 public:
  // Counts the calls instead of drawing, so a test can tell whether a table was shown.
  void Display(ScoreObj&) override { ++shown; }
  int shown = 0;
};

TEST_F(ScoreFileTest, AShortGameTableReadsAsFarAsItsFileReaches) {
  NullDisplay display;
  ScoreObj table(rig.gui, rig.machine, rig.muzix, rig.namePage, rig.dos, display, "SG.HS1");
  table.Load();
  EXPECT_EQ(table.SData, BlankScoreTable()) << "no file";
  const ScoreBType full = TableOf({{"ONE", 3}, {"TWO", 2}, {"SIX", 1}});
  const auto image = tableFile(full);
  // Exactly one entry long. Load takes that entry and leaves the second and third as they were in
  // memory, where SCORE.HSC cut short would be set aside as damaged.
  WriteBytes(path("SG.HS1"), std::vector<uint8_t>(image.begin(), image.begin() + 268));
  // Names unlike those in the file, so each place shows whether it was read or kept.
  table.SData = TableOf({{"X", 9}, {"Y", 8}, {"Z", 7}});
  table.Load();
  EXPECT_EQ(table.SData[0], full[0]);
  EXPECT_EQ(table.SData[1].Name, "Y") << "past the end of the file";
  EXPECT_EQ(table.SData[2].Name, "Z");
  rig.machine.faults().readsRefused = true;
  const ScoreBType before = table.SData;
  table.Load();
  EXPECT_EQ(table.SData, before) << "unreadable: left as it was";
}

TEST_F(ScoreFileTest, TheShortGameNameDialogEntersTheResult) {
  NullDisplay display;
  ScoreObj table(rig.gui, rig.machine, rig.muzix, rig.namePage, rig.dos, display, "SG.HS2");
  rig.machine.typeTextWhenWaiting("Bob\r");
  // The level comes first and the score second. Insert also writes the file, as no Save call
  // follows before it is read, but it leaves showing the table to its caller.
  EXPECT_EQ(table.Insert(1002, 450), 1);
  EXPECT_EQ(table.sName, "Bob");
  EXPECT_EQ(table.sScore, 450);
  EXPECT_EQ(table.sLevel, 1002);
  const EntryView first = ReadEntry(FileBytes(path("SG.HS2")), 1);
  EXPECT_EQ(first.name, "Bob");
  EXPECT_EQ(first.level, 1002);
  EXPECT_EQ(first.score, 450);
  EXPECT_EQ(display.shown, 0) << "the flow shows it";
}

TEST_F(ScoreFileTest, AnInvalidNameIsRefusedWithItsOwnToneAndOfferedAgain) {
  rig.muzix.SoundToggle = SOn;
  NullDisplay display;
  ScoreObj table(rig.gui, rig.machine, rig.muzix, rig.namePage, rig.dos, display, "SG.HS1");
  std::vector<uint8_t> message;
  // Pictures the screen at the moment the 3000 hertz tone starts, since the message is up then and
  // the dialog goes on without a further test step.
  rig.machine.onTone = [&](const platform::ToneChange& t) {
    if (t.hertz == 3000) message = rig.screen();
  };
  // Enter on "B.b" is refused because of the dot. The field keeps the text, so two backspaces
  // leave "B", and "ob" with Enter makes it "Bob"; had the field been cleared, the name would be
  // "ob".
  rig.machine.typeTextWhenWaiting("B.b\r\b\bob\r");
  EXPECT_EQ(table.Insert(1001, 7), 1);
  EXPECT_EQ(table.sName, "Bob") << "the rejected name stayed in the field";
  const auto& log = rig.machine.toneLog();
  // Starts past the end, so the ASSERT_LT below fails both when no 3000 hertz tone was logged and
  // when nothing follows it.
  size_t refusal = log.size();
  for (size_t i = 0; i < log.size(); ++i) {
    EXPECT_NE(log[i].hertz, 700u) << "not the Wrong buzz";
    if (log[i].hertz == 3000) refusal = i;
  }
  ASSERT_LT(refusal + 1, log.size());
  EXPECT_EQ(log[refusal + 1].hertz, 0u);
  // The next entry is silence, so the gap between the two is the length of the tone: half a
  // second, give or take 100 microseconds.
  EXPECT_NEAR(static_cast<double>(log[refusal + 1].atMicros - log[refusal].atMicros), 500'000, 100);
  ASSERT_FALSE(message.empty());
  // The page is black inside a grey edge of three pixels.
  EXPECT_EQ(TextMismatches(message, 172, 154, "Invalid Name!", 15, 0), 0);
  EXPECT_EQ(TextMismatches(message, 172, 164, "Do not insert \".\", \" \" or \",\"!", 15, 0), 0);
}

TEST_F(ScoreFileTest, ACancelledNameDialogWritesNothing) {
  NullDisplay display;
  // Two ways out: Escape after a name was typed, and Enter on an empty field. Both have to give -1
  // and create no file.
  for (const char* typed : {"Bob\x1b", "\r"}) {
    ScoreObj table(rig.gui, rig.machine, rig.muzix, rig.namePage, rig.dos, display, "SG.HS3");
    rig.machine.typeTextWhenWaiting(typed);
    EXPECT_EQ(table.Insert(1003, 100), -1);
    EXPECT_FALSE(std::filesystem::exists(path("SG.HS3")));
  }
}

}  // namespace
}  // namespace game
