#include "game/toolkit/windows.h"

#include <initializer_list>
#include <iterator>

#include "game/sound/muzix.h"
#include "game/sound/weapon.h"
#include "game/toolkit/bevels.h"
#include "platform/machine/machine.h"

namespace game {

namespace {

using Gui = Obj3DGui;

constexpr uint8_t kOpeningSpeed = 2;
constexpr int kOpeningStep = 4;  // rows between two frames of the opening bars
constexpr int kBarHeight = 4;
constexpr uint32_t kStepMillis = 5;
constexpr uint32_t kLowWindowMillis = 10;  // added below each height limit
constexpr int kLowWindowHeights[] = {120, 75};
constexpr uint16_t kSweepLow = 4000;
constexpr uint16_t kSweepHigh = 6000;
constexpr int kCaptionColour = 3;
constexpr int kCaptionShadeColour = 8;
constexpr int kCaptionTextColour = 15;
constexpr int kBlack = 0;

struct Segment {
  int colour;
  int x1, y1, x2, y2;
};

struct Box {
  int x1, y1, x2, y2;
};

void drawSegments(platform::Graph& graph, std::initializer_list<Segment> segments) {
  for (const Segment& s : segments) {
    graph.SetColor(s.colour);
    graph.Line(s.x1, s.y1, s.x2, s.y2);
  }
}

}  // namespace

// --- ObjWindow

ObjWindow::ObjWindow(Obj3DGui& gui)
    : gui_(gui),
      graph_(gui.graph_),
      kit_(gui.kit_),
      machine_(gui.machine_),
      muzix_(gui.muzix_),
      weapon_(gui.weapon_) {}

void ObjWindow::initWindow(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t backGround,
                           uint8_t border) {
  PX = x1;
  PY = y1;
  PX2 = x2;
  PY2 = y2;
  BackGround = backGround;
  Border = border;
  Opened = false;
  FileInfo = {};
}

void ObjWindow::GoViewPort() {
  const ClientRect c = clientArea();
  graph_.SetViewPort(c.x1, c.y1, c.x2, c.y2, platform::bgi::ClipOn);
}

void ObjWindow::open(bool animate) {
  gui_.GetScrSet();
  if (!Opened) {
    GetBackOf();
    if (animate) DrawOpen(kOpeningSpeed);
    Draw();
    Opened = true;
  }
  GoViewPort();
}

void ObjWindow::Select() {
  open(true);
}

void ObjWindow::openingBar(int y, int fromRow, int toRow) {
  gui_.ClearArea(PX, y + fromRow, PX2, y + toRow, BackGround);
  gui_.Draw3dBlock(PX, y, PX2, y + kBarHeight);
  gui_.ClearArea(PX + 1, y + 1, PX2 - 1, y + kBarHeight - 1, Border);
}

void ObjWindow::DrawOpen(uint8_t speed) {
  if (muzix_.SoundToggle == SOn) weapon_.Laser(1, kSweepLow, kSweepHigh);
  const int height = PY2 - PY;
  const int half = height / 2;
  for (int i = half; i >= 1; --i) {
    if (i % kOpeningStep != 0) continue;
    openingBar(PY + i, kBarHeight + 1, kBarHeight + 4);  // moving up: clears below it
    openingBar(PY + 2 * half - i, -8, 0);                // moving down: clears above it
    machine_.delay(speed + kStepMillis);
    for (int limit : kLowWindowHeights) {
      if (height < limit) machine_.delay(speed + kLowWindowMillis);
    }
  }
  machine_.noSound();
}

void ObjWindow::ClearAll() {
  if (!Opened) return;
  const ClientRect c = clientArea();
  ClearIn(0, 0, c.x2 - c.x1, c.y2 - c.y1, BackGround);
  graph_.MoveTo(0, 0);
}

void ObjWindow::PopOut() {
  CPopOut(Gui::LightColor);
}

void ObjWindow::CPopOut(int8_t c) {
  if (!Opened) return;
  GoViewPort();
  const ClientRect r = clientArea();
  gui_.Frame3D(0, 0, r.x2 - r.x1, r.y2 - r.y1, c);
}

void ObjWindow::GetBackOf() {
  gui_.SaveRectangle(PX, PY, PX2, PY2, BackImg);
}

void ObjWindow::ClearIn(int x1, int y1, int x2, int y2, int c) {
  GoViewPort();
  gui_.ClearIn(x1, y1, x2, y2, c);
}

void ObjWindow::Close() {
  if (!Opened) return;
  if (muzix_.SoundToggle == SOn) weapon_.Laser(1, kSweepHigh, kSweepLow);
  gui_.GXResult = static_cast<int16_t>(kit_.fxSetEffect(platform::fxSPIRAL));
  gui_.GXResult =
      static_cast<int16_t>(kit_.fxVirtualDisplay(BackImg, 0, 0, PX, PY, PX2, PY2, platform::fxIN));
  gui_.GXResult = static_cast<int16_t>(kit_.gxDestroyVirtual(BackImg));
  Opened = false;
  gui_.RestoreScrSet();
}

// --- Obj3DWindowHead

void Obj3DWindowHead::Init(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t backGround,
                           uint8_t border) {
  initWindow(x1, y1, x2, y2, backGround, border);
  Header.clear();
  SW = 9;
  HW = 5;
}

ObjWindow::ClientRect Obj3DWindowHead::clientArea() const {
  return {PX + HW, PY + HW, PX2 - HW, PY2 - 2 * HW - SW};
}

void Obj3DWindowHead::drawFrameLines() {
  const int h = HW, s = SW;
  const int L = Gui::LightColor, D = Gui::DarkColor;
  const int clientBottom = PY2 - 2 * h - s + 1;  // one row below the client area
  const int stripTop = PY2 - h - s;
  const int stripBottom = PY2 - h + 1;
  const int inLeft = PX + h - 1, inRight = PX2 - h + 1, inTop = PY + h - 1;
  drawSegments(graph_, {
                           // Lit edges: the outside, and around the client area and the strip.
                           {L, PX, PY, PX2, PY},
                           {L, PX, PY, PX, PY2},
                           {L, inRight, inTop, inRight, clientBottom},
                           {L, inLeft, clientBottom, inRight, clientBottom},
                           {L, inLeft, stripBottom, inRight, stripBottom},
                           {L, inRight, stripBottom, inRight, stripTop},
                           // Shaded edges.
                           {D, inLeft, stripTop, PX2 - h - 1, stripTop},
                           {D, inLeft, stripTop, inLeft, stripBottom},
                           {D, PX2, PY, PX2, PY2},
                           {D, PX, PY2, PX2, PY2},
                           {D, inLeft, inTop, inLeft, clientBottom},
                           {D, inLeft, inTop, inRight, inTop},
                           // Grooves across the frame near the corners.
                           {L, PX, PY + 12, PX + 4, PY + 12},
                           {L, PX2 - 4, PY + 12, PX2 - 1, PY + 12},
                           {L, PX, PY2 - 8, PX + 4, PY2 - 8},
                           {L, PX2 - 4, PY2 - 8, PX2 - 1, PY2 - 8},
                           {L, PX + 14, PY, PX + 14, PY + 4},
                           {L, PX + 14, PY2 - 1, PX + 14, PY2 - 4},
                           {L, PX2 - 9, PY, PX2 - 9, PY + 4},
                           {L, PX2 - 9, PY2 - 1, PX2 - 9, PY2 - 4},
                           {D, PX, PY + 9, PX + 4, PY + 9},
                           {D, PX2 - 4, PY + 9, PX2, PY + 9},
                           {D, PX, PY2 - 11, PX + 4, PY2 - 11},
                           {D, PX2 - 5, PY2 - 11, PX2, PY2 - 11},
                           {D, PX + 10, PY, PX + 10, PY + 4},
                           {D, PX + 10, PY2, PX + 10, PY2 - 4},
                           {D, PX2 - 13, PY, PX2 - 13, PY + 4},
                           {D, PX2 - 13, PY2, PX2 - 13, PY2 - 4},
                           // The client area's shaded edges once more, over the grooves.
                           {D, inLeft, inTop, inLeft, clientBottom},
                           {D, inLeft, inTop, inRight, inTop},
                       });
}

void Obj3DWindowHead::drawCaption() {
  const int h = HW, s = SW;
  gui_.ClearArea(PX + h, PY2 - h - s, PX2 - h, PY2 - h, kCaptionColour);
  graph_.SetViewPort(PX + h, PY2 - h - s + 1, PX2 - h, PY2 - h + 1, platform::bgi::ClipOn);
  graph_.SetTextJustify(platform::bgi::CenterText, platform::bgi::TopText);
  graph_.SetTextStyle(platform::bgi::DefaultFont, platform::bgi::HorizDir, 1);
  const int centre = (PX2 - PX - 2 * h) / 2;
  graph_.SetColor(kCaptionShadeColour);
  graph_.OutTextXY(centre + 1, 2, Header);
  graph_.SetColor(kCaptionTextColour);
  graph_.OutTextXY(centre, 1, Header);
}

void Obj3DWindowHead::Draw() {
  gui_.GetScrSet();
  gui_.ClearArea(PX, PY, PX2, PY2, Border);
  const ClientRect c = clientArea();
  gui_.ClearArea(c.x1, c.y1, c.x2, c.y2, BackGround);
  drawFrameLines();
  drawCaption();
  graph_.SetTextJustify(platform::bgi::LeftText, platform::bgi::TopText);
  gui_.FullPort();
  gui_.RestoreScrSet();
}

// --- Obj3DWindow

void Obj3DWindow::Init(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t backGround,
                       uint8_t border) {
  initWindow(x1, y1, x2, y2, backGround, border);
  BorTL = 4;
  BorBR = 4;
}

ObjWindow::ClientRect Obj3DWindow::clientArea() const {
  return {PX + BorTL, PY + BorTL, PX2 - BorBR, PY2 - BorBR};
}

void Obj3DWindow::Select() {
  open(false);
}

void Obj3DWindow::drawFrame() {
  const int t = BorTL - 1, b = BorBR - 1;
  const int L = Gui::LightColor, D = Gui::DarkColor;
  gui_.ClearArea(PX, PY, PX2, PY2, Border);
  gui_.ClearArea(PX + t, PY + b, PX2 - t, PY2 - b, BackGround);
  drawSegments(graph_, {
                           {L, PX, PY, PX2, PY},
                           {L, PX, PY, PX, PY2},
                           {L, PX2 - t, PY + b, PX2 - t, PY2 - b},
                           {L, PX + t, PY2 - b, PX2 - t, PY2 - b},
                           {D, PX2, PY, PX2, PY2},
                           {D, PX, PY2, PX2, PY2},
                           {D, PX + t, PY + b, PX + t, PY2 - b},
                           {D, PX + t, PY + b, PX2 - t, PY + b},
                       });
  const bool blackCorners = BackGround != kBlack;
  if (blackCorners) {
    for (const Box& box : {
             Box{PX + 11, PY, PX + 13, PY + 3},
             Box{PX + 11, PY2, PX + 13, PY2 - 3},
             Box{PX2 - 13, PY, PX2 - 10, PY + 3},
             Box{PX2 - 13, PY2, PX2 - 10, PY2 - 3},
             Box{PX, PY + 9, PX + 2, PY + 12},
             Box{PX2, PY + 9, PX2 - 3, PY + 12},
             Box{PX, PY2 - 9, PX + 2, PY2 - 11},
             Box{PX2, PY2 - 9, PX2 - 3, PY2 - 11},
         }) {
      gui_.ClearIn(box.x1, box.y1, box.x2, box.y2, kBlack);
    }
  }
  drawSegments(graph_, {
                           {L, PX, PY + 12, PX + 2, PY + 12},
                           {L, PX2 - 3, PY + 12, PX2 - 1, PY + 12},
                           {L, PX, PY2 - 8, PX + 2, PY2 - 8},
                           {L, PX2 - 3, PY2 - 8, PX2 - 1, PY2 - 8},
                           {L, PX + 14, PY, PX + 14, PY + 2},
                           {L, PX + 14, PY2 - 1, PX + 14, PY2 - 3},
                           {L, PX2 - 9, PY, PX2 - 9, PY + 2},
                           {L, PX2 - 9, PY2 - 1, PX2 - 9, PY2 - 3},
                           {D, PX, PY + 9, PX + 2, PY + 9},
                           {D, PX2 - 3, PY + 9, PX2, PY + 9},
                           {D, PX, PY2 - 11, PX + 2, PY2 - 11},
                           {D, PX2 - 3, PY2 - 11, PX2, PY2 - 11},
                           {D, PX + 10, PY, PX + 10, PY + 2},
                           {D, PX + 10, PY2 - 1, PX + 10, PY2 - 3},
                           {D, PX2 - 13, PY, PX2 - 13, PY + 2},
                           {D, PX2 - 13, PY2 - 1, PX2 - 13, PY2 - 3},
                       });
  if (blackCorners) {
    for (const Box& strip : {
             Box{PX + 11, PY, PX2 - 10, PY + 3},
             Box{PX + 11, PY2, PX2 - 10, PY2 - 3},
             Box{PX, PY + 9, PX + 3, PY2 - 9},
             Box{PX2, PY + 9, PX2 - 3, PY2 - 9},
         }) {
      gui_.ClearIn(strip.x1, strip.y1, strip.x2, strip.y2, kBlack);
    }
  }
}

void Obj3DWindow::Draw() {
  gui_.GetScrSet();
  // The outer edges between the corner pieces: top, bottom, left, right.
  const Box edges[] = {
      {PX + 11, PY, PX2 - 10, PY + 3},
      {PX + 11, PY2 - 3, PX2 - 10, PY2},
      {PX, PY + 10, PX + 3, PY2 - 9},
      {PX2 - 3, PY + 10, PX2, PY2 - 9},
  };
  platform::GXHEADER saved[std::size(edges)];
  for (size_t i = 0; i < std::size(edges); ++i) {
    gui_.eGetImg(edges[i].x1, edges[i].y1, edges[i].x2, edges[i].y2, saved[i]);
  }
  drawFrame();
  for (size_t i = 0; i < std::size(edges); ++i) {
    gui_.ePutImg(edges[i].x1, edges[i].y1, edges[i].x2, edges[i].y2, saved[i]);
  }
  gui_.RestoreScrSet();
}

}  // namespace game
