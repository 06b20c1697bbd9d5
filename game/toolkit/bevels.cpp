#include "game/toolkit/bevels.h"

#include <cstdlib>
#include <iterator>
#include <string>

#include "game/state/string_ops.h"
#include "game/toolkit/keyboard_input.h"
#include "game/toolkit/memory_kinds.h"
#include "game/toolkit/picture_loader.h"
#include "platform/dos/text_console.h"

namespace game {

namespace {

constexpr int kErrorX = 50;
constexpr int kErrorY = 50;
constexpr int kErrorColour = 14;
constexpr int kNoFill = -1;

}  // namespace

Obj3DGui::Obj3DGui(platform::Machine& machine, platform::Graph& graph, platform::PictureKit& kit,
                   Muzix& muzix, Weapon& weapon, KeyboardInput& keys,
                   platform::TextConsole& console)
    : machine_(machine),
      graph_(graph),
      kit_(kit),
      muzix_(muzix),
      weapon_(weapon),
      keys_(keys),
      console_(console) {}

void Obj3DGui::GetScrSet() {
  saved_.SavedView = graph_.GetViewSettings();
  saved_.SavedText = graph_.GetTextSettings();
  saved_.SavedColor = graph_.GetColor();
}

void Obj3DGui::setViewPort(const platform::ViewPortType& view) {
  graph_.SetViewPort(view.x1, view.y1, view.x2, view.y2, view.clip);
}

void Obj3DGui::RestoreScrSet() {
  setViewPort(saved_.SavedView);
  const platform::TextSettingsType& text = saved_.SavedText;
  graph_.SetTextStyle(text.font, text.direction, text.charsize);
  graph_.SetTextJustify(text.horiz, text.vert);
  graph_.SetColor(saved_.SavedColor);
}

void Obj3DGui::FullPort() {
  graph_.SetViewPort(0, 0, omaxx, omaxy, platform::bgi::ClipOff);
}

void Obj3DGui::ClearArea(int x1, int y1, int x2, int y2, int c) {
  FullPort();
  ClearIn(x1, y1, x2, y2, c);
}

void Obj3DGui::ClearIn(int x1, int y1, int x2, int y2, int c) {
  graph_.SetFillStyle(platform::bgi::SolidFill, c);
  graph_.Bar(x1, y1, x2, y2);
}

void Obj3DGui::outline(int x1, int y1, int x2, int y2, int topLeft, int bottomRight) {
  graph_.SetColor(topLeft);
  graph_.Line(x1, y1, x2, y1);
  graph_.Line(x1, y1, x1, y2);
  graph_.SetColor(bottomRight);
  graph_.Line(x2, y1, x2, y2);
  graph_.Line(x1, y2, x2, y2);
}

template <typename Drawing>
void Obj3DGui::keepingColour(Drawing draw) {
  saved_.SavedColor = graph_.GetColor();
  draw();
  graph_.SetColor(saved_.SavedColor);
}

void Obj3DGui::Draw3dBlock(int x1, int y1, int x2, int y2) {
  keepingColour([&] { outline(x1, y1, x2, y2, LightColor, DarkColor); });
}

void Obj3DGui::PushBlock(int x1, int y1, int x2, int y2, int8_t c) {
  keepingColour([&] {
    outline(x1, y1, x2, y2, DarkColor, LightColor);
    if (c == kNoFill) return;
    graph_.SetWriteMode(platform::bgi::XORPut);
    graph_.SetColor(c);
    for (int y = y1 + 1; y <= y2 - 1; ++y) graph_.Line(x1 + 1, y, x2 - 1, y);
    graph_.SetWriteMode(platform::bgi::CopyPut);
  });
}

void Obj3DGui::frame(int x1, int y1, int x2, int y2, int8_t c, bool inverted) {
  keepingColour([&] {
    int colour = c;
    if (c < 0) {
      colour = -c;
      outline(x1 + 1, y1 + 1, x2 - 1, y2 - 1, colour, DarkColor);
    }
    if (inverted) {
      outline(x1, y1, x2, y2, DarkColor, colour);
    } else {
      outline(x1, y1, x2, y2, colour, DarkColor);
    }
  });
}

void Obj3DGui::Frame3D(int x1, int y1, int x2, int y2, int8_t c) {
  frame(x1, y1, x2, y2, c, false);
}

void Obj3DGui::InvFrame3D(int x1, int y1, int x2, int y2, int8_t c) {
  frame(x1, y1, x2, y2, c, true);
}

void Obj3DGui::GXErr(int16_t code) {
  if (code == 0) return;
  console_.bell();
  const std::string text = "GX ERROR: " + ToStr(code);
  graph_.SetColor(kErrorColour);
  graph_.OutTextXY(kErrorX, kErrorY, text);
  keys_.ReadKey();
  keys_.ClrKey();
  graph_.SetColor(0);
  graph_.OutTextXY(kErrorX, kErrorY, text);
}

void Obj3DGui::SaveRectangle(int x1, int y1, int x2, int y2, platform::GXHEADER& img) {
  const int width = std::abs(x2 - x1) + 1;
  const int height = std::abs(y2 - y1) + 1;
  const int result = CreateVirtualInAnyMemory(kit_, img, pcxtype, width, height);
  GXErr(static_cast<int16_t>(result));
  GXErr(static_cast<int16_t>(kit_.gxDisplayVirtual(x1, y1, x2, y2, 0, img, 0, 0)));
}

void Obj3DGui::eGetImg(int x1, int y1, int x2, int y2, platform::GXHEADER& img) {
  FullPort();
  SaveRectangle(x1, y1, x2, y2, img);
}

void Obj3DGui::ePutImg(int x1, int y1, int x2, int y2, platform::GXHEADER& img) {
  FullPort();
  kit_.gxVirtualDisplay(img, 0, 0, x1, y1, x2, y2, 0);
  kit_.gxDestroyVirtual(img);
}

void Obj3DGui::LoadGXH(std::string_view fileName, platform::GXHEADER& header) {
  GXResult = game::LoadGXH(kit_, fileName, header);
}

}  // namespace game
