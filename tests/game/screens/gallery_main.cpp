// Writes pictures of the game's windows, menu, information screens and end
// screen into a folder: gallery DIRECTORY [GAME_DIRECTORY]. The title box shows the game
// directory's title picture when it has one.
#include <cstdio>
#include <optional>

#include "tests/game/screens/end_screen_gallery.h"
#include "tests/game/screens/screens_rig.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s DIRECTORY [GAME_DIRECTORY]\n", argv[0]);
    return 2;
  }
  std::optional<std::filesystem::path> gameDirectory;
  if (argc == 3) gameDirectory = argv[2];
  bool written = game::testing::WriteGuiGallery(argv[1]);
  written &= game::testing::WriteScreensGallery(argv[1], gameDirectory);
  written &= game::testing::WriteEndScreenGallery(argv[1], gameDirectory.value_or(""));
  return written ? 0 : 1;
}
