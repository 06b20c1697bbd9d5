#include "platform/dos/dos.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/machine/headless_machine.h"
#include "platform/machine/program_exit.h"
#include "tests/support/test_directory.h"

namespace platform {
namespace {

class DosTest : public ::testing::Test {
 protected:
  void put(const std::string& name, const std::string& text) {
    std::ofstream(dir_.path() / name) << text;
  }

  testsupport::TestDirectory dir_;
  HeadlessMachine machine_;
};

TEST_F(DosTest, FindsFilesWithoutRegardToCase) {
  put("zintro.zim", "x");
  Dos dos(machine_, dir_);
  EXPECT_EQ(dos.findFile("ZINTRO.ZIM"), dir_.path() / "zintro.zim");
  EXPECT_EQ(dos.findFile("Zintro.Zim"), dir_.path() / "zintro.zim");
  EXPECT_FALSE(dos.findFile("ZINTRO.ZFL"));
  std::filesystem::create_directory(dir_.path() / "SUBDIR");
  EXPECT_FALSE(dos.findFile("subdir")) << "only plain files count";
}

TEST_F(DosTest, WritesReadsAndDeletes) {
  Dos dos(machine_, dir_);
  const std::vector<uint8_t> record{1, 2, 3, 0, 255};
  ASSERT_TRUE(dos.writeFile("ANNA.SAV", record));
  EXPECT_EQ(dos.readFile("anna.sav"), record);
  // Rewriting under another case replaces the same file, as DOS would.
  ASSERT_TRUE(dos.writeFile("Anna.Sav", std::vector<uint8_t>{9}));
  EXPECT_EQ(dos.readFile("ANNA.SAV"), std::vector<uint8_t>{9});
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 1);
  EXPECT_TRUE(dos.deleteFile("anna.SAV"));
  EXPECT_FALSE(dos.readFile("ANNA.SAV"));
  EXPECT_FALSE(dos.deleteFile("ANNA.SAV"));
}

TEST_F(DosTest, NamesNeverLeaveTheWorkingDirectory) {
  Dos dos(machine_, dir_);
  const std::vector<uint8_t> bytes{1};
  for (const char* name : {"../escape.sav", "/tmp/x", "a/b", "..", ".", "", "C:X.SAV", "a\\b"}) {
    EXPECT_FALSE(dos.writeFile(name, bytes)) << name;
    EXPECT_FALSE(dos.findFile(name)) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(dir_.path().parent_path() / "escape.sav"));
}

TEST_F(DosTest, RefusedWritesLeaveTheOldFile) {
  Dos dos(machine_, dir_);
  ASSERT_TRUE(dos.writeFile("SCORE.HSC", std::vector<uint8_t>{7}));
  machine_.faults().writesRefused = true;
  EXPECT_FALSE(dos.writeFile("SCORE.HSC", std::vector<uint8_t>{8}));
  EXPECT_FALSE(dos.deleteFile("SCORE.HSC"));
  EXPECT_EQ(dos.readFile("SCORE.HSC"), std::vector<uint8_t>{7});
}

// What a folder holds, every entry by name, hidden ones included.
std::vector<std::string> Entries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

ino_t Inode(const std::filesystem::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0);
  return info.st_ino;
}

const std::vector<uint8_t> kOld{1, 2, 3, 4};
const std::vector<uint8_t> kNew{9, 8, 7, 6};

TEST_F(DosTest, AWriteReplacesTheFileWithANewOneAndLeavesNothingElse) {
  Dos dos(machine_, dir_);
  ASSERT_TRUE(dos.writeFile("BOB.SAV", kOld));
  const ino_t before = Inode(dir_.path() / "BOB.SAV");
  // A new file left half written when the program was killed is not kept.
  put(".BOB.SAV.new", "torn");
  ASSERT_TRUE(dos.writeFile("BOB.SAV", kNew));
  EXPECT_EQ(dos.readFile("BOB.SAV"), kNew);
  EXPECT_NE(Inode(dir_.path() / "BOB.SAV"), before) << "renamed over, not rewritten";
  EXPECT_EQ(Entries(dir_), std::vector<std::string>{"BOB.SAV"});
}

