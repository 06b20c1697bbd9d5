// ZORVANT_II, the game, in a window: it runs in the working folder, where its
// data files are and where it keeps the player's name, saves and high
// scores. The installation passes one parameter; /S, /T and /V switch the
// sound off, skip the title program and open the 640x480 mode.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "game/shell/game.h"
#include "game/shell/program.h"
#include "platform/sdl/sdl_machine.h"

int main(int argc, char** argv) {
  const std::vector<std::string> parameters(argv + 1, argv + argc);
  try {
    platform::SdlMachine machine;
    game::Game game(machine, {.directory = std::filesystem::current_path()});
    return game::RunZorvant(game, parameters);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "ZORVANT_II: %s\n", error.what());
    return 1;
  }
}
