#include "game/records/saved_games.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/state/record_codec.h"
#include "tests/game/records/records_rig.h"
#include "tests/support/test_directory.h"

namespace game {
namespace {

using test::FileBytes;
using test::RecordsRig;
using test::WriteBytes;

// The save file as its layout gives it, read without the codec.
struct SaveFileView {
  explicit SaveFileView(std::vector<uint8_t> file) : bytes(std::move(file)) {}

  int32_t s32(size_t at) const {
    return static_cast<int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                static_cast<uint32_t>(bytes[at + 3]) << 24);
  }
  int16_t s16(size_t at) const { return static_cast<int16_t>(bytes[at] | bytes[at + 1] << 8); }
  int8_t cell(int x, int y) const {
    return static_cast<int8_t>(
        bytes[19 + 31 * static_cast<size_t>(x) + static_cast<size_t>(y + 7)]);
  }
  // Key n (0 = KDLeft ... 12 = KDPause) as its length and two bytes.
  std::string key(int n) const {
    const size_t at = 826 + 3 * static_cast<size_t>(n);
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                       bytes.begin() + static_cast<std::ptrdiff_t>(at) + 1 + bytes[at]);
  }

  std::vector<uint8_t> bytes;
};

// A record in which every field holds a value of its own.
SaveGameRec Distinct() {
  SaveGameRec r;
  r.GLevel = 70007;
  r.Width = 17;
  r.RBuf = 41;
  r.BSpeed = 9;
  r.Bank = 3;
  r.Booster = 5;
  r.TEnergy = 1234;
  r.TLine = 18;
  r.TScore = -99999;
  for (int x = 0; x < BoardColumns; ++x) {
    for (int y = BStart; y <= MaxIconY; ++y)
      r.Board(x, y) = static_cast<BlkNumType>((3 * x + y + 40) % 17 - 1);
  }
  ResetKeyDef(r.KeyDef);
  r.KeyDef.KDChanged = true;
  r.KeyDef.KDRot = KDStrType("R");
  r.ContinueCred = 2;
  r.RBomb = 7;
  r.MBomb = 10;
  r.SBomb = 11;
  return r;
}

class SavedGamesTest : public ::testing::Test {
 protected:
  std::filesystem::path path(const std::string& name) const { return dir.path() / name; }
  // A record no file holds, to see that a load leaves it alone.
  static SaveGameRec Sentinel() {
    SaveGameRec r;
    r.GLevel = 4242;
    r.Board(5, 5) = 3;
    return r;
  }

  testsupport::TestDirectory dir;
  RecordsRig rig{dir.path()};
};

TEST_F(SavedGamesTest, TheSaveFileHoldsTheRecordAtItsOffsets) {
  rig.users.UserName = "BOB";
  const SaveGameRec saved = Distinct();
  ASSERT_TRUE(rig.saves.SaveGame(saved));
  const SaveFileView file(FileBytes(path("BOB.SAV")));
  ASSERT_EQ(file.bytes.size(), 873u);
  EXPECT_EQ(file.s32(0), 70007);
  EXPECT_EQ(file.bytes[4], 17);
  EXPECT_EQ(file.bytes[5], 41);
  EXPECT_EQ(file.bytes[6], 9);
  EXPECT_EQ(file.s16(7), 3);
  EXPECT_EQ(file.s16(9), 5);
  EXPECT_EQ(file.s16(11), 1234);
  EXPECT_EQ(file.s16(13), 18);
  EXPECT_EQ(file.s32(15), -99999);
  for (int x = 0; x < BoardColumns; ++x) {
    for (int y = BStart; y <= MaxIconY; ++y) ASSERT_EQ(file.cell(x, y), saved.Board(x, y));
  }
  EXPECT_EQ(file.bytes[825], 1);
  const char* keys[] = {"~K", "~M", "R", "~P", "~Q", "~G", "~H", "1", "2", "3", "~I", "S", "P"};
  for (int n = 0; n < 13; ++n) EXPECT_EQ(file.key(n), keys[n]) << "key " << n;
  EXPECT_EQ(file.s16(865), 2);
  EXPECT_EQ(file.s16(867), 7);
  EXPECT_EQ(file.s16(869), 10);
  EXPECT_EQ(file.s16(871), 11);
}

