// Writes pictures of a row banner and the pause box for a look by eye:
//   flows_gallery OUTPUT_DIR [GAME_DIR]
// GAME_DIR holds the game's own ROBOT.ZIM and BLOCKS.ZIM; without it stand-ins
// are drawn.
#include <cstdio>
#include <filesystem>

#include "tests/game/flows/play_rig.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR [GAME_DIR]\n", argv[0]);
    return 2;
  }
  const std::filesystem::path game = argc == 3 ? argv[2] : "";
  return game::test::WriteFlowsGallery(argv[1], game) ? 0 : 1;
}
