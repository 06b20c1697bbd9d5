#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/codecs/palette.h"
#include "platform/graph/graph.h"

namespace platform {

class Dos;
class Machine;

// Results of the graphics kit's file calls.
inline constexpr int fgSUCCESS = 0;
inline constexpr int fgFILE_NOT_FOUND = 1;  // no such file, or it cannot be read
inline constexpr int fgBAD_FORMAT = 2;      // not a picture or animation the kit can show
inline constexpr int fgNO_GRAPHICS = 3;     // the adapter is in text mode
inline constexpr int fgDAMAGED = 4;         // an animation frame was damaged: playing stopped

// The title program's graphics kit over the machine: video modes by their BIOS
// numbers (3 text, 16 640x350, 18 640x480, 19 320x200x256 with one page, 20
// 320x200x256 with four pages), PCX pictures, the DAC palette, FLI and FLC
// animations, and the few drawing calls the program makes. Rectangles are
// given as (minx, maxx, miny, maxy), corners inclusive; drawing goes to page
// 0 inside the clipping rectangle. Palette tables hold 6-bit components.
class GraphicsKit {
 public:
  // One unit of fg_stall: five units a step make a 64-step fade about a second.
  static constexpr uint32_t kStallUnitMicros = 3125;

  GraphicsKit(Machine& machine, Dos& dos);

  // --- Modes
  // Non-zero when the adapter has the mode with at least that many pages.
  int fg_testmode(int mode, int pages) const;
  int fg_getmode() const;
  // Switches the mode (an unknown one is ignored): the screen is cleared, the
  // palette set to the mode's default and the clip to the whole screen.
  void fg_setmode(int mode);
  int fg_getmaxx() const;
  int fg_getmaxy() const;
  void fg_setclip(int minx, int maxx, int miny, int maxy);
  // Kit state back to its start: the clip to the whole screen, colour 0.
  void fg_reset();
  // The kit loads no fonts of its own, so there is none to release.
  void fgf_unload(int font) { (void)font; }

  // --- Palette
  void fg_getdacs(int first, int count, std::span<Rgb6> table) const;
  void fg_setdacs(int first, int count, std::span<const Rgb6> table);
  // The picture's palette (its 2, 16 or 256 colours) into the table's first
  // entries; the others are left alone.
  int fg_pcxpal(std::string_view file, Palette256& table);

  // --- Pictures and animations
  // Draws the picture at the position in its header. Flags bit 0 set: the
  // current palette is kept; clear: the picture's colours are loaded first.
  int fg_showpcx(std::string_view file, int flags);
  // Plays the animation `count` times (none for 0 or less) from the top-left
  // corner, each frame shown for the delay the file gives; later passes go
  // through the ring frame, so the first frame is not shown twice. A damaged
  // frame is not shown and ends the animation. No flags are defined: any
  // value plays the same way.
  int fg_showflic(std::string_view file, int count, int flags);

  // --- Drawing
  void fg_setcolor(int colour) { colour_ = static_cast<uint8_t>(colour); }
  void fg_clprect(int minx, int maxx, int miny, int maxy);
  // Copies a whole page onto another; a page the mode lacks is left out.
  void fg_copypage(int from, int to);

  // A calibrated busy wait: an emulated cost of kStallUnitMicros a unit.
  void fg_stall(int units);

 private:
  struct Clip {
    int minx, maxx, miny, maxy;
  };
  // Page 0 while the adapter is in a graphics mode, else empty.
  Surface screen() const;
  // Puts `pixels` (width x height, row-major) at (x, y), inside the clip.
  void drawClipped(std::span<const uint8_t> pixels, int width, int height, int x, int y);
  void writeDac(const Palette256& palette, int colours);

  Machine& machine_;
  Dos& dos_;
  Clip clip_{};
  uint8_t colour_ = 0;
};

}  // namespace platform
