#include "platform/graph/graph.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>
#include <utility>

#include "platform/fonts/fonts.h"
#include "platform/machine/machine.h"

namespace platform {

namespace {

struct ErrorText {
  int code;
  const char* text;
};

constexpr ErrorText kErrorTexts[] = {
    {bgi::grOk, "No error"},
    {bgi::grNoInitGraph, "(BGI) graphics not installed"},
    {bgi::grNotDetected, "Graphics hardware not detected"},
    {bgi::grFileNotFound, "Device driver file not found"},
    {bgi::grInvalidDriver, "Invalid device driver file"},
    {bgi::grNoLoadMem, "Not enough memory to load driver"},
    {bgi::grNoScanMem, "Out of memory in scan fill"},
    {bgi::grNoFloodMem, "Out of memory in flood fill"},
    {bgi::grFontNotFound, "Font file not found"},
    {bgi::grNoFontMem, "Not enough memory to load font"},
    {bgi::grInvalidMode, "Invalid graphics mode for selected driver"},
    {bgi::grError, "Graphics error"},
    {bgi::grIOerror, "Graphics I/O error"},
    {bgi::grInvalidFont, "Invalid font file"},
    {bgi::grInvalidFontNum, "Invalid font number"},
    {bgi::grInvalidDeviceNum, "Invalid device number"},
    {bgi::grInvalidVersion, "Invalid version number"},
};

// The modes of the built-in EGA/VGA driver that the machine has.
struct DriverMode {
  int driver;
  int mode;
  VideoMode video;
};

constexpr DriverMode kDriverModes[] = {
    {bgi::EGA, bgi::EGAHi, VideoMode::Ega640x350},
    {bgi::EGA64, bgi::EGA64Hi, VideoMode::Ega640x350},
    {bgi::VGA, bgi::VGAMed, VideoMode::Ega640x350},
    {bgi::VGA, bgi::VGAHi, VideoMode::Vga640x480},
};

// The stroked fonts linked into the program, and the fault that refuses each.
struct LinkedFont {
  std::string_view name;
  int number;
  bool Faults::*refused;
};

constexpr LinkedFont kLinkedFonts[] = {
    {"Triplex", bgi::TriplexFont, &Faults::triplexFontRefused},
    {"Small", bgi::SmallFont, &Faults::smallFontRefused},
};

// Line style patterns, one bit per pixel along the line, most significant first.
constexpr uint16_t kLinePatterns[] = {0xFFFF, 0xCCCC, 0xFC78, 0xF8F8};

constexpr int kGlyphSide = 8;
constexpr int kMaxCharSize = 10;
constexpr uint8_t kColourMask = 0x0F;  // four planes
constexpr unsigned kImageHeaderBytes = 6;
constexpr unsigned kImagePlanes = 4;
constexpr unsigned kMaxImageBytes = 0xFFFF;

const DriverMode* findMode(int driver, int mode) {
  const auto* found =
      std::find_if(std::begin(kDriverModes), std::end(kDriverModes),
                   [&](const DriverMode& m) { return m.driver == driver && m.mode == mode; });
  return found == std::end(kDriverModes) ? nullptr : found;
}

bool isBuiltInDriver(int driver) {
  return std::any_of(std::begin(kDriverModes), std::end(kDriverModes),
                     [&](const DriverMode& m) { return m.driver == driver; });
}

bool isSixteenColourGraphics(VideoMode mode) {
  return mode == VideoMode::Ega640x350 || mode == VideoMode::Vga640x480;
}

// The offset of text from its reference point for a justification of 0, 1
// or 2: none, half the extent (rounded down), or the whole extent.
int justificationShift(int extent, int steps) {
  return extent * steps / 2;
}

}  // namespace

Graph::Graph(Machine& machine) : machine_(machine) {
  resetSettings();
}

int Graph::RegisterBGIdriver() {
  if (!machine_.faults().driverRegistrationRefused) return 0;
  fail(bgi::grInvalidDriver);
  return bgi::grInvalidDriver;
}

int Graph::RegisterBGIfont(std::string_view name) {
  const auto* font = std::find_if(std::begin(kLinkedFonts), std::end(kLinkedFonts),
                                  [&](const LinkedFont& f) { return f.name == name; });
  int error = bgi::grOk;
  if (font == std::end(kLinkedFonts)) {
    error = bgi::grFontNotFound;
  } else if (machine_.faults().*(font->refused)) {
    error = bgi::grInvalidFont;
  }
  if (error == bgi::grOk) return font->number;
  fail(error);
  return error;
}

void Graph::DetectGraph(int& driver, int& mode) {
  if (machine_.faults().noEgaOrVga) {
    driver = bgi::grNotDetected;
    mode = 0;
    fail(bgi::grNotDetected);
    return;
  }
  driver = bgi::VGA;
  mode = bgi::VGAHi;
}

void Graph::InitGraph(int& driver, int& mode, std::string_view path) {
  (void)path;
  if (driver == bgi::Detect) DetectGraph(driver, mode);
  const DriverMode* found = findMode(driver, mode);
  int error = bgi::grOk;
  if (machine_.faults().noEgaOrVga || !isBuiltInDriver(driver)) {
    error = bgi::grNotDetected;
  } else if (machine_.faults().initGraphFails) {
    error = bgi::grFileNotFound;
  } else if (!found) {
    error = bgi::grInvalidMode;
  }
  if (error != bgi::grOk) {
    fail(error);
    driver = error;
    return;
  }
  driver_ = driver;
  mode_ = mode;
  videoMode_ = found->video;
  open_ = true;
  result_ = bgi::grOk;
  machine_.video().setMode(videoMode_);
  resetSettings();
}

void Graph::CloseGraph() {
  if (!open_) return;
  open_ = false;
  machine_.video().setMode(VideoMode::Text80x25);
}

int Graph::GraphResult() {
  return std::exchange(result_, bgi::grOk);
}

std::string Graph::GraphErrorMsg(int code) {
  for (const ErrorText& entry : kErrorTexts) {
    if (entry.code == code) return entry.text;
  }
  return "Graphics error (" + std::to_string(code) + ")";
}

void Graph::RestoreCrtMode() {
  if (open_) machine_.video().setMode(VideoMode::Text80x25);
}

void Graph::SetGraphMode(int mode) {
  if (!open_) return fail(bgi::grNoInitGraph);
  const DriverMode* found = findMode(driver_, mode);
  if (!found) return fail(bgi::grInvalidMode);
  mode_ = mode;
  videoMode_ = found->video;
  machine_.video().setMode(videoMode_);
  resetSettings();
}

int Graph::GetMaxX() const {
  return geometryOf(videoMode_).width - 1;
}
int Graph::GetMaxY() const {
  return geometryOf(videoMode_).height - 1;
}

void Graph::resetSettings() {
  viewport_ = {0, 0, GetMaxX(), GetMaxY(), bgi::ClipOn};
  colour_ = kColourMask;
  linePattern_ = kLinePatterns[bgi::SolidLn];
  writeMode_ = bgi::CopyPut;
  fillPattern_ = bgi::SolidFill;
  fillColour_ = kColourMask;
  text_ = {};
  x_ = y_ = 0;
  activePage_ = 0;
}

void Graph::SetViewPort(int x1, int y1, int x2, int y2, bool clip) {
  if (x1 < 0 || y1 < 0 || x1 > x2 || y1 > y2 || x2 > GetMaxX() || y2 > GetMaxY()) {
    return fail(bgi::grError);
  }
  viewport_ = {x1, y1, x2, y2, clip};
  x_ = y_ = 0;
}

void Graph::SetColor(int colour) {
  colour_ = colour & kColourMask;
}

void Graph::SetLineStyle(int style, uint16_t pattern, int thickness) {
  (void)thickness;  // every line of the game is of normal width
  if (style == bgi::UserBitLn) {
    linePattern_ = pattern;
  } else if (style >= 0 && style < static_cast<int>(std::size(kLinePatterns))) {
    linePattern_ = kLinePatterns[style];
  } else {
    fail(bgi::grError);
  }
}

void Graph::SetWriteMode(int mode) {
  if (mode == bgi::CopyPut || mode == bgi::XORPut) writeMode_ = mode;
}

void Graph::SetFillStyle(int pattern, int colour) {
  if (pattern != bgi::EmptyFill && pattern != bgi::SolidFill) return fail(bgi::grError);
  fillPattern_ = pattern;
  fillColour_ = colour & kColourMask;
}

void Graph::SetTextStyle(int font, int direction, int charSize) {
  // Every text of the game is horizontal in the bitmap font.
  if (font != bgi::DefaultFont || direction != bgi::HorizDir || charSize < 0 ||
      charSize > kMaxCharSize) {
    return fail(bgi::grError);
  }
  text_.font = font;
  text_.direction = direction;
  text_.charsize = charSize;
}

void Graph::SetTextJustify(int horiz, int vert) {
  if (horiz < 0 || horiz > 2 || vert < 0 || vert > 2) return fail(bgi::grError);
  text_.horiz = horiz;
  text_.vert = vert;
}

void Graph::MoveTo(int x, int y) {
  x_ = x;
  y_ = y;
}

void Graph::SetActivePage(int page) {
  if (page < 0 || page >= geometryOf(videoMode_).pages) return fail(bgi::grError);
  activePage_ = page;
}

void Graph::SetVisualPage(int page) {
  if (page < 0 || page >= geometryOf(videoMode_).pages) return fail(bgi::grError);
  if (open_) machine_.video().setVisualPage(page);
}

Surface Graph::page(int index) const {
  VideoMemory& video = machine_.video();
  if (!isSixteenColourGraphics(video.mode()) || index < 0 || index >= video.pageCount()) return {};
  return {video.page(index), video.width(), video.height()};
}

Surface Graph::target() const {
  return open_ ? page(activePage_) : Surface{};
}

void Graph::plot(const Surface& surface, int x, int y, uint8_t colour, int writeMode) const {
  x += viewport_.x1;
  y += viewport_.y1;
  if (viewport_.clip &&
      (x < viewport_.x1 || x > viewport_.x2 || y < viewport_.y1 || y > viewport_.y2)) {
    return;
  }
  if (!surface.contains(x, y)) return;
  uint8_t& pixel = surface.at(x, y);
  pixel = writeMode == bgi::XORPut ? static_cast<uint8_t>(pixel ^ colour) : colour;
}

void Graph::PutPixel(int x, int y, int colour) {
  const Surface surface = target();
  if (surface.empty()) return;
  plot(surface, x, y, static_cast<uint8_t>(colour & kColourMask), bgi::CopyPut);
  machine_.video().touch();
}

int Graph::GetPixel(int x, int y) const {
  const Surface surface = target();
  x += viewport_.x1;
  y += viewport_.y1;
  return surface.contains(x, y) ? surface.at(x, y) : 0;
}

void Graph::drawLine(const Surface& surface, int x1, int y1, int x2, int y2) const {
  if (x1 == x2 || y1 == y2) {
    drawStraightLine(surface, x1, y1, x2, y2);
    return;
  }
  const int dx = std::abs(x2 - x1);
  const int dy = -std::abs(y2 - y1);
  const int stepX = x1 < x2 ? 1 : -1;
  const int stepY = y1 < y2 ? 1 : -1;
  int error = dx + dy;
  const auto colour = static_cast<uint8_t>(colour_);
  for (unsigned along = 0;; ++along) {
    if (linePattern_ & (0x8000u >> (along % 16))) plot(surface, x1, y1, colour, writeMode_);
    if (x1 == x2 && y1 == y2) break;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x1 += stepX;
    }
    if (twice <= dx) {
      error += dx;
      y1 += stepY;
    }
  }
}

