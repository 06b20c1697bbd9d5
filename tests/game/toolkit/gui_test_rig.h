#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string_view>
#include <vector>

#include "game/shell/random.h"
#include "game/sound/muzix.h"
#include "game/sound/weapon.h"
#include "game/toolkit/bevels.h"
#include "game/toolkit/hamster.h"
#include "game/toolkit/keyboard_input.h"
#include "game/toolkit/letter_tiles.h"
#include "game/toolkit/menu_choice.h"
#include "game/toolkit/read_font.h"
#include "platform/dos/dos.h"
#include "platform/dos/text_console.h"
#include "platform/graph/graph.h"
#include "platform/graph/picture_kit.h"
#include "platform/machine/headless_machine.h"

namespace game::testing {

// A headless machine that can look at the screen while the program waits for
// input, e.g. while a menu is up.
class WatchedMachine : public platform::HeadlessMachine {
 public:
  // Runs once, the next time the program waits for input.
  std::function<void()> onNextWait;
  // Runs at every tone change, before it is logged.
  std::function<void(const platform::ToneChange&)> onTone;

 protected:
  void waitingForInput() override;
  void emitTone(platform::ToneChange change) override;
};

// The pixels of the 8x8 text at (x, y) of a 640-pixel-wide `screen` that
// differ from `text` in `ink` on `paper`: 0 when the text is there.
int TextMismatches(const std::vector<uint8_t>& screen, int x, int y, std::string_view text,
                   uint8_t ink, uint8_t paper);

// The game's kits on a headless machine in the 640x350 mode, with the window,
// text and menu units over them; files are read from `directory`. The mouse
// driver is not reset: call hams.Reset() for a game with a mouse.
struct GuiRig {
  explicit GuiRig(const std::filesystem::path& directory = std::filesystem::temp_directory_path());

  uint8_t pixel(int x, int y) { return machine.video().page(0)[static_cast<size_t>(y * 640 + x)]; }
  std::vector<uint8_t> screen() {
    const auto page = machine.video().page(0);
    return {page.begin(), page.end()};
  }
  // Every pixel of the screen in a pattern that no window draws.
  void paintPattern();
  static uint8_t pattern(int x, int y) { return static_cast<uint8_t>((x * 7 + y * 3 + 1) & 15); }

  WatchedMachine machine;
  platform::Dos dos;
  platform::Graph graph{machine};
  platform::PictureKit kit{machine, dos, graph};
  PascalRandom random{1234};
  Muzix muzix{machine, random};
  Weapon weapon{machine, random};
  HamsObj hams{machine};
  KeyboardInput keys{machine, muzix, hams};
  std::ostringstream consoleText;
  platform::TextConsole console{machine, consoleText};
  Obj3DGui gui{machine, graph, kit, muzix, weapon, keys, hams, console};
  ReadFont font{graph, keys, hams};
  LetterTiles tiles{gui, font};
  MenuChooser menus{gui};
};

// Pictures of a caption window, a plain window and a menu, as PNG files in
// `directory`. Returns false when a file could not be written.
bool WriteGuiGallery(const std::filesystem::path& directory);

}  // namespace game::testing
