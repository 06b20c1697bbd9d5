#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

#include "game/shell/game.h"
#include "game/state/random.h"
#include "platform/machine/headless_machine.h"
#include "tests/support/scripted_random.h"
#include "tests/support/test_directory.h"

namespace game::test {

// The pixels of the 8x8 text at (x, y) of a 640-pixel-wide `screen` that
// differ from `text` in `ink` on `paper`: 0 when the text is there.
int TextMismatches(const std::vector<uint8_t>& screen, int x, int y, std::string_view text,
                   uint8_t ink, uint8_t paper);

// The game on a headless machine in the 640x350 mode, its files read from
// `directory` (a new folder of the test's own when none is given), with its
// kits and toolkit at hand. The mouse driver is not reset: call hams.Reset()
// for a game with a mouse.
struct GuiRig {
  explicit GuiRig(std::optional<std::filesystem::path> directory = std::nullopt);

  uint8_t pixel(int x, int y) { return machine.video().page(0)[static_cast<size_t>(y * 640 + x)]; }
  std::vector<uint8_t> screen() {
    const auto page = machine.video().page(0);
    return {page.begin(), page.end()};
  }
  // Every pixel of the screen in a pattern that no window draws.
  void paintPattern();
  static uint8_t pattern(int x, int y) { return static_cast<uint8_t>((x * 7 + y * 3 + 1) & 15); }

  testsupport::TestDirectory scratch;
  platform::HeadlessMachine machine;
  PascalRandom random{1234};
  testsupport::ForwardingRandom draws{random};  // the game's R(n): `random` unless redirected
  std::ostringstream consoleText;
  Game game;

  platform::Dos& dos = game.dos;
  platform::Graph& graph = game.graph;
  platform::PictureKit& kit = game.kit;
  Muzix& muzix = game.muzix;
  Weapon& weapon = game.weapon;
  HamsObj& hams = game.hams;
  KeyboardInput& keys = game.keys;
  platform::TextConsole& console = game.console;
  Obj3DGui& gui = game.gui;
  ReadFont& font = game.font;
  LetterTiles& tiles = game.tiles;
  MenuChooser& menus = game.menus;
  RecordMessages& messages = game.messages;
  NamePage& namePage = game.namePage;
};

// Pictures of a caption window, a plain window and a menu, as PNG files in
// `directory`. Returns false when a file could not be written.
bool WriteGuiGallery(const std::filesystem::path& directory);

}  // namespace game::test
