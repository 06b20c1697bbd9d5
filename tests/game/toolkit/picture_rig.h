#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

#include "game/toolkit/bevels.h"
#include "platform/dos/dos.h"
#include "platform/graph/picture_kit.h"
#include "tests/game/toolkit/gui_test_rig.h"
#include "tests/support/pcx_fixture.h"

namespace game::test {

// The toolkit rig reading its pictures from `directory`, with helpers for
// the 640x480 mode.
struct PictureRig : GuiRig {
  explicit PictureRig(const std::filesystem::path& directory);

  // Reopens graphics in the 640x480 mode, the kit on its display type.
  void useVgaMode();
  // Every pixel of the first page, in whatever mode, in the rig's pattern.
  void paintWholePage();
};

using testsupport::WritePicture;

}  // namespace game::test
