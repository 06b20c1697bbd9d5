// Writes the title program's strip of frames for a look by eye:
//   intro_gallery OUTPUT_DIR [GAME_DIR]
// GAME_DIR holds the title program's own files; without it made up ones are used.
#include <cstdio>
#include <filesystem>

#include "tests/intro/intro_gallery.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR [GAME_DIR]\n", argv[0]);
    return 2;
  }
  const std::filesystem::path game = argc == 3 ? argv[2] : "";
  return intro_test::WriteIntroGallery(argv[1], game) ? 0 : 1;
}
