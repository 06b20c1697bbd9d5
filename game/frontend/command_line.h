#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/port/port_options.h"

namespace game {

// What the game's command line asks for. Long options ("--name" or
// "--name=value") belong to the port and are taken out here; every other
// word is the DOS-style command line the game itself reads (/S, /T, /V and
// any word), in its order. A lone "--" ends the long options.
struct GameOptions {
  std::vector<std::pair<std::string, std::string>> settings;  // key, value: for this run only
  std::optional<std::filesystem::path> record;
  std::optional<std::filesystem::path> replay;
  std::optional<std::filesystem::path> dumpState;
  bool headless = false;
  std::vector<std::string> dosArguments;
};

// The game's command line, after the program's name, or the program's
// answer when it is not to run. `settingsFile` is the settings file the
// help names.
std::variant<GameOptions, platform::ProgramAnswer> ParseGameCommandLine(
    std::span<const std::string> args, const std::filesystem::path& settingsFile);

std::string GameHelp(const std::filesystem::path& settingsFile);

}  // namespace game
