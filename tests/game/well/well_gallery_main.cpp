// Writes the pictures of the well's gallery into a folder, with the tiles of
// BLOCKS.ZIM from a game directory when one is given.
#include <cstdio>

#include "tests/game/well/well_rig.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s DIRECTORY [GAME_DIRECTORY]\n", argv[0]);
    return 2;
  }
  return game::test::WriteWellGallery(argv[1], argc == 3 ? argv[2] : "") ? 0 : 1;
}
