#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "game/frontend/frontend.h"
#include "tests/support/test_directory.h"

namespace game {
namespace {

GameOptions optionsOf(const std::vector<std::string>& words) {
  return std::get<GameOptions>(ParseGameCommandLine(words));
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

}  // namespace
}  // namespace game
