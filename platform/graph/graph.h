#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/machine/video.h"

namespace platform {

class Machine;

// The graphics library's constants, under the names the game uses.
namespace bgi {

// Results of GraphResult; InitGraph also leaves a failure's code in the driver.
inline constexpr int grOk = 0;
inline constexpr int grNoInitGraph = -1;
inline constexpr int grNotDetected = -2;
inline constexpr int grFileNotFound = -3;
inline constexpr int grInvalidDriver = -4;
inline constexpr int grNoLoadMem = -5;
inline constexpr int grNoScanMem = -6;
inline constexpr int grNoFloodMem = -7;
inline constexpr int grFontNotFound = -8;
inline constexpr int grNoFontMem = -9;
inline constexpr int grInvalidMode = -10;
inline constexpr int grError = -11;
inline constexpr int grIOerror = -12;
inline constexpr int grInvalidFont = -13;
inline constexpr int grInvalidFontNum = -14;
inline constexpr int grInvalidDeviceNum = -15;
inline constexpr int grInvalidVersion = -18;

// Drivers and their modes.
inline constexpr int Detect = 0;
inline constexpr int EGA = 3;
inline constexpr int EGA64 = 4;
inline constexpr int VGA = 9;
inline constexpr int EGAHi = 1;    // 640x350, 16 colours, two pages
inline constexpr int EGA64Hi = 1;  // shown as EGAHi: the machine has the memory
inline constexpr int VGAMed = 1;   // 640x350, 16 colours, two pages
inline constexpr int VGAHi = 2;    // 640x480, 16 colours

// Fonts, directions and justification.
inline constexpr int DefaultFont = 0;
inline constexpr int TriplexFont = 1;
inline constexpr int SmallFont = 2;
inline constexpr int HorizDir = 0;
inline constexpr int LeftText = 0;
inline constexpr int CenterText = 1;
inline constexpr int RightText = 2;
inline constexpr int BottomText = 0;
inline constexpr int TopText = 2;

// Lines, write modes and fills.
inline constexpr int SolidLn = 0;
inline constexpr int DottedLn = 1;
inline constexpr int CenterLn = 2;
inline constexpr int DashedLn = 3;
inline constexpr int UserBitLn = 4;
inline constexpr int NormWidth = 1;
inline constexpr int CopyPut = 0;
inline constexpr int XORPut = 1;
inline constexpr int EmptyFill = 0;
inline constexpr int SolidFill = 1;

inline constexpr bool ClipOn = true;
inline constexpr bool ClipOff = false;

}  // namespace bgi

struct ViewPortType {
  int x1 = 0;
  int y1 = 0;
  int x2 = 0;
  int y2 = 0;
  bool clip = false;
  bool operator==(const ViewPortType&) const = default;
};

struct TextSettingsType {
  int font = bgi::DefaultFont;
  int direction = bgi::HorizDir;
  int charsize = 1;
  int horiz = bgi::LeftText;
  int vert = bgi::TopText;
  bool operator==(const TextSettingsType&) const = default;
};

// One page of 16-colour video memory (or an image buffer) as drawing sees it:
// one byte per pixel, row-major.
struct Surface {
  std::span<uint8_t> pixels;
  int width = 0;
  int height = 0;

  bool empty() const { return pixels.empty(); }
  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  uint8_t& at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

// The graphics library with its EGA/VGA driver, over the machine's video
// memory. Coordinates are those of the current viewport; drawing always stays
// on the screen, and inside the viewport while its clipping is on. Drawing is
// ignored while the graphics mode is closed.
class Graph {
 public:
  explicit Graph(Machine& machine);

  // --- Start and end
  // The driver and fonts are part of the program; registering them only
  // reports the refusals the machine is set to give. Both return the number
  // registered, or a negative error that GraphResult also gives.
  int RegisterBGIdriver();
  int RegisterBGIfont(std::string_view name);
  void DetectGraph(int& driver, int& mode);
  // `path` is where the library would look for driver files; every driver
  // here is built in, so it is not used.
  void InitGraph(int& driver, int& mode, std::string_view path);
  void CloseGraph();
  // The last error, which reading resets to grOk.
  int GraphResult();
  static std::string GraphErrorMsg(int code);
  void RestoreCrtMode();
  int GetGraphMode() const { return mode_; }
  void SetGraphMode(int mode);
  int GetMaxX() const;
  int GetMaxY() const;

  // --- Settings
  void SetViewPort(int x1, int y1, int x2, int y2, bool clip);
  ViewPortType GetViewSettings() const { return viewport_; }
  void SetColor(int colour);
  int GetColor() const { return colour_; }
  void SetLineStyle(int style, uint16_t pattern, int thickness);
  void SetWriteMode(int mode);
  void SetFillStyle(int pattern, int colour);
  void SetTextStyle(int font, int direction, int charSize);
  void SetTextJustify(int horiz, int vert);
  TextSettingsType GetTextSettings() const { return text_; }
  void MoveTo(int x, int y);
  int GetX() const { return x_; }
  int GetY() const { return y_; }
  void SetActivePage(int page);
  void SetVisualPage(int page);
  int activePage() const { return activePage_; }

  // --- Drawing
  void PutPixel(int x, int y, int colour);
  int GetPixel(int x, int y) const;
  void Line(int x1, int y1, int x2, int y2);
  void Rectangle(int x1, int y1, int x2, int y2);
  void Bar(int x1, int y1, int x2, int y2);
  void OutText(std::string_view text);
  void OutTextXY(int x, int y, std::string_view text);
  int TextWidth(std::string_view text) const;
  int TextHeight(std::string_view text) const;
  // Bytes of a saved image of the rectangle: four planes of whole bytes per
  // row and the header; 0 (and grError) when it would not fit in 64 KB.
  unsigned ImageSize(int x1, int y1, int x2, int y2);

  // The 16-colour page `index` of the adapter; empty when the adapter is not
  // in a 16-colour graphics mode or has no such page.
  Surface page(int index) const;

 private:
  void resetSettings();
  void fail(int code) { result_ = code; }
  // Plots a pixel given in viewport coordinates, clipped.
  void plot(const Surface& target, int x, int y, uint8_t colour, int writeMode) const;
  void drawLine(const Surface& target, int x1, int y1, int x2, int y2) const;
  void drawStraightLine(const Surface& target, int x1, int y1, int x2, int y2) const;
  void drawText(int x, int y, std::string_view text);
  int scale() const;       // of the font's cells
  Surface target() const;  // the active page while the graphics mode is open

  Machine& machine_;
  bool open_ = false;
  int driver_ = bgi::Detect;
  int mode_ = 0;
  VideoMode videoMode_ = VideoMode::Ega640x350;
  int result_ = bgi::grOk;
  ViewPortType viewport_;
  int colour_ = 15;
  uint16_t linePattern_ = 0xFFFF;
  int writeMode_ = bgi::CopyPut;
  int fillPattern_ = bgi::SolidFill;
  int fillColour_ = 15;
  TextSettingsType text_;
  int x_ = 0;
  int y_ = 0;
  int activePage_ = 0;
};

}  // namespace platform
