#include "platform/graph/graphics_kit.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/codecs/flic.h"
#include "platform/codecs/pcx.h"
#include "platform/dos/dos.h"
#include "platform/machine/machine.h"

namespace platform {

namespace {

// The modes by their BIOS numbers, and the fault that takes each away.
struct KitMode {
  int number;
  VideoMode mode;
  bool Faults::*missingWhen;
};

constexpr KitMode kModes[] = {
    {3, VideoMode::Text80x25, nullptr},
    {16, VideoMode::Ega640x350, &Faults::noEgaOrVga},
    {18, VideoMode::Vga640x480, &Faults::noEgaOrVga},
    {19, VideoMode::Mcga320x200, &Faults::noMcga320x200},
    {20, VideoMode::ModeX320x200, &Faults::noModeX320x200},
};

const KitMode* modeNumbered(int number) {
  const auto found = std::ranges::find(kModes, number, &KitMode::number);
  return found == std::end(kModes) ? nullptr : found;
}

bool available(const KitMode& mode, Faults& faults) {
  return !mode.missingWhen || !(faults.*mode.missingWhen);
}

}  // namespace

GraphicsKit::GraphicsKit(Machine& machine, Dos& dos) : machine_(machine), dos_(dos) {
  fg_reset();
}

// --- Modes

int GraphicsKit::fg_testmode(int mode, int pages) const {
  const KitMode* kitMode = modeNumbered(mode);
  if (!kitMode || !available(*kitMode, machine_.faults())) return 0;
  return pages <= geometryOf(kitMode->mode).pages ? 1 : 0;
}

int GraphicsKit::fg_getmode() const {
  const VideoMode current = machine_.video().mode();
  return std::ranges::find(kModes, current, &KitMode::mode)->number;
}

void GraphicsKit::fg_setmode(int mode) {
  const KitMode* kitMode = modeNumbered(mode);
  if (!kitMode || !available(*kitMode, machine_.faults())) return;
  machine_.video().setMode(kitMode->mode);
  fg_reset();
}

int GraphicsKit::fg_getmaxx() const {
  return machine_.video().width() - 1;
}

int GraphicsKit::fg_getmaxy() const {
  return machine_.video().height() - 1;
}

void GraphicsKit::fg_setclip(int minx, int maxx, int miny, int maxy) {
  clip_ = {std::max(minx, 0), std::min(maxx, fg_getmaxx()), std::max(miny, 0),
           std::min(maxy, fg_getmaxy())};
}

void GraphicsKit::fg_reset() {
  fg_setclip(0, fg_getmaxx(), 0, fg_getmaxy());
  colour_ = 0;
}

// --- Palette

void GraphicsKit::fg_getdacs(int first, int count, std::span<Rgb6> table) const {
  const auto& dac = machine_.video().dac();
  for (int i = 0; i < count && static_cast<size_t>(i) < table.size(); ++i) {
    if (first + i >= 0 && first + i < 256) table[static_cast<size_t>(i)] = dac[first + i];
  }
}

void GraphicsKit::fg_setdacs(int first, int count, std::span<const Rgb6> table) {
  auto& dac = machine_.video().dac();
  for (int i = 0; i < count && static_cast<size_t>(i) < table.size(); ++i) {
    const Rgb6& c = table[static_cast<size_t>(i)];
    if (first + i >= 0 && first + i < 256)
      dac[first + i] = {static_cast<uint8_t>(c[0] & 0x3F), static_cast<uint8_t>(c[1] & 0x3F),
                        static_cast<uint8_t>(c[2] & 0x3F)};
  }
  machine_.video().touch();
}

void GraphicsKit::writeDac(const Palette256& palette, int colours) {
  fg_setdacs(0, colours, palette);
}

namespace {

// The picture in the file, or the kit's result for why there is none.
struct LoadedPicture {
  std::optional<PcxImage> image;
  int result = fgSUCCESS;
};

LoadedPicture loadPicture(const Dos& dos, std::string_view file) {
  const auto bytes = dos.readFile(file);
  if (!bytes) return {std::nullopt, fgFILE_NOT_FOUND};
  auto decoded = decodePcx(*bytes);
  if (!decoded) return {std::nullopt, fgBAD_FORMAT};
  return {std::move(decoded).value(), fgSUCCESS};
}

}  // namespace

int GraphicsKit::fg_pcxpal(std::string_view file, Palette256& table) {
  const LoadedPicture picture = loadPicture(dos_, file);
  if (!picture.image) return picture.result;
  const Palette256 colours = dacPalette(*picture.image);
  std::copy_n(colours.begin(), picture.image->colours, table.begin());
  return fgSUCCESS;
}

// --- Pictures and animations

int GraphicsKit::fg_showpcx(std::string_view file, int flags) {
  if (screen().empty()) return fgNO_GRAPHICS;
  const LoadedPicture picture = loadPicture(dos_, file);
  if (!picture.image) return picture.result;
  const PcxImage& image = *picture.image;
  if (!(flags & 1)) writeDac(dacPalette(image), image.colours);
  drawClipped(image.pixels, image.width, image.height, image.x0, image.y0);
  return fgSUCCESS;
}

int GraphicsKit::fg_showflic(std::string_view file, int count, int flags) {
  (void)flags;
  const Surface shown = screen();
  if (shown.empty()) return fgNO_GRAPHICS;
  const auto bytes = dos_.readFile(file);
  if (!bytes) return fgFILE_NOT_FOUND;
  auto opened = FlicReader::open(*bytes);
  if (!opened) return fgBAD_FORMAT;
  FlicReader& reader = *opened;

  // Frames are drawn over what the screen shows, in the colours it has, as a
  // player decoding straight onto the screen would.
  const int width = reader.width(), height = reader.height();
  FlicFrame canvas{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height),
                   machine_.video().dac(), false};
  for (int y = 0; y < std::min(height, shown.height); ++y) {
    std::memcpy(&canvas.pixels[static_cast<size_t>(y) * width], &shown.at(0, y),
                static_cast<size_t>(std::min(width, shown.width)));
  }

