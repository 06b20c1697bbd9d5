#include "game/flows/framed_box.h"

#include "game/toolkit/bevels.h"
#include "game/toolkit/windows.h"

namespace game {

namespace {
constexpr int kInset = 2;
constexpr int kBlack = 0;
constexpr int8_t kWhite = 15;
}  // namespace

void OpenFramedBox(Obj3DGui& gui, ObjWindow& box) {
  box.Select();
  const int right = box.GetMaxX() - kInset, bottom = box.GetMaxY() - kInset;
  box.ClearIn(kInset, kInset, right, bottom, kBlack);
  gui.InvFrame3D(kInset, kInset, right, bottom, kWhite);
  box.PopOut();
}

}  // namespace game
