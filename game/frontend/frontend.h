#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "game/frontend/command_line.h"
#include "platform/port/port_settings.h"

#include "game/shell/game.h"

namespace game {

// The game's program proper (RunZorvant): its start-up with the DOS-style
// command line and its menu on the Game the front end built, until the
// program ends and its exit chain has run; returns the exit code.
using GameProgram = std::function<int(Game& game, std::span<const std::string> dosArguments)>;

// The port's settings for this run: the settings file's (written with its
// defaults when there is none), each bad line reported to `complaints` with
// its number and skipped, then the command line's.
platform::PortSettings PortSettingsFor(const GameOptions& options,
                                       const std::filesystem::path& file, std::ostream& complaints);

// The game's own command line for this run: the words given, and /T where
// the settings turn the title off (a command line without words stays so:
// the game tells how to start it).
std::vector<std::string> GameWords(std::span<const std::string> words,
                                   const platform::PortSettings& port);

// The main of ZORVANT_II around its program: the port's options (taken
// from the command line before the game's own words), the settings file,
// the window or, for a headless replay, the headless machine, recording and
// replay, the state dump, the window's place for the next run. Returns
// the exit code.
int GameMain(int argc, char** argv, const GameProgram& program);

}  // namespace game