  uint64_t due = machine_.micros();
  for (int pass = 0; pass < count; ++pass) {
    if (pass > 0) reader.rewind();
    while (reader.nextFrame(canvas)) {
      if (canvas.paletteChanged) writeDac(canvas.palette, 256);
      drawClipped(canvas.pixels, width, height, 0, 0);
      due += reader.frameDelayMicros();
      machine_.waitUntil(due);
    }
    if (reader.error()) return fgDAMAGED;
  }
  return fgSUCCESS;
}

// --- Drawing

Surface GraphicsKit::screen() const {
  VideoMemory& video = machine_.video();
  if (video.mode() == VideoMode::Text80x25) return {};
  return {video.page(0), video.width(), video.height()};
}

void GraphicsKit::drawClipped(std::span<const uint8_t> pixels, int width, int height, int x,
                              int y) {
  const Surface target = screen();
  if (target.empty()) return;
  const int left = std::max(x, clip_.minx), right = std::min(x + width - 1, clip_.maxx);
  const int top = std::max(y, clip_.miny), bottom = std::min(y + height - 1, clip_.maxy);
  if (left > right) return;
  for (int row = top; row <= bottom; ++row) {
    const auto source = pixels.subspan(static_cast<size_t>(row - y) * width + (left - x),
                                       static_cast<size_t>(right - left + 1));
    std::ranges::copy(source, &target.at(left, row));
  }
  machine_.video().touch();
}

void GraphicsKit::fg_clprect(int minx, int maxx, int miny, int maxy) {
  const Surface target = screen();
  if (target.empty()) return;
  for (int row = std::max(miny, clip_.miny); row <= std::min(maxy, clip_.maxy); ++row) {
    for (int column = std::max(minx, clip_.minx); column <= std::min(maxx, clip_.maxx); ++column)
      target.at(column, row) = colour_;
  }
  machine_.video().touch();
}

void GraphicsKit::fg_copypage(int from, int to) {
  VideoMemory& video = machine_.video();
  const int pages = video.pageCount();
  if (from == to || from < 0 || to < 0 || from >= pages || to >= pages) return;
  std::ranges::copy(video.page(from), video.page(to).begin());
  video.touch();
}

void GraphicsKit::fg_stall(int units) {
  if (units <= 0) return;
  const uint64_t cost = uint64_t{static_cast<unsigned>(units)} * kStallUnitMicros;
  machine_.charge(static_cast<uint32_t>(std::min<uint64_t>(cost, UINT32_MAX)));
}

}  // namespace platform
