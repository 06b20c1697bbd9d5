// Writes pictures of the game's windows, menu, information screens, records
// and end screen into a folder: gallery DIRECTORY [GAME_DIRECTORY]. The title box shows the game
// directory's title picture when it has one.
#include <cstdio>
#include <optional>

#include "tests/game/screens/end_screen_gallery.h"
#include "tests/game/screens/score_list_rig.h"
#include "tests/game/screens/screens_rig.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s DIRECTORY [GAME_DIRECTORY]\n", argv[0]);
    return 2;
  }
  std::optional<std::filesystem::path> gameDirectory;
  if (argc == 3) gameDirectory = argv[2];
  bool written = game::test::WriteGuiGallery(argv[1]);
  written &= game::test::WriteScreensGallery(argv[1], gameDirectory);
  written &= game::test::WriteRecordsGallery(argv[1]);
  written &= game::test::WriteEndScreenGallery(argv[1], gameDirectory.value_or(""));
  return written ? 0 : 1;
}
