#pragma once

#include <functional>
#include <span>
#include <string>

#include "game/shell/game.h"

namespace game {

// The game's program proper (RunZorvant): its start-up with the DOS-style
// command line and its menu on the Game the front end built, until the
// program ends and its exit chain has run; returns the exit code.
using GameProgram = std::function<int(Game& game, std::span<const std::string> dosArguments)>;

// The main of ZORVANT_II around its program: the port's options (taken
// from the command line before the game's own words), the settings file,
// the window or, for a headless replay, the headless machine, recording and
// replay, the state dump, the window's place for the next run. Returns
// the exit code.
int GameMain(int argc, char** argv, const GameProgram& program);

}  // namespace game
