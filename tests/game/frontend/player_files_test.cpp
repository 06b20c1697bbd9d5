/*
 * Checks which files belong to the player, how a replay gets them back as they were when recording
 * began, and how the state dump reads. Files found at recording time go into the tape's header. A
 * ReplayFolder built from that header holds them as real files beside links to the other game
 * files, and removes itself when it goes out of scope. Building one also clears away folders left
 * by replays whose process has ended. The tests work in temporary directories and check above all
 * that the player's own files stay untouched.
 */
#include "game/frontend/player_files.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "game/frontend/state_dump.h"
#include "tests/support/test_directory.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps line ends and zero bytes as they are. A file that cannot be opened reads as an
// empty string, so comparing with the expected text still fails.
std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Names match in either case. The ending must fit completely: SG.HS1 counts, SG.HS12 does not.
TEST(PlayerFiles, AreTheNameTheSavesAndTheScoreTables) {
  for (const char* name :
       {"UINFO.Dat", "uinfo.dat", "BOB.SAV", "bob.sav", "SCORE.HSC", "SG.HS1", "sg.hs3"}) {
    EXPECT_TRUE(IsPlayerFile(name)) << name;
  }
  for (const char* name :
       {"BLOCKS.ZIM", "ROBOT.ZIM", "Z2HELP.HLP", "ZORVANT_II", "SG.HS12", "gmenu.mid"}) {
    EXPECT_FALSE(IsPlayerFile(name)) << name;
  }
}

TEST(PlayerFiles, AReplayFindsThemAsTheRecordingBeganAndLeavesThePlayersAlone) {
  testsupport::TestDirectory game;
  // The length is given because the second byte is zero, and without it the string would stop
  // after the first. The other bytes would show any change to line ends or high characters.
  const std::string save("\x01\x00\xff\r\n binary", 10);
  std::ofstream(game.path() / "UINFO.Dat", std::ios::binary) << "BOB\r\n";
  std::ofstream(game.path() / "BOB.SAV", std::ios::binary) << save;
  std::ofstream(game.path() / "BLOCKS.ZIM", std::ios::binary) << "picture";
  platform::MachineTape::Header header;
  AddPlayerFiles(game.path(), header);
  // The name and the save, but not the picture, which is no player file.
  ASSERT_EQ(header.size(), 2u);

  // Since the recording the player played on.
  std::ofstream(game.path() / "UINFO.Dat", std::ios::binary) << "ANN\r\n";
  fs::remove(game.path() / "BOB.SAV");

  testsupport::TestDirectory temporary;
  fs::path folder;
  {
    // Lives in a block of its own so that its destructor runs before the checks on what is left.
    ReplayFolder replay(game.path(), header, temporary);
    folder = replay.path();
    EXPECT_EQ(folder.parent_path(), temporary.path());
    EXPECT_EQ(readAll(folder / "UINFO.Dat"), "BOB\r\n");
    EXPECT_EQ(readAll(folder / "BOB.SAV"), save);
    EXPECT_TRUE(fs::is_symlink(folder / "BLOCKS.ZIM"));
    EXPECT_EQ(readAll(folder / "BLOCKS.ZIM"), "picture");
    // Goes into the replay's own copy. The player's file must still read ANN afterwards.
    std::ofstream(folder / "UINFO.Dat", std::ios::binary) << "CAT\r\n";  // the replay's game writes
  }
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_EQ(readAll(game.path() / "UINFO.Dat"), "ANN\r\n");
  EXPECT_EQ(readAll(game.path() / "BLOCKS.ZIM"), "picture") << "the link went, not the file";
}

TEST(PlayerFiles, ARecordedFileThatIsNoneIsRefused) {
  testsupport::TestDirectory game, temporary;
  // Each value is a file name and its contents as digits. The first name leads out of the folder,
  // the second is no player file, and 0g is no pair of hex digits.
  for (const auto& value : {"../x.SAV 00", "BLOCKS.ZIM 00", "BOB.SAV 0g"}) {
    EXPECT_THROW(ReplayFolder(game.path(), {{"file", value}}, temporary), platform::TapeUnreadable)
        << value;
  }
  EXPECT_TRUE(fs::is_empty(temporary.path())) << "a refused replay left its folder";
}