void Graph::drawStraightLine(const Surface& surface, int x1, int y1, int x2, int y2) const {
  // Along a row or a column: the steps i = 0, 1, ... of the line from its
  // first point, the pattern counted from it; the clipping is worked out for
  // the whole line, in screen coordinates.
  const bool alongRow = y1 == y2;
  const int start = alongRow ? x1 + viewport_.x1 : y1 + viewport_.y1;
  const int end = alongRow ? x2 + viewport_.x1 : y2 + viewport_.y1;
  const int fixed = alongRow ? y1 + viewport_.y1 : x1 + viewport_.x1;
  int low = 0, high = (alongRow ? surface.width : surface.height) - 1;
  int fixedLow = 0, fixedHigh = (alongRow ? surface.height : surface.width) - 1;
  if (viewport_.clip) {
    low = std::max(low, alongRow ? viewport_.x1 : viewport_.y1);
    high = std::min(high, alongRow ? viewport_.x2 : viewport_.y2);
    fixedLow = std::max(fixedLow, alongRow ? viewport_.y1 : viewport_.x1);
    fixedHigh = std::min(fixedHigh, alongRow ? viewport_.y2 : viewport_.x2);
  }
  if (fixed < fixedLow || fixed > fixedHigh) return;
  const int step = start <= end ? 1 : -1;
  const int last = std::abs(end - start);
  const int firstShown = std::max(0, step > 0 ? low - start : start - high);
  const int lastShown = std::min(last, step > 0 ? high - start : start - low);
  if (firstShown > lastShown) return;
  const auto colour = static_cast<uint8_t>(colour_);
  const int at = start + step * firstShown;
  uint8_t* pixel = alongRow ? &surface.at(at, fixed) : &surface.at(fixed, at);
  const std::ptrdiff_t stride = step * (alongRow ? 1 : surface.width);
  if (alongRow && linePattern_ == 0xFFFF && writeMode_ != bgi::XORPut) {
    std::fill_n(step > 0 ? pixel : pixel - (lastShown - firstShown), lastShown - firstShown + 1,
                colour);
    return;
  }
  for (int i = firstShown; i <= lastShown; ++i, pixel += stride) {
    if (!(linePattern_ & (0x8000u >> (i % 16)))) continue;
    *pixel = writeMode_ == bgi::XORPut ? static_cast<uint8_t>(*pixel ^ colour) : colour;
  }
}

