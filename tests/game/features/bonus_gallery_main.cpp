// Writes pictures of the two level bonus games for a look by eye:
//   bonus_gallery OUTPUT_DIR [GAME_DIR]
// GAME_DIR holds the game's own pictures; without them stand-ins are drawn.
#include <cstdio>
#include <filesystem>

#include "tests/game/features/bonus_rig.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR [GAME_DIR]\n", argv[0]);
    return 2;
  }
  const std::filesystem::path game = argc == 3 ? argv[2] : "";
  return game::test::WriteBonusGallery(argv[1], game) ? 0 : 1;
}
