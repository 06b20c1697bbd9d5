// Writes the pictures of the window toolkit's gallery into a folder.
#include <cstdio>

#include "tests/game/toolkit/gui_test_rig.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
    return 2;
  }
  return game::testing::WriteGuiGallery(argv[1]) ? 0 : 1;
}
