#include "tests/game/toolkit/picture_rig.h"

namespace game::test {

PictureRig::PictureRig(const std::filesystem::path& directory) : GuiRig(directory) {}

void PictureRig::useVgaMode() {
  int driver = platform::bgi::VGA, mode = platform::bgi::VGAHi;
  graph.InitGraph(driver, mode, "");
  kit.gxSetDisplay(platform::gxVGA_12);
}

void PictureRig::paintWholePage() {
  auto page = machine.video().page(0);
  const int width = machine.video().width();
  for (size_t i = 0; i < page.size(); ++i) {
    page[i] = pattern(static_cast<int>(i) % width, static_cast<int>(i) / width);
  }
  machine.video().touch();
}

}  // namespace game::test
