#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/graph/picture_kit.h"

namespace game {

class Obj3DGui;

// An animation strip: one picture of equally sized frames side by side, of
// which one at a time is shown. A picture that cannot be loaded leaves DVH
// invalid; showing a frame of it then reports the picture-kit error.
class MIDObj {
 public:
  MIDObj(Obj3DGui& gui, platform::PictureKit& kit) : gui_(gui), kit_(kit) {}
  virtual ~MIDObj();
  MIDObj(const MIDObj&) = delete;
  MIDObj& operator=(const MIDObj&) = delete;

  // Loads the strip, whose frames are W x H pixels.
  void Init(std::string_view FileName, int16_t W, int16_t H);
  // Frame number `Frame` (from 0) onto (PosX + 1, PosY)-(PosX + X, PosY + Y)
  // of page 0, taken from column Frame * X + 1 of the strip. A frame that
  // starts past the strip's right edge is not shown, and nothing is reported.
  virtual void Display(int16_t PosX, int16_t PosY, int16_t Frame);
  // Releases the picture; the destructor does it too.
  void Done();

  std::string MainFileName;
  int16_t X = 0;  // the size of one frame
  int16_t Y = 0;
  platform::GXHEADER DVH;

 private:
  Obj3DGui& gui_;
  platform::PictureKit& kit_;
};

// A strip of 40 x 30 frames from a file of its own, with a position kept for
// its users: the buttons of the bonus games.
class PlacedStrip : public MIDObj {
 public:
  static constexpr int16_t FrameWidth = 40;
  static constexpr int16_t FrameHeight = 30;

  using MIDObj::MIDObj;

  int16_t PX = 0;
  int16_t PY = 0;

 protected:
  void initAt(std::string_view fileName, int16_t px, int16_t py);
};

// The keys of the sequence memory game.
class BG2Obj final : public PlacedStrip {
 public:
  using PlacedStrip::PlacedStrip;
  void Init(int16_t px, int16_t py) { initAt("BG2.ZIM", px, py); }
};

// The cover and the pictures of the hidden images game.
class BG3Obj final : public PlacedStrip {
 public:
  using PlacedStrip::PlacedStrip;
  void Init(int16_t px, int16_t py) { initAt("BG3.ZIM", px, py); }
};

}  // namespace game