TEST_F(DosTest, AReadOnlyFileIsReplacedAndTheNewOneIsWritable) {
  Dos dos(machine_, dir_);
  ASSERT_TRUE(dos.writeFile("BOB.SAV", kOld));
  std::filesystem::permissions(dir_.path() / "BOB.SAV", std::filesystem::perms::owner_read);
  ASSERT_TRUE(dos.writeFile("BOB.SAV", kNew));
  EXPECT_EQ(dos.readFile("BOB.SAV"), kNew);
  const auto perms = std::filesystem::status(dir_.path() / "BOB.SAV").permissions();
  EXPECT_NE(perms & std::filesystem::perms::owner_write, std::filesystem::perms::none);
}

TEST_F(DosTest, AFolderThatTakesNoNewFileGetsItsFilesRewrittenInPlace) {
  Dos dos(machine_, dir_);
  ASSERT_TRUE(dos.writeFile("BOB.SAV", std::vector<uint8_t>(10, 5)));
  ASSERT_TRUE(dos.writeFile("ANN.SAV", kOld));
  std::filesystem::permissions(dir_.path() / "ANN.SAV", std::filesystem::perms::owner_read);
  const ino_t before = Inode(dir_.path() / "BOB.SAV");
  machine_.faults().folderReadOnly = true;
  ASSERT_TRUE(dos.writeFile("BOB.SAV", kNew));
  EXPECT_EQ(dos.readFile("BOB.SAV"), kNew) << "cut to the new length";
  EXPECT_EQ(Inode(dir_.path() / "BOB.SAV"), before);
  ASSERT_TRUE(dos.writeFile("ANN.SAV", kNew)) << "read-only, made writable first";
  EXPECT_EQ(dos.readFile("ANN.SAV"), kNew);
  EXPECT_FALSE(dos.writeFile("NEW.SAV", kNew));
  EXPECT_FALSE(dos.deleteFile("BOB.SAV"));
  EXPECT_FALSE(dos.renameAside("BOB.SAV", ".old"));
  EXPECT_FALSE(dos.emptyFile("NEW.SAV"));
  EXPECT_TRUE(dos.emptyFile("BOB.SAV"));
  EXPECT_EQ(Entries(dir_), (std::vector<std::string>{"ANN.SAV", "BOB.SAV"}));
}

TEST_F(DosTest, AFullDiskLeavesTheOldFileWholeAndNoNewOne) {
  Dos dos(machine_, dir_);
  ASSERT_TRUE(dos.writeFile("SCORE.HSC", kOld));
  machine_.faults().diskFull = true;
  EXPECT_FALSE(dos.writeFile("SCORE.HSC", kNew));
  EXPECT_FALSE(dos.writeFile("UINFO.Dat", kNew));
  machine_.faults().folderReadOnly = true;  // and in place
  EXPECT_FALSE(dos.writeFile("SCORE.HSC", kNew));
  machine_.faults() = {};
  EXPECT_EQ(dos.readFile("SCORE.HSC"), kOld);
  EXPECT_EQ(Entries(dir_), std::vector<std::string>{"SCORE.HSC"});
}

TEST_F(DosTest, AFolderInTheWayOfTheRenameFailsTheWrite) {
  Dos dos(machine_, dir_);
  std::filesystem::create_directories(dir_.path() / "SCORE.HSC" / "inside");
  EXPECT_FALSE(dos.writeFile("SCORE.HSC", kNew));
  EXPECT_EQ(Entries(dir_), std::vector<std::string>{"SCORE.HSC"});
}

TEST_F(DosTest, AFileFoundButUnreadableReadsAsNothing) {
  Dos dos(machine_, dir_);
  ASSERT_TRUE(dos.writeFile("SCORE.HSC", kOld));
  machine_.faults().readsRefused = true;
  EXPECT_TRUE(dos.fileExists("SCORE.HSC"));
  EXPECT_FALSE(dos.readFile("SCORE.HSC"));
}

TEST_F(DosTest, EmptyingRefusesAReadOnlyFileAndCreatesAMissingOne) {
  Dos dos(machine_, dir_);
  ASSERT_TRUE(dos.writeFile("BOB.SAV", kOld));
  std::filesystem::permissions(dir_.path() / "BOB.SAV", std::filesystem::perms::owner_read);
  EXPECT_FALSE(dos.emptyFile("BOB.SAV"));
  EXPECT_EQ(dos.readFile("BOB.SAV"), kOld);
  EXPECT_TRUE(dos.emptyFile("ANN.SAV"));
  EXPECT_EQ(dos.readFile("ANN.SAV"), std::vector<uint8_t>{});
}

