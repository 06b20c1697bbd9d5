// Writes pictures of the whole game into a folder: shell_gallery DIRECTORY.
#include <cstdio>

#include "tests/game/shell/shell_gallery.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
    return 2;
  }
  return game::test::WriteShellGallery(argv[1]) ? 0 : 1;
}
