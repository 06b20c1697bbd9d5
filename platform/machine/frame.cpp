#include "platform/machine/frame.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <utility>

#include "platform/fonts/fonts.h"

namespace platform {

namespace {

// The driver's arrow: 'X' black outline, '.' white fill, 11x16, hot spot at
// the tip.
constexpr int kCursorHeight = 16;
constexpr std::array<const char*, kCursorHeight> kArrow = {
    "X          ", "XX         ", "X.X        ", "X..X       ", "X...X      ", "X....X     ",
    "X.....X    ", "X......X   ", "X.......X  ", "X........X ", "X.....XXXXX", "X..X..X    ",
    "X.X X..X   ", "XX  X..X   ", "X    X..X  ", "     XXX   "};

// The colours of the page's pixel values, and the bits of a value that count.
struct PageColours {
  std::array<uint32_t, 256> rgb{};
  uint8_t mask = 0x0F;
  bool operator==(const PageColours&) const = default;
};

PageColours pageColours(const VideoMemory& video) {
  PageColours colours;
  if (video.geometry().colours256) {
    for (size_t i = 0; i < 256; ++i) colours.rgb[i] = dacToRgb(video.dac()[i]);
    colours.mask = 0xFF;
  } else {
    for (size_t i = 0; i < 16; ++i) colours.rgb[i] = egaColourToRgb(video.attributePalette()[i]);
  }
  return colours;
}

void drawPageRows(const VideoMemory& video, const PageColours& colours, int first, int end,
                  Frame& out) {
  const auto page = video.page(video.visualPage());
  const size_t w = static_cast<size_t>(out.width);
  for (size_t i = static_cast<size_t>(first) * w; i < static_cast<size_t>(end) * w; ++i) {
    out.pixels[i] = colours.rgb[page[i] & colours.mask];
  }
}

void drawPages(const VideoMemory& video, Frame& out) {
  drawPageRows(video, pageColours(video), 0, out.height, out);
}

bool cursorDrawn(const VideoMemory& video, const MouseState& mouse) {
  return mouse.present && mouse.cursorShown() && !video.geometry().colours256;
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
  if (cursorDrawn(video, mouse)) drawMouseCursor(mouse, out);
}

struct FrameComposer::Shown {
  VideoMode mode;
  PageColours colours;
  std::optional<std::pair<int, int>> cursor;
  std::vector<uint8_t> page;
};

FrameComposer::FrameComposer() = default;
FrameComposer::~FrameComposer() = default;

const Frame& FrameComposer::compose(const VideoMemory& video, const MouseState& mouse,
                                    uint64_t micros) {
  const auto page = video.page(video.visualPage());
  PageColours colours = pageColours(video);
  std::optional<std::pair<int, int>> cursor;
  if (cursorDrawn(video, mouse)) cursor.emplace(mouse.x(), mouse.y());
  const bool whole = !shown_ || video.mode() == VideoMode::Text80x25 ||
                     video.mode() != shown_->mode || colours != shown_->colours ||
                     page.size() != shown_->page.size();
  if (whole) {
    composeFrame(video, mouse, micros, frame_);
    shown_ =
        std::make_unique<Shown>(Shown{video.mode(), colours, cursor, {page.begin(), page.end()}});
    changed_.assign(static_cast<size_t>(frame_.height), true);
    return frame_;
  }
  changed_.assign(static_cast<size_t>(frame_.height), false);
  const size_t w = static_cast<size_t>(frame_.width);
  for (size_t row = 0; row < changed_.size(); ++row) {
    const size_t at = row * w;
    if (std::equal(&page[at], &page[at] + w, &shown_->page[at])) continue;
    std::copy_n(&page[at], w, &shown_->page[at]);
    changed_[row] = true;
  }
  // Where the cursor was and where it is now, it is drawn anew over the page.
  if (cursor != shown_->cursor) {
    for (const auto& place : {shown_->cursor, cursor}) {
      if (!place) continue;
      const int end = std::min(place->second + kCursorHeight, frame_.height);
      for (int row = std::max(0, place->second); row < end; ++row)
        changed_[static_cast<size_t>(row)] = true;
    }
    shown_->cursor = cursor;
  }
  for (int row = 0; row < frame_.height; ++row) {
    if (changed_[static_cast<size_t>(row)]) drawPageRows(video, colours, row, row + 1, frame_);
  }
  if (cursor) drawMouseCursor(mouse, frame_);
  return frame_;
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
