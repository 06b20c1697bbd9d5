#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

#include "game/toolkit/bevels.h"
#include "platform/dos/dos.h"
#include "platform/graph/picture_kit.h"
#include "tests/game/toolkit/gui_test_rig.h"

namespace game::testing {

// The toolkit rig reading its pictures from `directory`, with helpers for
// the 640x480 mode.
struct PictureRig : GuiRig {
  explicit PictureRig(const std::filesystem::path& directory);

  // Reopens graphics in the 640x480 mode, the kit on its display type.
  void useVgaMode();
  // Every pixel of the first page, in whatever mode, in the rig's pattern.
  void paintWholePage();
};

// A 16-colour PCX picture of width x height whose pixel (x, y) is colour(x, y).
void WritePicture(const std::filesystem::path& file, int width, int height,
                  const std::function<uint8_t(int, int)>& colour);

}  // namespace game::testing