void Graph::Line(int x1, int y1, int x2, int y2) {
  const Surface surface = target();
  if (surface.empty()) return;
  drawLine(surface, x1, y1, x2, y2);
  machine_.video().touch();
}

void Graph::Rectangle(int x1, int y1, int x2, int y2) {
  const Surface surface = target();
  if (surface.empty()) return;
  const auto [left, right] = std::minmax(x1, x2);
  const auto [top, bottom] = std::minmax(y1, y2);
  // Each pixel of the outline once, so that an exclusive-or outline keeps
  // its corners.
  drawLine(surface, left, top, right, top);
  if (bottom > top) drawLine(surface, left, bottom, right, bottom);
  if (bottom - top > 1) {
    drawLine(surface, left, top + 1, left, bottom - 1);
    if (right > left) drawLine(surface, right, top + 1, right, bottom - 1);
  }
  machine_.video().touch();
}

void Graph::Bar(int x1, int y1, int x2, int y2) {
  const Surface surface = target();
  if (surface.empty()) return;
  const auto [left, right] = std::minmax(x1, x2);
  const auto [top, bottom] = std::minmax(y1, y2);
  const auto colour = static_cast<uint8_t>(fillPattern_ == bgi::EmptyFill ? 0 : fillColour_);
  // The bar in screen coordinates, clipped to the screen and, while clipping
  // is on, to the viewport; then filled row by row.
  int fromX = std::max(left + viewport_.x1, 0),
      toX = std::min(right + viewport_.x1, surface.width - 1);
  int fromY = std::max(top + viewport_.y1, 0),
      toY = std::min(bottom + viewport_.y1, surface.height - 1);
  if (viewport_.clip) {
    fromX = std::max(fromX, viewport_.x1);
    toX = std::min(toX, viewport_.x2);
    fromY = std::max(fromY, viewport_.y1);
    toY = std::min(toY, viewport_.y2);
  }
  for (int y = fromY; y <= toY && fromX <= toX; ++y) {
    std::fill_n(&surface.at(fromX, y), toX - fromX + 1, colour);
  }
  machine_.video().touch();
}