TEST_F(SavedGamesTest, EachPlayerLoadsBackWhatHeSaved) {
  rig.users.UserName = "BOB";
  ASSERT_TRUE(rig.saves.SaveGame(Distinct()));
  rig.users.UserName = "ann";
  SaveGameRec other = Distinct();
  other.GLevel = 3;
  ASSERT_TRUE(rig.saves.SaveGame(other));
  SaveGameRec loaded;
  EXPECT_EQ(rig.saves.LoadGame("BOB", loaded), GameLoad::Loaded);
  EXPECT_EQ(loaded, Distinct());
  EXPECT_EQ(rig.saves.LoadGame("ANN", loaded), GameLoad::Loaded) << "found without regard to case";
  EXPECT_EQ(loaded, other);
}

TEST_F(SavedGamesTest, NoFileGivesTheNewGameWithDefaultKeys) {
  SaveGameRec g = Distinct();
  EXPECT_EQ(rig.saves.LoadGame("NOBODY", g), GameLoad::NewGame);
  SaveGameRec expected = Distinct();
  InitGame2Start(expected);
  ResetKeyDef(expected.KeyDef);
  EXPECT_EQ(g, expected);
  EXPECT_EQ(g.GLevel, 1);
  EXPECT_EQ(g.TLine, 20);
  EXPECT_EQ(g.ContinueCred, 1);
  EXPECT_EQ(g.Width, 10);
  EXPECT_EQ(g.RBuf, 41) << "left as it was";
  EXPECT_EQ(g.BSpeed, 9) << "left as it was";
  EXPECT_EQ(g.Board(0, BStart), Empty);
  EXPECT_EQ(g.Board(25, 23), Empty);
  EXPECT_FALSE(g.KeyDef.KDChanged);
}

TEST_F(SavedGamesTest, InitGame2StartKeepsTheKeysThePieceRangeAndTheSpeed) {
  SaveGameRec g = Distinct();
  InitGame2Start(g);
  EXPECT_EQ(g.KeyDef, Distinct().KeyDef);
  EXPECT_EQ(g.RBuf, 41);
  EXPECT_EQ(g.BSpeed, 9);
  EXPECT_EQ(g.TScore, 0);
  EXPECT_EQ(g.TEnergy + g.Bank + g.Booster + g.RBomb + g.MBomb + g.SBomb, 0);
  const auto image = encodeRecord(g);
  EXPECT_TRUE(
      std::all_of(image.begin() + 19, image.begin() + 825, [](uint8_t b) { return b == 0xFF; }));
}

TEST_F(SavedGamesTest, AWipedGameIsGoneAndTheNextLoadStartsANewOne) {
  rig.users.UserName = "BOB";
  ASSERT_TRUE(rig.saves.SaveGame(Distinct()));
  EXPECT_TRUE(rig.saves.WipeGame("BOB"));
  EXPECT_FALSE(std::filesystem::exists(path("BOB.SAV")));
  SaveGameRec g;
  EXPECT_EQ(rig.saves.LoadGame("BOB", g), GameLoad::NewGame);
}

TEST_F(SavedGamesTest, AReadOnlySaveIsReplacedButNotWiped) {
  rig.users.UserName = "BOB";
  ASSERT_TRUE(rig.saves.SaveGame(Sentinel()));
  std::filesystem::permissions(path("BOB.SAV"), std::filesystem::perms::owner_read);
  ASSERT_TRUE(rig.saves.SaveGame(Distinct()));
  SaveGameRec g;
  EXPECT_EQ(rig.saves.LoadGame("BOB", g), GameLoad::Loaded);
  EXPECT_EQ(g, Distinct());
  std::filesystem::permissions(path("BOB.SAV"), std::filesystem::perms::owner_read);
  EXPECT_FALSE(rig.saves.WipeGame("BOB"));
  EXPECT_EQ(FileBytes(path("BOB.SAV")).size(), 873u) << "neither emptied nor deleted";
}

