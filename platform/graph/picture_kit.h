#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graph/graph.h"

namespace platform {

class Dos;
class Machine;
struct PcxImage;

// Results of the picture kit: gxSUCCESS or a negative error, which the game
// shows to the player as a number.
inline constexpr int gxSUCCESS = 0;
inline constexpr int gxERR_INVALID_HEADER = -1;  // never made, released, or from another kit
inline constexpr int gxERR_NO_MEMORY = -2;       // the memory kind refused the buffer or store
inline constexpr int gxERR_NOT_INSTALLED = -3;   // expanded memory or the disk store is not there
inline constexpr int gxERR_FILE_NOT_FOUND = -4;
inline constexpr int gxERR_FILE_READ = -5;
inline constexpr int pcxERR_BAD_FORMAT = -6;  // not a PCX picture the display type can hold
// An unknown or refused display type, or the adapter not in a mode of it.
inline constexpr int gxERR_DISPLAY = -7;
inline constexpr int gxERR_BOUNDS = -8;    // a buffer size or page the kit cannot take
inline constexpr int gxERR_ARGUMENT = -9;  // an unknown memory kind, mode, effect or direction

// Memory kinds of image buffers.
inline constexpr int gxCMM = 0;  // conventional
inline constexpr int gxEMM = 1;  // expanded
inline constexpr int gxDMM = 2;  // the disk store

// Display types: both 16 colours at one byte per pixel, so their buffers mix.
inline constexpr int gxEGA_10 = 5;        // 640x350
inline constexpr int gxVGA_12 = 7;        // 640x480
inline constexpr int gxUSE_DISPLAY = -1;  // for pcxFileImage: the current display type

inline constexpr int gxTEXT = 0;
inline constexpr int gxGRAPHICS = 1;

inline constexpr int fxSPIRAL = 8;
inline constexpr int fxOUT = 1;  // grows from the centre
inline constexpr int fxIN = 2;   // closes in from the edges

// An image buffer as its owner holds it: the kit keeps the pixels under the
// handle. Copies of a header name the same buffer.
struct GXHEADER {
  uint32_t handle = 0;
  int displayType = 0;
  int memoryKind = gxCMM;
  int x1 = 0;  // the buffer's rectangle, corners inclusive: (0, 0)-(width-1, height-1)
  int y1 = 0;
  int x2 = -1;
  int y2 = -1;
  bool valid = false;

  int width() const { return x2 - x1 + 1; }
  int height() const { return y2 - y1 + 1; }
};

// The picture kit: image buffers, PCX pictures loaded into them, copies
// between them and the screen, and the spiral transition. Screen rectangles
// are in screen coordinates, corners inclusive, either corner first; copies
// leave out whatever lies outside the buffer or the screen.
class PictureKit {
 public:
  // A step of the spiral (one cell of 8x8 pixels) takes this long, so that a
  // whole 640x350 screen turns in about 0.4 s; each unit of fxSetDelay adds
  // a millisecond per step (a 260x105 title picture at delay 1 takes 0.5 s).
  static constexpr uint32_t kStepMicros = 114;
  static constexpr uint32_t kDelayUnitMicros = 1000;
  static constexpr int kMaxDelay = 1000;
  static constexpr int kCellSide = 8;
  static constexpr int kMaxBufferSide = 4096;

  PictureKit(Machine& machine, Dos& dos, Graph& graph);

  // --- Set-up
  // Pictures are read whole, so the kit needs no work buffer of its own.
  int gxSetBuffer(std::span<uint8_t> buffer);
  // The disk store keeps its buffers with the others; path and type are not used.
  int gxInstallDMM(std::string_view path, int type);
  int gxRemoveDMM(int type);  // releases the buffers kept in the store
  int gxDMInstalled() const;  // gxSUCCESS when installed
  int gxEMInstalled() const;  // gxSUCCESS when expanded memory can hold buffers
  int gxSetDisplay(int type);
  // gxGRAPHICS: the current display type's mode; gxTEXT: text mode. The
  // adapter is switched (and cleared) only when not in that mode already.
  int gxSetMode(int mode);

  // --- Buffers
  int gxCreateVirtual(int kind, GXHEADER& header, int type, int width, int height);
  int gxDestroyVirtual(GXHEADER& header);
  // Screen page 1 is the second video page; 0 and 2 are the first.
  int gxDisplayVirtual(int x1, int y1, int x2, int y2, int page, const GXHEADER& header, int vx,
                       int vy);
  int gxVirtualDisplay(const GXHEADER& header, int vx, int vy, int x1, int y1, int x2, int y2,
                       int page);

  // --- Pictures
  // A new buffer of the picture's size; `type` is a display type or
  // gxUSE_DISPLAY. On failure the header is left invalid.
  int pcxFileImage(int kind, std::string_view file, GXHEADER& header, int type);
  int pcxFileVirtual(std::string_view file, const GXHEADER& header, int x, int y);
  int pcxFreeImage(GXHEADER& header) { return gxDestroyVirtual(header); }

  // --- Transition, onto the graphics library's active page
  int fxSetEffect(int effect);  // only fxSPIRAL
  int fxSetDelay(int delay);
  int fxVirtualDisplay(const GXHEADER& header, int vx, int vy, int x1, int y1, int x2, int y2,
                       int direction);

 private:
  struct Buffer {
    int width;
    int height;
    int memoryKind;
    std::vector<uint8_t> pixels;
    std::string source{};  // the picture file it holds, if it holds one
    Surface surface() { return {pixels, width, height}; }
  };

  Buffer* find(const GXHEADER& header);
  int memoryAvailable(int kind) const;
  int readPicture(std::string_view file, PcxImage& picture) const;
  // The screen page that a page argument names, or an error.
  int screenPage(int page, Surface& screen) const;
  // Reports a buffer shown on the screen to the machine's observer: a
  // picture from (vx, vy) of it, or a kept rectangle put back, onto the
  // screen rectangle (x1, y1)-(x2, y2).
  void reportShown(const Buffer& buffer, int vx, int vy, int x1, int y1, int x2, int y2,
                   bool spiral);

  Machine& machine_;
  Dos& dos_;
  Graph& graph_;
  std::map<uint32_t, Buffer> buffers_;
  uint32_t nextHandle_ = 1;
  int displayType_ = 0;  // none until gxSetDisplay
  int delay_ = 0;
  bool diskStore_ = false;
};

}  // namespace platform
