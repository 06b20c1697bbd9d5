#include "game/toolkit/animate.h"

#include "game/toolkit/bevels.h"
#include "game/toolkit/picture_loader.h"

namespace game {

namespace {

// Strips are loaded for the 640x350 display type, whose buffers copy as they
// are in the 640x480 mode too. The adapter keeps its mode: switching it would
// clear the game screen in the middle of a level change.
void LoadStrip(platform::PictureKit& kit, std::string_view fileName, platform::GXHEADER& header) {
  LoadGXH(kit, fileName, header);
  kit.gxSetDisplay(platform::gxEGA_10);
}

}  // namespace

MIDObj::~MIDObj() {
  Done();
}

void MIDObj::Init(std::string_view FileName, int16_t W, int16_t H) {
  Done();
  LoadStrip(kit_, FileName, DVH);
  MainFileName = FileName;
  X = W;
  Y = H;
}

void MIDObj::Display(int16_t PosX, int16_t PosY, int16_t Frame) {
  const int column = Frame * X;
  // A picture that was never loaded has no edge to test: the copy is tried,
  // and the kit's refusal is reported.
  if (DVH.valid && column > DVH.x2) return;
  gui_.GXErr(static_cast<int16_t>(
      kit_.gxVirtualDisplay(DVH, column + 1, 0, PosX + 1, PosY, PosX + X, PosY + Y, 0)));
}

void MIDObj::Done() {
  if (DVH.valid) kit_.pcxFreeImage(DVH);
}

void PlacedStrip::initAt(std::string_view fileName, int16_t px, int16_t py) {
  MIDObj::Init(fileName, FrameWidth, FrameHeight);
  PX = px;
  PY = py;
}

}  // namespace game
