#pragma once

#include <cstdint>
#include <filesystem>

#include "game/state/game_state.h"
#include "game/toolkit/bevels.h"
#include "game/well/well_drawing.h"
#include "platform/codecs/pcx.h"
#include "platform/dos/dos.h"
#include "platform/graph/picture_kit.h"
#include "tests/game/toolkit/gui_test_rig.h"

namespace game::test {

// A stand-in for BLOCKS.ZIM: tile n (1..14) is a 12x12 square of colour n,
// framed on its right and bottom by a row and a column of TileEdgeColour that
// must never reach the screen.
inline constexpr uint8_t TileEdgeColour = 15;
platform::PcxImage BlocksFixture();
// Writes the stand-in as BLOCKS.ZIM into `directory`; false when that fails.
bool WriteBlocksFixture(const std::filesystem::path& directory);

// The well's drawing on the GUI rig, reading the files of `directory`.
struct WellRig {
  explicit WellRig(const std::filesystem::path& directory);

  uint8_t pixel(int x, int y) { return base.pixel(x, y); }
  // A pixel of cell (x, y)'s 12x12 interior, (dx, dy) from its top-left.
  uint8_t cellPixel(int x, int y, int dx = 0, int dy = 0) {
    return pixel(12 + 13 * x + dx, 12 + 13 * y + dy);
  }

  GuiRig base;
  platform::Dos& dos = base.dos;
  platform::PictureKit& kit = base.kit;
  Obj3DGui& gui = base.gui;
  GameState& s = base.game.state;
  WellDrawing& well = base.game.well;
};

// Pictures of the game window with wells of three widths, a level's obstacle
// picture and the piece previews, as PNG files in `directory`. The tiles come
// from BLOCKS.ZIM in `gameDirectory` when one is given, else from the stand-in.
// Returns false when a file could not be written or the tiles not loaded.
bool WriteWellGallery(const std::filesystem::path& directory,
                      const std::filesystem::path& gameDirectory = {});

}  // namespace game::test