TEST_F(DosTest, RenamingAsideNeverGoesOverAnotherFile) {
  Dos dos(machine_, dir_);
  EXPECT_FALSE(dos.renameAside("SCORE.HSC", ".damaged"));
  put("score.hsc.damaged", "first");
  std::filesystem::create_directory(dir_.path() / "SCORE.HSC.damaged2");
  ASSERT_TRUE(dos.writeFile("SCORE.HSC", kOld));
  EXPECT_EQ(dos.renameAside("SCORE.HSC", ".damaged"), "SCORE.HSC.damaged3");
  EXPECT_EQ(dos.readFile("SCORE.HSC.damaged3"), kOld);
  EXPECT_FALSE(dos.fileExists("SCORE.HSC"));
  std::ifstream first(dir_.path() / "score.hsc.damaged");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(first), {}), "first");
}

TEST_F(DosTest, AFolderWithoutWritePermissionTakesRewritesInPlace) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not hold for root";
  Dos dos(machine_, dir_);
  ASSERT_TRUE(dos.writeFile("BOB.SAV", kOld));
  std::filesystem::permissions(
      dir_.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const bool rewritten = dos.writeFile("BOB.SAV", kNew);
  const bool created = dos.writeFile("ANN.SAV", kNew);
  std::filesystem::permissions(dir_.path(), std::filesystem::perms::owner_all);
  EXPECT_TRUE(rewritten);
  EXPECT_FALSE(created);
  EXPECT_EQ(dos.readFile("BOB.SAV"), kNew);
}

// A player's file planted as a link to a file outside the folder: no write,
// in a folder that takes new files or in one that does not, reaches the file
// outside or changes its mode, and the link stays.
TEST_F(DosTest, ALinkToAFileOutsideIsNeverWrittenThrough) {
  testsupport::TestDirectory elsewhere;
  const auto outside = elsewhere.path() / "precious";
  std::ofstream(outside) << "keep";
  std::filesystem::permissions(outside, std::filesystem::perms::owner_read);
  std::filesystem::create_symlink(outside, dir_.path() / "EVE.SAV");
  Dos dos(machine_, dir_);
  for (const bool folderReadOnly : {false, true}) {
    machine_.faults().folderReadOnly = folderReadOnly;
    EXPECT_FALSE(dos.writeFile("EVE.SAV", kNew)) << folderReadOnly;
    EXPECT_FALSE(dos.writeFile("eve.sav", kNew)) << "found by another case";
    EXPECT_FALSE(dos.emptyFile("EVE.SAV")) << folderReadOnly;
  }
  std::ifstream kept(outside);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep");
  EXPECT_EQ(std::filesystem::status(outside).permissions() & std::filesystem::perms::owner_write,
            std::filesystem::perms::none);
  EXPECT_TRUE(std::filesystem::is_symlink(dir_.path() / "EVE.SAV"));
  EXPECT_EQ(Entries(dir_), std::vector<std::string>{"EVE.SAV"});
}

TEST_F(DosTest, ExecutesProgramsInTheWorkingDirectoryAndWaits) {
  Dos dos(machine_, dir_);
  EXPECT_EQ(dos.execute(EXIT_WITH_PROGRAM, {"3"}), 3);
  EXPECT_TRUE(std::filesystem::exists(dir_.path() / "ran.txt"));
  // Arguments reach the program as they are: nothing is interpreted by a shell.
  EXPECT_EQ(dos.execute(EXIT_WITH_PROGRAM, {"0; touch pwned"}), 0);
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "pwned"));
  EXPECT_FALSE(dos.execute(dir_.path() / "no-such-program", {}));
}

TEST(ExitChain, RunsLastAddedFirstAndOnce) {
  ExitChain chain;
  std::vector<int> order;
  chain.add([&] { order.push_back(1); });
  chain.add([&] { order.push_back(2); });
  chain.run();
  chain.run();
  EXPECT_EQ(order, (std::vector<int>{2, 1}));
}

TEST(DosDateTest, TodayIsPlausible) {
  HeadlessMachine machine;
  Dos dos(machine, ".");
  const DosDate d = dos.today();
  EXPECT_GE(d.year, 2024);
  EXPECT_GE(d.month, 1);
  EXPECT_LE(d.month, 12);
  EXPECT_LE(d.dayOfWeek, 6);
}

}  // namespace
}  // namespace platform
