/*
 * Checks how the command line is split between the long options of the port and the DOS words
 * handed on to the game. Parsing gives either options for a run or an answer, a text with an exit
 * code that ends the program at once. Two helpers unwrap the kind a test expects and record a
 * failure when the other kind comes back. Help and version answer with code 0, a bad option with
 * code 1 and a single line. The intro program's smaller parser is checked at the end.
 */
#include "game/frontend/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/port/port_settings.h"

namespace game {
namespace {

using Words = std::vector<std::string>;
using Settings = std::vector<std::pair<std::string, std::string>>;

// Handed to the parser with every call, because the help text must name the place of the settings.
const std::filesystem::path kSettingsFile = "/home/p/.my-config/zorvant/zorvant.conf";

// For lines that should lead to a run. ADD_FAILURE is used since a fatal assertion cannot stand in
// a function that returns a value. The test therefore goes on with empty options after a failure.
GameOptions parsed(const Words& words) {
  auto result = ParseGameCommandLine(words, kSettingsFile);
  if (auto* answer = std::get_if<platform::ProgramAnswer>(&result)) {
    ADD_FAILURE() << "no run: " << answer->text;
    return {};
  }
  return std::get<GameOptions>(result);
}

// The opposite of parsed: options for a run are the failure here, and the empty answer only lets
// the test go on.
platform::ProgramAnswer answered(const Words& words) {
  auto result = ParseGameCommandLine(words, kSettingsFile);
  if (auto* answer = std::get_if<platform::ProgramAnswer>(&result)) return *answer;
  ADD_FAILURE() << "it would run";
  return {};
}

TEST(GameCommandLine, LongOptionsAreTakenAndTheDosWordsKeepTheirOrder) {
  const GameOptions o =
      parsed({"--fullscreen", "/S", "--scale", "3", "ZORVANT", "--music-volume=40", "/tv",
              "--record", "game.rec", "--dump-state=end.txt"});
  EXPECT_EQ(o.dosArguments, (Words{"/S", "ZORVANT", "/tv"}));
  // A value may follow as the next word or after an equals sign. A switch without a value is
  // stored as on, and the hyphen of music-volume becomes an underscore in the key.
  EXPECT_EQ(o.settings, (Settings{{"fullscreen", "on"}, {"scale", "3"}, {"music_volume", "40"}}));
  EXPECT_EQ(o.record, "game.rec");
  EXPECT_EQ(o.dumpState, "end.txt");
  EXPECT_FALSE(o.replay);
}

TEST(GameCommandLine, OnlyLongOptionsAreThePorts) {
  // With no word left the game's own installation check still speaks.
  EXPECT_TRUE(parsed({"--window"}).dosArguments.empty());
  // A single hyphen does not make an option, so these words pass through unchanged.
  EXPECT_EQ(parsed({"-x", "/", "-", "word"}).dosArguments, (Words{"-x", "/", "-", "word"}));
  // A bare double hyphen ends the options and is dropped itself. What follows is a DOS word even
  // if it looks like an option.
  EXPECT_EQ(parsed({"/T", "--", "--fullscreen"}).dosArguments, (Words{"/T", "--fullscreen"}));
  const GameOptions replay = parsed({"--replay", "a.rec", "--headless"});
  EXPECT_EQ(replay.replay, "a.rec");
  EXPECT_TRUE(replay.headless);
}

TEST(GameCommandLine, HelpAndVersionEndWithCodeZero) {
  const auto help = answered({"/T", "--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_TRUE(help.text.starts_with("Usage: ZORVANT_II")) << help.text;
  for (const auto& o : platform::SettingOptions())
    EXPECT_NE(help.text.find(o.option), std::string::npos) << o.option;
  for (const char* o :
       {"--record FILE", "--replay FILE", "--headless", "--dump-state FILE", "/S", "/T", "/V"}) {
    EXPECT_NE(help.text.find(o), std::string::npos) << o;
  }
  EXPECT_NE(help.text.find("(the file " + kSettingsFile.string() + "\n"), std::string::npos)
      << "the settings file where it is: " << help.text;
  // Every option stands apart from its description: two spaces at least, or
  // the description on a line of its own.
  std::istringstream lines(help.text);
  std::vector<std::string> text;
  for (std::string line; std::getline(lines, line);) text.push_back(line);
  for (const auto& o : platform::SettingOptions()) {
    // Rebuilds the start of the help line: two spaces, the option and, unless its value is fixed,
    // the values it takes.
    const std::string option = "  " + o.option + (o.fixedValue ? "" : " " + o.values);
    const auto line = std::ranges::find_if(text, [&](const std::string& l) {
      // The option must be followed by a space or the end of the line, or else a longer option
      // with the same beginning could match.
      return l.starts_with(option) && (l.size() == option.size() || l[option.size()] == ' ');
    });
    ASSERT_NE(line, text.end()) << option;
    const std::string rest = line->substr(option.size());
    if (rest.empty()) {
      // Makes sure there is a next line before line[1] reads it.
      ASSERT_NE(line + 1, text.end()) << option;
      EXPECT_TRUE(line[1].starts_with(std::string(30, ' '))) << line[1];
    } else {
      EXPECT_TRUE(rest.starts_with("  ")) << *line;
    }
  }
  const auto version = answered({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_TRUE(version.text.starts_with("ZORVANT_II ")) << version.text;
}

TEST(GameCommandLine, ABadOptionIsOneLineAndExitCodeOne) {
  const std::pair<Words, const char*> cases[] = {
      {{"--colour", "/T"}, "unknown option --colour"},
      {{"--scale", "9"}, "--scale: \"9\" is not auto or a number from 1 to 8"},
      {{"--scale"}, "--scale needs a value"},
      {{"--fullscreen=off"}, "--fullscreen takes no value"},
      {{"--record"}, "--record needs a file"},
      {{"--headless", "/T"}, "--headless only replays"},
      {{"--record", "a", "--replay", "b"}, "cannot go together"},
  };
  for (const auto& [words, message] : cases) {
    const auto answer = answered(words);
    EXPECT_EQ(answer.exitCode, 1) << message;
    EXPECT_TRUE(answer.text.starts_with("ZORVANT_II: ")) << answer.text;
    EXPECT_NE(answer.text.find(message), std::string::npos) << answer.text;
    // The first line end is also the last character, so the message is exactly one line.
    EXPECT_EQ(answer.text.find('\n'), answer.text.size() - 1) << "one line: " << answer.text;
  }
}

TEST(IntroCommandLine, AnswersItsTwoOptionsAndIgnoresEverythingElse) {
  // An empty result means the intro simply runs, even with options it does not know.
  EXPECT_FALSE(platform::ParseIntroCommandLine(Words{"/S", "--fullscreen", "--bogus", "x"}));
  // The unknown word in front must not keep --help from being found.
  const auto help = platform::ParseIntroCommandLine(Words{"--bogus", "--help"});
  ASSERT_TRUE(help);
  EXPECT_EQ(help->exitCode, 0);
  EXPECT_TRUE(help->text.starts_with("Usage: ZINTRO")) << help->text;
  const auto version = platform::ParseIntroCommandLine(Words{"--version"});
  ASSERT_TRUE(version);
  EXPECT_TRUE(version->text.starts_with("ZINTRO ")) << version->text;
}

}  // namespace
}  // namespace game
