// ZORVANT_II, the game, in a window: it runs in the working folder, where its
// data files are and where it keeps the player's name, saves and high
// scores. The installation passes one parameter; /S, /T and /V switch the
// sound off, skip the title program and open the 640x480 mode. The port's
// own options come first (ZORVANT_II --help).
#include "game/frontend/frontend.h"
#include "game/shell/program.h"

int main(int argc, char** argv) {
  return game::GameMain(argc, argv, game::RunZorvant);
}
