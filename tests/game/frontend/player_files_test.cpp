/*
 * Checks how the player's own files travel with a recording, and the text form of the game's
 * state. Recording puts the contents of the files that IsPlayerFile picks into the tape's header.
 * A replay gets a folder of its own, with those contents written out and the game's other files
 * linked, and the folder goes when the replay ends.
 */
#include "game/frontend/player_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "game/frontend/state_dump.h"
#include "tests/support/test_directory.h"

namespace game {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(PlayerFiles, AreTheNameTheSavesAndTheScoreTables) {
  for (const char* name :
       {"UINFO.Dat", "uinfo.dat", "BOB.SAV", "bob.sav", "SCORE.HSC", "SG.HS1", "sg.hs3"}) {
    EXPECT_TRUE(IsPlayerFile(name)) << name;
  }
  // HS and one digit is a score table, but SG.HS12 with two digits is not.
  for (const char* name :
       {"BLOCKS.ZIM", "ROBOT.ZIM", "Z2HELP.HLP", "ZORVANT_II", "SG.HS12", "gmenu.mid"}) {
    EXPECT_FALSE(IsPlayerFile(name)) << name;
  }
}

TEST(PlayerFiles, AReplayFindsThemAsTheRecordingBeganAndLeavesThePlayersAlone) {
  testsupport::TestDirectory game;
  // The length is given because the zero byte would otherwise end the text; 0, 255 and a line end
  // must come back unchanged.
  const std::string save("\x01\x00\xff\r\n binary", 10);
  std::ofstream(game.path() / "UINFO.Dat", std::ios::binary) << "BOB\r\n";
  std::ofstream(game.path() / "BOB.SAV", std::ios::binary) << save;
  std::ofstream(game.path() / "BLOCKS.ZIM", std::ios::binary) << "picture";
  platform::MachineTape::Header header;
  AddPlayerFiles(game.path(), header);
  // Two entries: BLOCKS.ZIM is no player file and stays out of the header.
  ASSERT_EQ(header.size(), 2u);

  // Since the recording the player played on.
  std::ofstream(game.path() / "UINFO.Dat", std::ios::binary) << "ANN\r\n";
  fs::remove(game.path() / "BOB.SAV");

  fs::path folder;
  {
    ReplayFolder replay(game.path(), header);
    folder = replay.path();
    EXPECT_EQ(readAll(folder / "UINFO.Dat"), "BOB\r\n");
    EXPECT_EQ(readAll(folder / "BOB.SAV"), save);
    EXPECT_TRUE(fs::is_symlink(folder / "BLOCKS.ZIM"));
    EXPECT_EQ(readAll(folder / "BLOCKS.ZIM"), "picture");
    std::ofstream(folder / "UINFO.Dat", std::ios::binary) << "CAT\r\n";  // the replay's game writes
  }
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_EQ(readAll(game.path() / "UINFO.Dat"), "ANN\r\n");
  EXPECT_EQ(readAll(game.path() / "BLOCKS.ZIM"), "picture") << "the link went, not the file";
}

TEST(PlayerFiles, ARecordedFileThatIsNoneIsRefused) {
  testsupport::TestDirectory game;
  // In turn a path out of the folder, a file that is not the player's, and contents with a digit
  // that is not hexadecimal.
  for (const auto& value : {"../x.SAV 00", "BLOCKS.ZIM 00", "BOB.SAV 0g"}) {
    EXPECT_THROW(ReplayFolder(game.path(), {{"file", value}}), platform::TapeUnreadable) << value;
  }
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
  // The drawing starts at hidden row -7; 5 skips "well\n" and 11 takes ten columns and the line
  // end. Block 0 is drawn as 0, an empty cell as a dot.
  EXPECT_EQ(dump.substr(well + 5, 11), "...0......\n") << "row -7";
  EXPECT_TRUE(dump.ends_with("\nc........1\n")) << dump;
}

}  // namespace
}  // namespace game
