#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/shell/game.h"

namespace game {

// The game's program proper: its start-up and its menu on the Game the
// front end built. It ends the program as the game does, by throwing
// platform::ProgramExit (returning counts as exit code 0).
using GameProgram = std::function<void(Game& game, const std::vector<std::string>& dosArguments)>;

// The main of ZORVANT_II around its program: the port's options (taken
// from the command line before the game's own words), the settings file,
// the window or, for a headless replay, the headless machine, recording and
// replay, the state dump, the window's place for the next run, the exit
// chain. Returns the exit code.
int GameMain(int argc, char** argv, const GameProgram& program);

}  // namespace game
