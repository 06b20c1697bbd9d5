#pragma once

#include <cstdint>
#include <string_view>

namespace platform {
class Graph;
class Machine;
}  // namespace platform

namespace game {

class KeyboardInput;
class Muzix;
class Obj3DGui;
class ReadFont;

// OutTextXY, then the current position moves to (X, Y).
void TextXY(platform::Graph& graph, int16_t X, int16_t Y, std::string_view S);

// Titles spelt as raised letter tiles on a grid of 20 pixels, each landing
// with a hiss. A waiting key hurries them along (it is not read).
class LetterTiles {
 public:
  static constexpr int LargeBlkX = 20;
  static constexpr int LargeBlkY = 20;

  LetterTiles(Obj3DGui& gui, platform::Graph& graph, platform::Machine& machine, Muzix& muzix,
              KeyboardInput& keys, ReadFont& font)
      : gui_(gui), graph_(graph), machine_(machine), muzix_(muzix), keys_(keys), font_(font) {}

  // The tile at column X, row Y of the current viewport.
  void ShootBlock(int X, int Y, char C);
  // S[i] lands in column X + i (1-based); a space leaves a gap.
  void ShootBlockStr(int X, int Y, std::string_view S);

  uint8_t GlbColor = 7;  // the tiles' face

 private:
  // One clock tick, unless a key waits.
  void pauseUnlessKey();

  Obj3DGui& gui_;
  platform::Graph& graph_;
  platform::Machine& machine_;
  Muzix& muzix_;
  KeyboardInput& keys_;
  ReadFont& font_;
};

}  // namespace game
