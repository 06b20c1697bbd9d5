#include "platform/dos/dos.h"

#include <gtest/gtest.h>

#include <fstream>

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
