#pragma once

#include <span>
#include <string>

namespace game {

class Game;

// ZORVANT_II on `game`'s machine: the start-up with the command line's
// parameters (without the program's name), then the main menu, until the
// program ends. However it ends, the exit chain runs (it closes the sound
// kit); the result is the exit code: 0 after Exit or a closed window, 1 after
// a failure at the start.
int RunZorvant(Game& game, std::span<const std::string> parameters);

}  // namespace game
