// contact_sheet GAME_DIR OUTPUT.png
//
// Lays every picture of the game directory (*.ZIM, any case) on one PNG, each
// scaled up as the monitor shows it at 4:3 and labelled with its file name and
// size. Pictures of up to 16 colours belong to the 640x350 mode, whose pixels
// are 1.37 times taller than wide; 256-colour ones to the 320x200 mode, 1.2.

#include "tools/common/build_files.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/codecs/pcx.h"
#include "platform/fonts/fonts.h"
#include "platform/machine/frame.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMargin = 16;
constexpr int kLabelGap = 6;
constexpr int kLabelScale = 2;
constexpr int kGlyphSide = 8;
constexpr int kLabelHeight = kGlyphSide * kLabelScale;
constexpr int kSheetWidth = 1400;
constexpr uint32_t kBackground = 0x2A2A34;
constexpr uint32_t kFrameColour = 0x6A6A78;
constexpr uint32_t kLabelColour = 0xE8E8E8;

// How many sheet pixels one picture pixel covers, across and down: both
// modes fill the same 4:3 screen, 1280x960 on the sheet.
struct Scale {
  int across;
  double down;
};
Scale scaleFor(const platform::PcxImage& image) {
  return image.colours > 16 ? Scale{4, 4.0 * 1.2} : Scale{2, 2.0 * 1.37};
}

struct Entry {
  std::string name;
  platform::PcxImage image;
  int width() const { return image.width * scaleFor(image).across; }
  int pictureHeight() const {
    return static_cast<int>(std::lround(image.height * scaleFor(image).down));
  }
  std::string label() const {
    return name + "  " + std::to_string(image.width) + "x" + std::to_string(image.height);
  }
  int labelWidth() const { return static_cast<int>(label().size()) * kGlyphSide * kLabelScale; }
  int cellWidth() const { return std::max(width(), labelWidth()); }
  int cellHeight() const { return pictureHeight() + kLabelGap + kLabelHeight; }
};

bool isPicture(const fs::path& path) {
  std::string extension = path.extension().string();
  std::ranges::transform(extension, extension.begin(),
                         [](unsigned char c) { return std::tolower(c); });
  return extension == ".zim";
}

std::vector<Entry> readPictures(const fs::path& folder, bool& ok) {
  std::vector<Entry> entries;
  for (const auto& file : fs::directory_iterator(folder)) {
    if (!file.is_regular_file() || !isPicture(file.path())) continue;
    const std::string contents = buildtool::readFile(file.path()).value_or("");
    const std::vector<uint8_t> bytes(contents.begin(), contents.end());
    auto picture = platform::decodePcx(bytes);
    if (!picture) {
      std::cerr << file.path().string() << ": " << platform::describe(picture.error()) << "\n";
      ok = false;
      continue;
    }
    entries.push_back({file.path().filename().string(), std::move(*picture)});
  }
  std::ranges::sort(entries, {}, &Entry::name);
  return entries;
}

void fillRect(platform::Frame& sheet, int left, int top, int width, int height, uint32_t colour) {
  for (int y = std::max(top, 0); y < std::min(top + height, sheet.height); ++y) {
    for (int x = std::max(left, 0); x < std::min(left + width, sheet.width); ++x)
      sheet.pixels[static_cast<size_t>(y * sheet.width + x)] = colour;
  }
}

uint32_t rgb(const platform::RgbTriple& c) {
  return static_cast<uint32_t>(c[0]) << 16 | static_cast<uint32_t>(c[1]) << 8 | c[2];
}

void drawPicture(platform::Frame& sheet, const Entry& entry, int left, int top) {
  const auto& image = entry.image;
  const Scale scale = scaleFor(image);
  fillRect(sheet, left - 1, top - 1, entry.width() + 2, entry.pictureHeight() + 2, kFrameColour);
  for (int y = 0; y < entry.pictureHeight(); ++y) {
    const int sourceY = std::min(static_cast<int>(y / scale.down), image.height - 1);
    for (int x = 0; x < entry.width(); ++x) {
      const uint8_t index =
          image.pixels[static_cast<size_t>(sourceY * image.width + x / scale.across)];
      sheet.pixels[static_cast<size_t>((top + y) * sheet.width + left + x)] =
          rgb(image.palette[index]);
    }
  }
}

void drawText(platform::Frame& sheet, const std::string& text, int left, int top) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto& glyph = platform::kFont8x8[static_cast<unsigned char>(text[i])];
    const int glyphLeft = left + static_cast<int>(i) * kGlyphSide * kLabelScale;
    for (int row = 0; row < kGlyphSide; ++row) {
      for (int column = 0; column < kGlyphSide; ++column) {
        if (glyph[static_cast<size_t>(row)] & (0x80 >> column))
          fillRect(sheet, glyphLeft + column * kLabelScale, top + row * kLabelScale, kLabelScale,
                   kLabelScale, kLabelColour);
      }
    }
  }
}

struct Placement {
  int left;
  int top;
};

// Rows of pictures, left to right, a new row when the next would pass the
// sheet's width; the sheet is as tall as its rows.
std::vector<Placement> layOut(const std::vector<Entry>& entries, int sheetWidth, int& height) {
  std::vector<Placement> placements;
  int x = kMargin, y = kMargin, rowHeight = 0;
  for (const Entry& entry : entries) {
    if (x > kMargin && x + entry.cellWidth() + kMargin > sheetWidth) {
      x = kMargin;
      y += rowHeight + kMargin * 2;
      rowHeight = 0;
    }
    placements.push_back({x, y});
    x += entry.cellWidth() + kMargin * 2;
    rowHeight = std::max(rowHeight, entry.cellHeight());
  }
  height = y + rowHeight + kMargin;
  return placements;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: contact_sheet GAME_DIR OUTPUT.png\n";
    return 2;
  }
  bool ok = true;
  const std::vector<Entry> entries = readPictures(argv[1], ok);
  if (entries.empty()) {
    std::cerr << argv[1] << ": no pictures\n";
    return 1;
  }
  int sheetWidth = kSheetWidth;
  for (const Entry& entry : entries)
    sheetWidth = std::max(sheetWidth, entry.cellWidth() + 2 * kMargin);
  int sheetHeight = 0;
  const std::vector<Placement> placements = layOut(entries, sheetWidth, sheetHeight);

  platform::Frame sheet{
      sheetWidth, sheetHeight,
      std::vector<uint32_t>(static_cast<size_t>(sheetWidth * sheetHeight), kBackground)};
  for (size_t i = 0; i < entries.size(); ++i) {
    drawPicture(sheet, entries[i], placements[i].left, placements[i].top);
    drawText(sheet, entries[i].label(), placements[i].left,
             placements[i].top + entries[i].pictureHeight() + kLabelGap);
  }
  if (!platform::writePng(sheet, argv[2])) {
    std::cerr << argv[2] << ": cannot be written\n";
    return 1;
  }
  return ok ? 0 : 1;
}