// Files that are no saved game: each is left alone on disk and in memory.
TEST_F(SavedGamesTest, ADamagedSaveIsNeverLoadedNotEvenInPart) {
  const auto good = encodeRecord(Distinct());
  std::vector<uint8_t> garbage(873);
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 37 + 11);
  const auto damaged = [&](size_t at, uint8_t value) {
    std::vector<uint8_t> bytes(good.begin(), good.end());
    bytes[at] = value;
    return bytes;
  };
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"one byte short", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"half", std::vector<uint8_t>(good.begin(), good.begin() + 400)},
      {"garbage", garbage},
      {"a well wider than the board", damaged(4, 26)},
      {"a cell beyond the last block", damaged(19 + 31 * 3 + 10, 16)},
      {"a cell of -2", damaged(500, 0xFE)},
      {"a flag of 2", damaged(825, 2)},
      {"a key of three characters", damaged(826 + 3 * 5, 3)},
  };
  for (const auto& c : cases) {
    WriteBytes(path("BOB.SAV"), c.bytes);
    SaveGameRec g = Sentinel();
    EXPECT_EQ(rig.saves.LoadGame("BOB", g), GameLoad::Damaged) << c.what;
    EXPECT_EQ(g, Sentinel()) << c.what;
    EXPECT_EQ(FileBytes(path("BOB.SAV")), c.bytes) << c.what;
  }
}

// What an edited save may hold: a value no game stores and the game cannot
// play with makes it damaged; every other value plays as it comes.
TEST_F(SavedGamesTest, AnEditedSavePlaysUnlessAFieldHoldsWhatNoGameHolds) {
  using Edit = std::function<void(SaveGameRec&)>;
  const auto world2 = [](uint8_t width, uint8_t speed) {
    return [=](SaveGameRec& r) {
      r.GLevel = 13;
      r.Width = width;
      r.BSpeed = speed;
    };
  };
  const struct {
    const char* what;
    Edit edit;
    bool plays;
  } cases[] = {
      {"level 1", [](SaveGameRec& r) { r.GLevel = 1; }, true},
      {"level 0", [](SaveGameRec& r) { r.GLevel = 0; }, false},
      {"level -1", [](SaveGameRec& r) { r.GLevel = -1; }, false},
      {"the lowest level", [](SaveGameRec& r) { r.GLevel = INT32_MIN; }, false},
      {"the highest level", [](SaveGameRec& r) { r.GLevel = INT32_MAX; }, true},
      {"a world-2 well of 5 columns", world2(4, 1), true},
      {"a world-2 well of 4 columns", world2(3, 1), false},
      {"a world-2 well of 1 column", world2(0, 5), false},
      {"world-2 pieces without a delay", world2(10, 0), false},
      {"a first-world well and delay of 0, set afresh",
       [](SaveGameRec& r) {
         r.GLevel = 12;
         r.Width = 0;
         r.BSpeed = 0;
       },
       true},
      {"a piece range of 0", [](SaveGameRec& r) { r.RBuf = 0; }, true},
      {"every stock at its most",
       [](SaveGameRec& r) { r.Bank = 3, r.Booster = 11, r.RBomb = 7, r.MBomb = 10, r.SBomb = 11; },
       true},
      {"every stock at 0",
       [](SaveGameRec& r) { r.Bank = r.Booster = r.RBomb = r.MBomb = r.SBomb = 0; }, true},
      {"4 banks", [](SaveGameRec& r) { r.Bank = 4; }, false},
      {"12 boosters", [](SaveGameRec& r) { r.Booster = 12; }, false},
      {"8 R-bombs", [](SaveGameRec& r) { r.RBomb = 8; }, false},
      {"11 M-bombs", [](SaveGameRec& r) { r.MBomb = 11; }, false},
      {"32767 S-bombs", [](SaveGameRec& r) { r.SBomb = 32767; }, false},
      {"-1 banks", [](SaveGameRec& r) { r.Bank = -1; }, false},
      {"the ends of the counts",
       [](SaveGameRec& r) {
         r.TScore = INT32_MIN, r.TEnergy = INT16_MAX, r.TLine = INT16_MIN;
         r.ContinueCred = INT16_MAX;
       },
       true},
      {"the other ends",
       [](SaveGameRec& r) {
         r.TScore = INT32_MAX, r.TEnergy = INT16_MIN, r.TLine = INT16_MAX;
         r.ContinueCred = INT16_MIN;
       },
       true},
  };
  for (const auto& c : cases) {
    SaveGameRec edited = Distinct();
    c.edit(edited);
    const auto image = encodeRecord(edited);
    WriteBytes(path("BOB.SAV"), {image.begin(), image.end()});
    SaveGameRec g = Sentinel();
    EXPECT_EQ(rig.saves.LoadGame("BOB", g), c.plays ? GameLoad::Loaded : GameLoad::Damaged)
        << c.what;
    EXPECT_EQ(g, c.plays ? edited : Sentinel()) << c.what;
  }
}

