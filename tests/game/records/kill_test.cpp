// A writer of the player's records is killed at random moments, again and
// again; every file it leaves must be whole: one generation's record, never
// a mix or a cut one. ZORVANT_KILL_RUNS sets the number of kills (300 by
// default) and ZORVANT_KILL_SEED the random moments, to replay a failure.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "game/records/saved_games.h"
#include "game/records/score_b.h"
#include "game/records/user_scr.h"
#include "tests/game/records/kill_records.h"
#include "tests/game/records/records_rig.h"
#include "tests/support/test_directory.h"

namespace game {
namespace {

using test::FileBytes;

unsigned long Setting(const char* name, unsigned long otherwise) {
  const char* value = std::getenv(name);
  return value ? std::strtoul(value, nullptr, 10) : otherwise;
}

pid_t StartWriter(const std::filesystem::path& folder, uint32_t firstGeneration,
                  std::optional<uint32_t> count = std::nullopt) {
  std::vector<std::string> args{RECORDS_WRITER_PROGRAM, folder.string(),
                                std::to_string(firstGeneration)};
  if (count) args.push_back(std::to_string(*count));
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  EXPECT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
  return pid;
}

int WaitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return status;
}

// The generation a file holds, when it holds one whole; nothing for a torn
// or foreign file. A missing file is generation 0.
class Files {
 public:
  explicit Files(const std::filesystem::path& folder) : folder_(folder) {}

  std::optional<uint32_t> save() const {
    if (!exists("KILL.SAV")) return 0;
    const auto record = ReadSaveFile(FileBytes(folder_ / "KILL.SAV"));
    if (!record || FileBytes(folder_ / "KILL.SAV").size() != 873) return std::nullopt;
    const auto g = static_cast<uint32_t>(record->GLevel);
    return *record == test::SaveOfGeneration(g) ? std::optional(g) : std::nullopt;
  }
  std::optional<uint32_t> table(const char* name) const {
    if (!exists(name)) return 0;
    const auto table = ReadScoreFile(FileBytes(folder_ / name));
    if (!table) return std::nullopt;
    const auto g = static_cast<uint32_t>((*table)[0].Score);
    return *table == test::TableOfGeneration(g) ? std::optional(g) : std::nullopt;
  }
  std::optional<uint32_t> name() const {
    if (!exists("UINFO.Dat")) return 0;
    const auto bytes = FileBytes(folder_ / "UINFO.Dat");
    const std::string line = FirstLineOf(bytes);
    if (line.size() < 2 || line[0] != 'P') return std::nullopt;
    const auto g = static_cast<uint32_t>(std::stoul(line.substr(1)));
    const std::string whole = test::NameOfGeneration(g) + "\r\n";
    return std::string(bytes.begin(), bytes.end()) == whole ? std::optional(g) : std::nullopt;
  }
  size_t entries() const {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder_), {}));
  }

 private:
  bool exists(const char* name) const { return std::filesystem::exists(folder_ / name); }

  std::filesystem::path folder_;
};

TEST(KillTest, TheWriterLeavesItsOwnRecords) {
  testsupport::TestDirectory dir;
  EXPECT_EQ(WaitFor(StartWriter(dir.path(), 41, 2)), 0);
  const Files files(dir.path());
  EXPECT_EQ(files.save(), 42u);
  EXPECT_EQ(files.table("SCORE.HSC"), 42u);
  EXPECT_EQ(files.table("SG.HS1"), 42u);
  EXPECT_EQ(files.name(), 42u);
  EXPECT_EQ(files.entries(), 4u) << "no file left over";
}

TEST(KillTest, AWriterKilledAtAnyMomentLeavesEveryFileWhole) {
  const unsigned long runs = Setting("ZORVANT_KILL_RUNS", 300);
  const auto seed = static_cast<uint32_t>(Setting("ZORVANT_KILL_SEED", std::random_device{}()));
  SCOPED_TRACE("ZORVANT_KILL_SEED=" + std::to_string(seed));
  std::mt19937 random(seed);
  testsupport::TestDirectory dir;
  // Kill moments cover the start and a few generations of writing, however
  // slowly the machine starts and runs a writer (a sanitized build, a loaded
  // machine): three times as long as a writer takes for two generations.
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(WaitFor(StartWriter(dir.path(), 1, 2)), 0);
  const auto twoGenerations = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - started);
  std::uniform_int_distribution<int64_t> moment(
      0, std::max<int64_t>(15'000, 3 * twoGenerations.count()));  // microseconds after the start
  const Files files(dir.path());
  // Each file's generation so far: it may move on, never back, and a file
  // once there stays.
  std::array<uint32_t, 4> seen{};
  int progressed = 0;
  for (unsigned long run = 1; run <= runs; ++run) {
    const uint32_t first = static_cast<uint32_t>(run) * 10'000;
    const pid_t writer = StartWriter(dir.path(), first);
    std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
    kill(writer, SIGKILL);
    const int status = WaitFor(writer);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself in run " << run;
    const std::array found = {files.save(), files.table("SCORE.HSC"), files.table("SG.HS1"),
                              files.name()};
    for (size_t i = 0; i < found.size(); ++i) {
      ASSERT_TRUE(found[i].has_value()) << "a torn file " << i << " after run " << run;
      ASSERT_GE(*found[i], seen[i]) << "file " << i << " lost or gone back after run " << run;
      if (*found[i] >= first) ++progressed;
      seen[i] = *found[i];
    }
    // A file begun when the writer was killed may stay, one per record.
    ASSERT_LE(files.entries(), 8u);
  }
  EXPECT_GT(progressed, 0) << "the writer was never killed while it wrote";
}

}  // namespace
}  // namespace game
