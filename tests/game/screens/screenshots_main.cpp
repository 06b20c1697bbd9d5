// screenshots GALLERY OUT: the screenshots of the metainfo, the gallery's
// pictures of the menu and of a game in play as a player sees them, in 4:3
// (menu.png and play.png in OUT).
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <utility>

#include "platform/host/picture_scaler.h"
#include "platform/machine/frame.h"

namespace {

std::optional<platform::Frame> ReadPng(const std::filesystem::path& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return std::nullopt;
  png.format = PNG_FORMAT_BGRA;  // one 0xAARRGGBB word a pixel, little-endian
  platform::Frame frame;
  frame.width = static_cast<int>(png.width);
  frame.height = static_cast<int>(png.height);
  frame.pixels.resize(static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height));
  if (!png_image_finish_read(&png, nullptr, frame.pixels.data(), 0, nullptr)) return std::nullopt;
  for (uint32_t& pixel : frame.pixels) pixel &= 0xFFFFFF;
  return frame;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: screenshots GALLERY OUT\n", stderr);
    return 2;
  }
  const std::filesystem::path gallery = argv[1], out = argv[2];
  std::filesystem::create_directories(out);
  for (const auto& [from, to] :
       {std::pair{"main_menu.png", "menu.png"}, {"row_banner.png", "play.png"}}) {
    const auto frame = ReadPng(gallery / from);
    if (!frame || !platform::writePng(platform::CorrectedTo4x3(*frame, platform::Filter::Nearest),
                                      out / to)) {
      std::fprintf(stderr, "screenshots: %s: cannot make %s\n", (gallery / from).c_str(), to);
      return 1;
    }
  }
  return 0;
}