TEST_F(SavedGamesTest, ALongerFileGivesItsFirstRecord) {
  const auto image = encodeRecord(Distinct());
  std::vector<uint8_t> longer(image.begin(), image.end());
  longer.insert(longer.end(), 100, 0x77);
  WriteBytes(path("BOB.SAV"), longer);
  SaveGameRec g;
  EXPECT_EQ(rig.saves.LoadGame("BOB", g), GameLoad::Loaded);
  EXPECT_EQ(g, Distinct());
}

TEST_F(SavedGamesTest, AnEmptyNameNamesNoFile) {
  const auto image = encodeRecord(Distinct());
  WriteBytes(path(".SAV"), {image.begin(), image.end()});
  rig.users.UserName = "";
  EXPECT_FALSE(rig.saves.SaveGame(Sentinel()));
  SaveGameRec g = Sentinel();
  EXPECT_EQ(rig.saves.LoadGame("", g), GameLoad::NewGame);
  EXPECT_EQ(g.GLevel, 1);
  EXPECT_FALSE(rig.saves.WipeGame(""));
  EXPECT_EQ(FileBytes(path(".SAV")), std::vector<uint8_t>(image.begin(), image.end()));
}

TEST_F(SavedGamesTest, ASaveTheDiskRefusesLeavesTheEarlierOneWhole) {
  rig.users.UserName = "BOB";
  ASSERT_TRUE(rig.saves.SaveGame(Sentinel()));
  const auto before = FileBytes(path("BOB.SAV"));
  for (bool platform::Faults::*fault :
       {&platform::Faults::writesRefused, &platform::Faults::diskFull}) {
    rig.machine.faults() = {};
    rig.machine.faults().*fault = true;
    EXPECT_FALSE(rig.saves.SaveGame(Distinct()));
    EXPECT_EQ(FileBytes(path("BOB.SAV")), before);
  }
  rig.machine.faults() = {};
  rig.machine.faults().folderReadOnly = true;
  EXPECT_TRUE(rig.saves.SaveGame(Distinct())) << "written in place";
  rig.users.UserName = "ANN";
  EXPECT_FALSE(rig.saves.SaveGame(Distinct())) << "no new file";
  rig.machine.faults() = {};
  rig.machine.faults().readsRefused = true;
  SaveGameRec g = Sentinel();
  EXPECT_EQ(rig.saves.LoadGame("BOB", g), GameLoad::Damaged);
  EXPECT_EQ(g, Sentinel());
}

}  // namespace
}  // namespace game
