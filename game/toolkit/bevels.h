#pragma once

#include <cstdint>
#include <string_view>

#include "platform/graph/graph.h"
#include "platform/graph/picture_kit.h"

namespace platform {
class Machine;
class TextConsole;
}  // namespace platform

namespace game {

class KeyboardInput;
class Muzix;
class ObjWindow;
class Weapon;

// The window unit: the one slot of saved screen settings, the bevel
// primitives, the saving of small screen rectangles and the reporter of
// picture-kit errors, and what its windows open and close with (the picture
// kit, the clock, the sweeps of the speaker). The game owns one; its windows
// hold a reference to it, and nothing else reaches those parts through it.
class Obj3DGui {
 public:
  static constexpr int omaxx = 639;  // the full-screen viewport, also in the 640x480 mode
  static constexpr int omaxy = 349;
  static constexpr int pcxtype = platform::gxEGA_10;  // of every buffer the unit creates
  static constexpr int LightColor = 15;               // lit edges: top and left of a raised shape
  static constexpr int DarkColor = 8;                 // shaded edges: bottom and right

  Obj3DGui(platform::Machine& machine, platform::Graph& graph, platform::PictureKit& kit,
           Muzix& muzix, Weapon& weapon, KeyboardInput& keys, platform::TextConsole& console);

  // The one slot for the whole program, not a stack: a second save overwrites
  // the first. The bevel primitives keep the caller's colour in the same slot.
  void GetScrSet();
  void RestoreScrSet();

  void FullPort();
  // Solid bar in screen coordinates; leaves the full-screen viewport set.
  void ClearArea(int x1, int y1, int x2, int y2, int c);
  // Solid bar in the current viewport.
  void ClearIn(int x1, int y1, int x2, int y2, int c);

  // Bevels in the current viewport; each leaves the current colour as it found it.
  void Draw3dBlock(int x1, int y1, int x2, int y2);
  // Sunken outline; unless c is -1 the inside gets an exclusive-or fill in c,
  // which a second call with the same c removes.
  void PushBlock(int x1, int y1, int x2, int y2, int8_t c);
  // Top and left in |c|, right and bottom dark; c < 0 adds an inner outline.
  void Frame3D(int x1, int y1, int x2, int y2, int8_t c);
  // The outer outline inverted: top and left dark, right and bottom |c|.
  void InvFrame3D(int x1, int y1, int x2, int y2, int8_t c);

  // Shows a picture-kit error until a key is pressed; 0 is no error.
  void GXErr(int16_t code);
  // Saves a screen rectangle into a new buffer / puts it back and releases it.
  void eGetImg(int x1, int y1, int x2, int y2, platform::GXHEADER& img);
  void ePutImg(int x1, int y1, int x2, int y2, platform::GXHEADER& img);
  // Creates a buffer of the rectangle's size in the first memory kind that
  // takes it and copies the rectangle of page 0 into it; failures are reported.
  void SaveRectangle(int x1, int y1, int x2, int y2, platform::GXHEADER& img);
  // Loads a picture as the picture kit's loader does (picture_loader.h), the
  // result kept in GXResult.
  void LoadGXH(std::string_view fileName, platform::GXHEADER& header);

  // The last picture-kit result of a window's Close or of a picture load.
  int16_t GXResult = 0;

 private:
  friend class ObjWindow;

  struct ScreenSettings {
    platform::ViewPortType SavedView;
    platform::TextSettingsType SavedText;
    int SavedColor = 0;
  };
  // An outline, top and left lines first, then right and bottom.
  void outline(int x1, int y1, int x2, int y2, int topLeft, int bottomRight);
  void setViewPort(const platform::ViewPortType& view);
  // Runs `draw` with the caller's colour kept in the slot, then restores it.
  template <typename Drawing>
  void keepingColour(Drawing draw);
  // |c| < 0 adds an inner outline one pixel inside, drawn first, never inverted.
  void frame(int x1, int y1, int x2, int y2, int8_t c, bool inverted);

  platform::Machine& machine_;
  platform::Graph& graph_;
  platform::PictureKit& kit_;
  Muzix& muzix_;
  Weapon& weapon_;
  KeyboardInput& keys_;
  platform::TextConsole& console_;
  ScreenSettings saved_;
};

}  // namespace game
