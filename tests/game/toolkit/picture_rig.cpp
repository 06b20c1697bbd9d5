#include "tests/game/toolkit/picture_rig.h"

#include <fstream>
#include <stdexcept>

#include "platform/codecs/pcx.h"

namespace game::testing {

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

void WritePicture(const std::filesystem::path& file, int width, int height,
                  const std::function<uint8_t(int, int)>& colour) {
  platform::PcxImage image;
  image.width = width;
  image.height = height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.pixels.push_back(colour(x, y));
  }
  const std::vector<uint8_t> bytes = platform::encodePcx(image);
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace game::testing
