#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/graph/picture_kit.h"

namespace platform {
class Graph;
class Machine;
}  // namespace platform

namespace game {

class Muzix;
class Obj3DGui;
class Weapon;

struct FileInfoRec {
  bool Use = false;
  std::string FileName = " ";
  uint8_t StyleIt = 4;
};

// A rectangular window with a bevelled frame. Opening saves the screen
// rectangle it covers and closing puts it back, so windows must be closed in
// the reverse order of opening. Rectangles are in screen pixels, corners
// inclusive.
class ObjWindow {
 public:
  explicit ObjWindow(Obj3DGui& gui);
  virtual ~ObjWindow() = default;

  virtual void Draw() = 0;
  // The viewport on the client area, clipping on.
  virtual void GoViewPort();
  // Opens the window, or re-enters it if open; leaves the client viewport set.
  virtual void Select();
  // The opening animation: bars moving apart from the middle, with a sweep.
  virtual void DrawOpen(uint8_t speed);
  // If open: the client area in the background colour, position (0, 0).
  virtual void ClearAll();
  // If open: a raised frame on the edge of the client area, in white or in c.
  virtual void PopOut();
  virtual void CPopOut(int8_t c);

  void GetBackOf();
  int16_t GetMaxX() const { return static_cast<int16_t>(PX2 - PX - 8); }
  int16_t GetMaxY() const { return static_cast<int16_t>(PY2 - PY - 8); }
  // A solid bar in client coordinates.
  void ClearIn(int x1, int y1, int x2, int y2, int c);
  // If open: the covered picture comes back with the spiral and a falling sweep.
  void Close();

  uint16_t PX = 0, PY = 0, PX2 = 0, PY2 = 0;
  bool Opened = false;
  uint8_t Border = 0;
  uint8_t BackGround = 0;
  platform::GXHEADER BackImg;
  FileInfoRec FileInfo;

 protected:
  struct ClientRect {
    int x1, y1, x2, y2;
  };
  virtual ClientRect clientArea() const = 0;
  void initWindow(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t backGround,
                  uint8_t border);
  // Save, draw and enter; `animate` plays the opening animation first.
  void open(bool animate);

  Obj3DGui& gui_;
  // The parts of the window unit that windows draw, open and close with.
  platform::Graph& graph_;
  platform::PictureKit& kit_;
  platform::Machine& machine_;
  Muzix& muzix_;
  Weapon& weapon_;

 private:
  void openingBar(int y, int fromRow, int toRow);
};

// The window with a caption strip along its bottom edge.
class Obj3DWindowHead : public ObjWindow {
 public:
  using ObjWindow::ObjWindow;

  void Init(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t backGround, uint8_t border);
  void SetHeader(std::string_view s) { Header = s; }
  void Draw() override;

  std::string Header;
  uint8_t SW = 9;  // height of the caption strip
  uint8_t HW = 5;  // width of the frame

 protected:
  ClientRect clientArea() const override;

 private:
  void drawFrameLines();
  void drawCaption();
};

// The plain window, shown at once without the opening animation. Between its
// corner pieces the frame's outer edges keep the screen as it was.
class Obj3DWindow : public ObjWindow {
 public:
  using ObjWindow::ObjWindow;

  void Init(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t backGround, uint8_t border);
  void Select() override;
  void Draw() override;

  uint8_t BorTL = 4;  // insets of the client area at the top-left and bottom-right
  uint8_t BorBR = 4;

 protected:
  ClientRect clientArea() const override;

 private:
  void drawFrame();
};

}  // namespace game
