#include "game/toolkit/framed_box.h"

#include "game/toolkit/bevels.h"
#include "game/toolkit/windows.h"

namespace game {

namespace {
constexpr int kBlack = 0;
}  // namespace

void FrameBox(Obj3DGui& gui, ObjWindow& box, int inset, int8_t colour) {
  const int right = box.GetMaxX() - inset, bottom = box.GetMaxY() - inset;
  box.ClearIn(inset, inset, right, bottom, kBlack);
  gui.InvFrame3D(inset, inset, right, bottom, colour);
  box.CPopOut(colour);
}

void OpenFramedBox(Obj3DGui& gui, ObjWindow& box, int inset, int8_t colour) {
  box.Select();
  FrameBox(gui, box, inset, colour);
}

}  // namespace game
