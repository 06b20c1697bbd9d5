#include "platform/graph/picture_kit.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "platform/codecs/pcx.h"
#include "platform/dos/dos.h"
#include "platform/machine/machine.h"

namespace platform {

namespace {

struct DisplayType {
  int type;
  VideoMode mode;
};

constexpr DisplayType kDisplayTypes[] = {
    {gxEGA_10, VideoMode::Ega640x350},
    {gxVGA_12, VideoMode::Vga640x480},
};

const DisplayType* findDisplayType(int type) {
  const auto* found = std::find_if(std::begin(kDisplayTypes), std::end(kDisplayTypes),
                                   [&](const DisplayType& d) { return d.type == type; });
  return found == std::end(kDisplayTypes) ? nullptr : found;
}

// The fault that makes each memory kind refuse new buffers.
constexpr bool Faults::*kBufferRefusals[] = {
    &Faults::conventionalBuffersRefused,  // gxCMM
    &Faults::expandedBuffersRefused,      // gxEMM
    &Faults::diskBuffersRefused,          // gxDMM
};

// The video page each page argument names: 0 and 2 are the same memory.
constexpr int kScreenPages[] = {0, 1, 0};

constexpr int kMaxPictureColours = 16;

struct Rect {
  int left;
  int top;
  int width;
  int height;
};

Rect normalised(int x1, int y1, int x2, int y2) {
  const auto [left, right] = std::minmax(x1, x2);
  const auto [top, bottom] = std::minmax(y1, y2);
  return {left, top, right - left + 1, bottom - top + 1};
}

// The part of the rectangle on the surface; its width or height is 0 or
// less when nothing of it is.
Rect clipped(const Rect& r, const Surface& surface) {
  const int left = std::max(r.left, 0);
  const int top = std::max(r.top, 0);
  return {left, top, std::min(r.left + r.width, surface.width) - left,
          std::min(r.top + r.height, surface.height) - top};
}

// Copies a block of `width` x `height` from `from` at (fromX, fromY) to `to`
// at (toX, toY), leaving out the pixels that lie outside either surface.
void copyBlock(const Surface& from, int fromX, int fromY, const Surface& to, int toX, int toY,
               int width, int height) {
  const int skipX = std::max({0, -fromX, -toX});
  const int skipY = std::max({0, -fromY, -toY});
  const int endX = std::min({width, from.width - fromX, to.width - toX});
  const int endY = std::min({height, from.height - fromY, to.height - toY});
  if (skipX >= endX) return;
  for (int y = skipY; y < endY; ++y) {
    const uint8_t* source = &from.at(fromX + skipX, fromY + y);
    std::copy(source, source + (endX - skipX), &to.at(toX + skipX, toY + y));
  }
}

Surface surfaceOf(PcxImage& picture) {
  return {picture.pixels, picture.width, picture.height};
}

struct Cell {
  int column;
  int row;
};

// The cells of a grid ring by ring from the outside in, each ring clockwise
// from its top-left corner.
std::vector<Cell> spiralInward(int columns, int rows) {
  std::vector<Cell> cells;
  cells.reserve(static_cast<size_t>(columns * rows));
  int left = 0, top = 0, right = columns - 1, bottom = rows - 1;
  while (left <= right && top <= bottom) {
    for (int x = left; x <= right; ++x) cells.push_back({x, top});
    for (int y = top + 1; y <= bottom; ++y) cells.push_back({right, y});
    if (top < bottom) {
      for (int x = right - 1; x >= left; --x) cells.push_back({x, bottom});
    }
    if (left < right) {
      for (int y = bottom - 1; y > top; --y) cells.push_back({left, y});
    }
    ++left, ++top, --right, --bottom;
  }
  return cells;
}

int cellsAcross(int pixels) {
  return (pixels + PictureKit::kCellSide - 1) / PictureKit::kCellSide;
}

}  // namespace

PictureKit::PictureKit(Machine& machine, Dos& dos, Graph& graph)
    : machine_(machine), dos_(dos), graph_(graph) {}

int PictureKit::gxSetBuffer(std::span<uint8_t> buffer) {
  (void)buffer;
  return gxSUCCESS;
}

int PictureKit::gxInstallDMM(std::string_view path, int type) {
  (void)path, (void)type;
  if (machine_.faults().diskStoreRefused) return gxERR_NO_MEMORY;
  diskStore_ = true;
  return gxSUCCESS;
}

int PictureKit::gxRemoveDMM(int type) {
  (void)type;
  if (!diskStore_) return gxERR_NOT_INSTALLED;
  diskStore_ = false;
  std::erase_if(buffers_, [](const auto& entry) { return entry.second.memoryKind == gxDMM; });
  return gxSUCCESS;
}

int PictureKit::gxDMInstalled() const {
  return diskStore_ ? gxSUCCESS : gxERR_NOT_INSTALLED;
}

int PictureKit::gxEMInstalled() const {
  return machine_.faults().noExpandedMemory ? gxERR_NOT_INSTALLED : gxSUCCESS;
}

int PictureKit::gxSetDisplay(int type) {
  if (!findDisplayType(type) || machine_.faults().displayTypeRefused) return gxERR_DISPLAY;
  displayType_ = type;
  return gxSUCCESS;
}

int PictureKit::gxSetMode(int mode) {
  VideoMode wanted = VideoMode::Text80x25;
  if (mode == gxGRAPHICS) {
    const DisplayType* display = findDisplayType(displayType_);
    if (!display) return gxERR_DISPLAY;
    wanted = display->mode;
  } else if (mode != gxTEXT) {
    return gxERR_ARGUMENT;
  }
  if (machine_.video().mode() != wanted) machine_.video().setMode(wanted);
  return gxSUCCESS;
}

int PictureKit::memoryAvailable(int kind) const {
  if (kind < gxCMM || kind > gxDMM) return gxERR_ARGUMENT;
  if (kind == gxEMM && gxEMInstalled() != gxSUCCESS) return gxERR_NOT_INSTALLED;
  if (kind == gxDMM && gxDMInstalled() != gxSUCCESS) return gxERR_NOT_INSTALLED;
  if (machine_.faults().*kBufferRefusals[kind]) return gxERR_NO_MEMORY;
  return gxSUCCESS;
}

int PictureKit::gxCreateVirtual(int kind, GXHEADER& header, int type, int width, int height) {
  header = {};
  if (!findDisplayType(type)) return gxERR_DISPLAY;
  if (width < 1 || height < 1 || width > kMaxBufferSide || height > kMaxBufferSide) {
    return gxERR_BOUNDS;
  }
  if (const int result = memoryAvailable(kind); result != gxSUCCESS) return result;
  const uint32_t handle = nextHandle_++;
  buffers_.emplace(handle, Buffer{width, height, kind,
                                  std::vector<uint8_t>(static_cast<size_t>(width * height), 0)});
  header = {handle, type, kind, 0, 0, width - 1, height - 1, true};
  return gxSUCCESS;
}

PictureKit::Buffer* PictureKit::find(const GXHEADER& header) {
  if (!header.valid) return nullptr;
  const auto found = buffers_.find(header.handle);
  return found == buffers_.end() ? nullptr : &found->second;
}

int PictureKit::gxDestroyVirtual(GXHEADER& header) {
  if (!find(header)) return gxERR_INVALID_HEADER;
  buffers_.erase(header.handle);
  header.valid = false;
  return gxSUCCESS;
}

int PictureKit::screenPage(int page, Surface& screen) const {
  if (page < 0 || page >= static_cast<int>(std::size(kScreenPages))) return gxERR_BOUNDS;
  screen = graph_.page(kScreenPages[page]);
  return screen.empty() ? gxERR_DISPLAY : gxSUCCESS;
}

int PictureKit::gxDisplayVirtual(int x1, int y1, int x2, int y2, int page, const GXHEADER& header,
                                 int vx, int vy) {
  Buffer* buffer = find(header);
  if (!buffer) return gxERR_INVALID_HEADER;
  Surface screen;
  if (const int result = screenPage(page, screen); result != gxSUCCESS) return result;
  const Rect r = normalised(x1, y1, x2, y2);
  copyBlock(screen, r.left, r.top, buffer->surface(), vx, vy, r.width, r.height);
  buffer->source.clear();
  if (machine_.observed()) {
    machine_.report({.kind = Observation::Kind::ScreenKept,
                     .x = r.left,
                     .y = r.top,
                     .x2 = r.left + r.width - 1,
                     .y2 = r.top + r.height - 1});
  }
  return gxSUCCESS;
}

int PictureKit::gxVirtualDisplay(const GXHEADER& header, int vx, int vy, int x1, int y1, int x2,
                                 int y2, int page) {
  Buffer* buffer = find(header);
  if (!buffer) return gxERR_INVALID_HEADER;
  Surface screen;
  if (const int result = screenPage(page, screen); result != gxSUCCESS) return result;
  const Rect r = normalised(x1, y1, x2, y2);
  copyBlock(buffer->surface(), vx, vy, screen, r.left, r.top, r.width, r.height);
  machine_.video().touch();
  reportShown(*buffer, vx, vy, r.left, r.top, r.left + r.width - 1, r.top + r.height - 1, false);
  return gxSUCCESS;
}

int PictureKit::readPicture(std::string_view file, PcxImage& picture) const {
  if (!dos_.fileExists(file)) return gxERR_FILE_NOT_FOUND;
  const auto bytes = dos_.readFile(file);
  if (!bytes) return gxERR_FILE_READ;
  PcxResult decoded = decodePcx(*bytes);
  if (!decoded || decoded->colours > kMaxPictureColours) return pcxERR_BAD_FORMAT;
  picture = std::move(decoded).value();
  return gxSUCCESS;
}

int PictureKit::pcxFileImage(int kind, std::string_view file, GXHEADER& header, int type) {
  header = {};
  if (type == gxUSE_DISPLAY) type = displayType_;
  if (!findDisplayType(type)) return gxERR_DISPLAY;
  PcxImage picture;
  if (const int result = readPicture(file, picture); result != gxSUCCESS) return result;
  if (const int result = gxCreateVirtual(kind, header, type, picture.width, picture.height);
      result != gxSUCCESS) {
    return result;
  }
  Buffer& buffer = *find(header);
  copyBlock(surfaceOf(picture), 0, 0, buffer.surface(), 0, 0, picture.width, picture.height);
  buffer.source = file;
  return gxSUCCESS;
}

int PictureKit::pcxFileVirtual(std::string_view file, const GXHEADER& header, int x, int y) {
  Buffer* buffer = find(header);
  if (!buffer) return gxERR_INVALID_HEADER;
  PcxImage picture;
  if (const int result = readPicture(file, picture); result != gxSUCCESS) return result;
  copyBlock(surfaceOf(picture), 0, 0, buffer->surface(), x, y, picture.width, picture.height);
  buffer->source = file;
  return gxSUCCESS;
}

int PictureKit::fxSetEffect(int effect) {
  return effect == fxSPIRAL ? gxSUCCESS : gxERR_ARGUMENT;
}

int PictureKit::fxSetDelay(int delay) {
  if (delay < 0 || delay > kMaxDelay) return gxERR_ARGUMENT;
  delay_ = delay;
  return gxSUCCESS;
}

int PictureKit::fxVirtualDisplay(const GXHEADER& header, int vx, int vy, int x1, int y1, int x2,
                                 int y2, int direction) {
  Buffer* buffer = find(header);
  if (!buffer) return gxERR_INVALID_HEADER;
  if (direction != fxIN && direction != fxOUT) return gxERR_ARGUMENT;
  const Surface screen = graph_.page(graph_.activePage());
  if (screen.empty()) return gxERR_DISPLAY;
  // The spiral runs over the part of the rectangle that is on the screen.
  const Rect whole = normalised(x1, y1, x2, y2);
  const Rect shown = clipped(whole, screen);
  if (shown.width <= 0 || shown.height <= 0) return gxSUCCESS;
  reportShown(*buffer, vx, vy, whole.left, whole.top, whole.left + whole.width - 1,
              whole.top + whole.height - 1, true);
  vx += shown.left - whole.left;
  vy += shown.top - whole.top;

  std::vector<Cell> cells = spiralInward(cellsAcross(shown.width), cellsAcross(shown.height));
  if (direction == fxOUT) std::reverse(cells.begin(), cells.end());
  const uint32_t stepMicros = kStepMicros + static_cast<uint32_t>(delay_) * kDelayUnitMicros;
  for (const Cell& cell : cells) {
    const int offsetX = cell.column * kCellSide;
    const int offsetY = cell.row * kCellSide;
    copyBlock(buffer->surface(), vx + offsetX, vy + offsetY, screen, shown.left + offsetX,
              shown.top + offsetY, std::min(kCellSide, shown.width - offsetX),
              std::min(kCellSide, shown.height - offsetY));
    machine_.video().touch();
    machine_.charge(stepMicros);
  }
  return gxSUCCESS;
}

void PictureKit::reportShown(const Buffer& buffer, int vx, int vy, int x1, int y1, int x2, int y2,
                             bool spiral) {
  if (!machine_.observed()) return;
  Observation shown{.x = x1, .y = y1, .x2 = x2, .y2 = y2};
  if (buffer.source.empty()) {
    shown.kind = Observation::Kind::ScreenPutBack;
    shown.value = spiral;
  } else {
    shown.kind = Observation::Kind::Picture;
    shown.fromX = vx;
    shown.fromY = vy;
    shown.text = buffer.source;
  }
  machine_.report(shown);
}

}  // namespace platform