// A process that has ended: its number names no process for a while.
pid_t endedProcess() {
  const pid_t pid = fork();
  // _exit skips the exit handlers and buffered output that the child copied from the test program.
  if (pid == 0) _exit(0);
  // Collects the child. Until then the number would still belong to a process waiting to be
  // collected.
  waitpid(pid, nullptr, 0);
  return pid;
}

TEST(PlayerFiles, TheFoldersOfKilledReplaysGoWhenTheNextBegins) {
  testsupport::TestDirectory game, temporary, elsewhere;
  const fs::path& t = temporary.path();
  const std::string ended = std::to_string(endedProcess());
  std::ofstream(elsewhere.path() / "SCORE.HSC") << "kept";
  // Each folder holds a link to a file elsewhere, so a removal that followed links would destroy
  // that file and be noticed at the end.
  const auto folder = [&](const std::string& name) {
    fs::create_directory(t / name);
    fs::create_symlink(elsewhere.path() / "SCORE.HSC", t / name / "SCORE.HSC");
    return t / name;
  };
  // The only one to go: the number of an ended process and then exactly six characters.
  const fs::path killed = folder("zorvant-replay-" + ended + "-a1B2c3");
  std::vector<fs::path> kept = {
      folder("zorvant-replay-" + std::to_string(getpid()) + "-a1B2c3"),  // a replay running
      folder("zorvant-replay-a1B2c3"),
      folder("zorvant-replay-" + ended + "-a1B2c3x"),
      folder("zorvant-replays"),
  };
  // The endings of this name and the next two are six characters as well. The name fits, so only
  // being a link, a plain file or another user's folder can keep them.
  kept.push_back(t / ("zorvant-replay-" + ended + "-linked"));
  fs::create_directory_symlink(elsewhere.path(), kept.back());
  kept.push_back(t / ("zorvant-replay-" + ended + "-a-file"));
  std::ofstream(kept.back()) << "a file";
  // Only root may give a folder away, so this case is left out for other users.
  if (geteuid() == 0) {  // another user's folder, where that can be made
    kept.push_back(folder("zorvant-replay-" + ended + "-theirs"));
    ASSERT_EQ(lchown(kept.back().c_str(), 12345, 12345), 0);
  }

  // The clearing happens while this is built. It stays alive so that its own name can be checked
  // below.
  const ReplayFolder replay(game.path(), {}, temporary);
  EXPECT_FALSE(fs::exists(killed));
  for (const fs::path& path : kept) EXPECT_TRUE(fs::exists(path)) << path;
  EXPECT_EQ(readAll(elsewhere.path() / "SCORE.HSC"), "kept") << "removed through a link";
  // Searching backwards from position 0 finds the text only at the very start, so this asks
  // whether the name begins with the number of this process.
  EXPECT_EQ(replay.path().filename().string().rfind(
                "zorvant-replay-" + std::to_string(getpid()) + "-", 0),
            0u);
}

TEST(StateDump, NamesTheCountersAndDrawsTheLiveWell) {
  GameState s;
  s.ZGame.GLevel = 4;
  s.ZGame.TScore = 800;
  s.ZGame.SBomb = 2;
  s.GameIconX = 9;
  s.Board(0, 23) = 12;
  s.Board(9, 23) = 1;
  s.Board(10, 23) = 5;  // beyond the live well
  s.Board(3, -7) = 0;
  const std::string dump = DumpState(s);
  EXPECT_NE(dump.find("\nlevel 4\n"), std::string::npos);
  EXPECT_NE(dump.find("\nscore 800\n"), std::string::npos);
  EXPECT_NE(dump.find("\nsuper_bombs 2\n"), std::string::npos);
  const size_t well = dump.find("well\n");
  ASSERT_NE(well, std::string::npos);
  // The well starts after the five characters of its heading, with the hidden row -7 first. Ten
  // columns and a line end make 11 characters. The block numbered 0 prints as a digit, while an
  // empty cell is a dot.
  EXPECT_EQ(dump.substr(well + 5, 11), "...0......\n") << "row -7";
  // 12 prints as the single letter c. The 5 in column 10 must not appear, since the live well ends
  // at column 9.
  EXPECT_TRUE(dump.ends_with("\nc........1\n")) << dump;
}

}  // namespace
}  // namespace game