int Graph::scale() const {
  return std::max(text_.charsize, 1);
}

int Graph::TextWidth(std::string_view text) const {
  return static_cast<int>(text.size()) * kGlyphSide * scale();
}

int Graph::TextHeight(std::string_view text) const {
  (void)text;
  return kGlyphSide * scale();
}

void Graph::drawText(int x, int y, std::string_view text) {
  const Surface surface = target();
  if (surface.empty()) return;
  const int s = scale();
  if (machine_.observed()) {
    machine_.report({.kind = Observation::Kind::Text,
                     .x = viewport_.x1 + x,
                     .y = viewport_.y1 + y,
                     .colour = colour_,
                     .size = s,
                     .horizontal = text_.horiz,
                     .vertical = text_.vert,
                     .text = std::string(text)});
  }
  const int left = x - justificationShift(TextWidth(text), text_.horiz);
  // Vertical justification counts from the bottom (0) to the top (2).
  const int top = y - justificationShift(TextHeight(text), bgi::TopText - text_.vert);
  const auto colour = static_cast<uint8_t>(colour_);
  for (size_t i = 0; i < text.size(); ++i) {
    const Glyph8x8& glyph = kFont8x8[static_cast<uint8_t>(text[i])];
    const int cellLeft = left + static_cast<int>(i) * kGlyphSide * s;
    for (int row = 0; row < kGlyphSide * s; ++row) {
      const uint8_t bits = glyph[static_cast<size_t>(row / s)];
      if (bits == 0) continue;
      for (int column = 0; column < kGlyphSide * s; ++column) {
        if (bits & (0x80 >> (column / s))) {
          plot(surface, cellLeft + column, top + row, colour, bgi::CopyPut);
        }
      }
    }
  }
  machine_.video().touch();
}

void Graph::OutText(std::string_view text) {
  drawText(x_, y_, text);
  if (text_.horiz == bgi::LeftText) x_ += TextWidth(text);
}

void Graph::OutTextXY(int x, int y, std::string_view text) {
  drawText(x, y, text);
}

unsigned Graph::ImageSize(int x1, int y1, int x2, int y2) {
  const auto width = static_cast<unsigned>(std::abs(x2 - x1)) + 1;
  const auto height = static_cast<unsigned>(std::abs(y2 - y1)) + 1;
  const uint64_t bytes = kImageHeaderBytes + uint64_t{kImagePlanes} * ((width + 7) / 8) * height;
  if (bytes > kMaxImageBytes) {
    fail(bgi::grError);
    return 0;
  }
  return static_cast<unsigned>(bytes);
}

}  // namespace platform
