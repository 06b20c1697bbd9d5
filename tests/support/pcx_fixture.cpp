#include "tests/support/pcx_fixture.h"

#include <fstream>
#include <stdexcept>
#include <vector>

namespace testsupport {

platform::PcxImage PictureOf(int width, int height, const std::function<uint8_t(int, int)>& colour,
                             int colours) {
  platform::PcxImage image;
  image.width = width;
  image.height = height;
  image.colours = colours;
  image.pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.pixels.push_back(colour(x, y));
  }
  return image;
}

bool WritePcx(const std::filesystem::path& file, const platform::PcxImage& image) {
  const std::vector<uint8_t> bytes = platform::encodePcx(image);
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

void WritePicture(const std::filesystem::path& file, int width, int height,
                  const std::function<uint8_t(int, int)>& colour) {
  if (!WritePcx(file, PictureOf(width, height, colour))) {
    throw std::runtime_error("cannot write " + file.string());
  }
}

}  // namespace testsupport
