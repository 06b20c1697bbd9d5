#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/frontend/frontend.h"
#include "game/shell/program.h"
#include "tests/support/test_directory.h"

namespace game {
namespace {

GameOptions optionsOf(const std::vector<std::string>& words) {
  return std::get<GameOptions>(ParseGameCommandLine(words, "zorvant.conf"));
}

TEST(SettingsOfARun, WrittenOnTheFirstRunReadBackAndOverriddenByAnOptionForOneRun) {
  testsupport::TestDirectory dir;
  const auto file = dir.path() / "config" / "zorvant" / "zorvant.conf";
  std::ostringstream complaints;
  EXPECT_EQ(PortSettingsFor(optionsOf({"--scale", "3", "/T"}), file, complaints).scale, 3);
  EXPECT_TRUE(std::filesystem::exists(file)) << "the first run writes the file";
  EXPECT_EQ(complaints.str(), "");

  std::ofstream(file, std::ios::app) << "scale = 2\nvolume 7\nfilter = smooth\n";
  int lines = 0;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) ++lines;
  const platform::PortSettings read = PortSettingsFor(optionsOf({}), file, complaints);
  EXPECT_EQ(read.scale, 2) << "the option was for one run";
  EXPECT_EQ(read.filter, platform::Filter::Smooth) << "the line after the bad one counts";
  EXPECT_EQ(complaints.str(), "ZORVANT_II: " + file.string() + ":" + std::to_string(lines - 1) +
                                  ": \"volume 7\" is not key = value; the line is skipped\n");
  EXPECT_EQ(PortSettingsFor(optionsOf({"--window", "--scale=4"}), file, complaints).scale, 4);
}

TEST(SettingsOfARun, TitleOffAddsTheGamesOwnSwitchToAnyWords) {
  platform::PortSettings port;
  using Words = std::vector<std::string>;
  EXPECT_EQ(GameWords(Words{"PLAY", "/S"}, port), (Words{"PLAY", "/S"}));
  port.title = false;
  EXPECT_EQ(GameWords(Words{"PLAY", "/S"}, port), (Words{"PLAY", "/S", "/T"}));
  EXPECT_EQ(GameWords(Words{}, port), Words{}) << "without words the game says how to start it";
}

// A replay started in a folder without the game's data files says so, and
// where it looked, before it plays a step.
TEST(ReplayRun, WithoutTheDataFilesItSaysWhereItLookedForThem) {
  testsupport::TestDirectory home, elsewhere;
  setenv("XDG_CONFIG_HOME", (home.path() / "config").c_str(), 1);
  setenv("XDG_STATE_HOME", (home.path() / "state").c_str(), 1);
  const auto recording = home.path() / "game.rec";
  std::ofstream(recording) << "zorvant-recording 1\nprogram ZORVANT_II\nargument PLAY\nbegin\n";
  const auto before = std::filesystem::current_path();
  std::filesystem::current_path(elsewhere.path());
  std::vector<std::string> words{"ZORVANT_II", "--replay", recording.string(), "--headless"};
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  ::testing::internal::CaptureStderr();
  const int code = GameMain(static_cast<int>(argv.size()), argv.data(), RunZorvant);
  const std::string complaint = ::testing::internal::GetCapturedStderr();
  std::filesystem::current_path(before);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(complaint, "ZORVANT_II: cannot replay: the data file BLOCKS.ZIM is missing from " +
                           elsewhere.path().string() +
                           ", where a replay takes the game's data files from; start it in the "
                           "game's folder\n");
}

}  // namespace
}  // namespace game
