#include "platform/machine/frame.h"

#include <png.h>

#include <array>
#include <cstdio>
#include <memory>

#include "platform/fonts/fonts.h"

namespace platform {

namespace {

// The driver's arrow: 'X' black outline, '.' white fill, 11x16, hot spot at
// the tip.
constexpr std::array<const char*, 16> kArrow = {
    "X          ", "XX         ", "X.X        ", "X..X       ", "X...X      ", "X....X     ",
    "X.....X    ", "X......X   ", "X.......X  ", "X........X ", "X.....XXXXX", "X..X..X    ",
    "X.X X..X   ", "XX  X..X   ", "X    X..X  ", "     XXX   "};

void drawPages(const VideoMemory& video, Frame& out) {
  const auto page = video.page(video.visualPage());
  std::array<uint32_t, 256> colours{};
  if (video.geometry().colours256) {
    for (size_t i = 0; i < 256; ++i) colours[i] = dacToRgb(video.dac()[i]);
  } else {
    for (size_t i = 0; i < 16; ++i) colours[i] = egaColourToRgb(video.attributePalette()[i]);
  }
  const uint8_t mask = video.geometry().colours256 ? 0xFF : 0x0F;
  for (size_t i = 0; i < page.size(); ++i) out.pixels[i] = colours[page[i] & mask];
}

void drawText(const VideoMemory& video, uint64_t micros, Frame& out) {
  const bool blinkOn = (micros / kCursorBlinkMicros) % 2 == 0;
  constexpr int kCellW = 8, kCellH = 16;
  for (int row = 0; row < VideoMemory::kTextRows; ++row) {
    for (int col = 0; col < VideoMemory::kTextColumns; ++col) {
      const TextCell cell =
          video.textCells()[static_cast<size_t>(row * VideoMemory::kTextColumns + col)];
      const uint32_t fg = egaColourToRgb(video.attributePalette()[cell.attribute & 0x0F]);
      const uint32_t bg = egaColourToRgb(video.attributePalette()[(cell.attribute >> 4) & 0x07]);
      const bool hidden = (cell.attribute & 0x80) && !blinkOn;
      const bool cursorHere = blinkOn && row == video.cursorRow && col == video.cursorColumn;
      const auto& glyph = kFont8x16[cell.character];
      for (int y = 0; y < kCellH; ++y) {
        uint8_t bits = hidden ? 0 : glyph[static_cast<size_t>(y)];
        if (cursorHere && y >= 14) bits = 0xFF;
        uint32_t* line =
            &out.pixels[static_cast<size_t>((row * kCellH + y) * out.width + col * kCellW)];
        for (int x = 0; x < kCellW; ++x) line[x] = (bits & (0x80 >> x)) ? fg : bg;
      }
    }
  }
}

void drawMouseCursor(const MouseState& mouse, Frame& out) {
  for (int y = 0; y < static_cast<int>(kArrow.size()); ++y) {
    for (int x = 0; kArrow[static_cast<size_t>(y)][x] != '\0'; ++x) {
      const char c = kArrow[static_cast<size_t>(y)][x];
      const int px = mouse.x() + x, py = mouse.y() + y;
      if (c == ' ' || px >= out.width || py >= out.height) continue;
      out.pixels[static_cast<size_t>(py * out.width + px)] = c == 'X' ? 0x000000 : 0xFFFFFF;
    }
  }
}

}  // namespace

void composeFrame(const VideoMemory& video, const MouseState& mouse, uint64_t micros, Frame& out) {
  out.width = video.width();
  out.height = video.height();
  out.pixels.resize(static_cast<size_t>(out.width * out.height));
  if (video.mode() == VideoMode::Text80x25) {
    drawText(video, micros, out);
    return;
  }
  drawPages(video, out);
  if (mouse.present && mouse.cursorShown() && !video.geometry().colours256)
    drawMouseCursor(mouse, out);
}

bool writePng(const Frame& frame, const std::filesystem::path& path) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  std::vector<uint8_t> row(static_cast<size_t>(frame.width) * 3);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(frame.width),
               static_cast<png_uint_32>(frame.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const uint32_t p = frame.at(x, y);
      row[static_cast<size_t>(3 * x)] = static_cast<uint8_t>(p >> 16);
      row[static_cast<size_t>(3 * x + 1)] = static_cast<uint8_t>(p >> 8);
      row[static_cast<size_t>(3 * x + 2)] = static_cast<uint8_t>(p);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace platform
