#pragma once

#include <cstdint>

namespace platform {
class Graph;
class Machine;
}  // namespace platform

namespace game {

class Muzix;
class Obj3DGui;

struct Coordinate {
  int16_t x = 0;
  int16_t y = 0;
  bool operator==(const Coordinate&) const = default;
};

// A horizontal bar of Max equal cells of which the first Curr are filled,
// drawn in the current viewport. Curr may be set to any value: above Max the
// bar shows full, below 1 empty.
class EStatusObj {
 public:
  EStatusObj(Obj3DGui& gui, platform::Machine& machine, platform::Graph& graph, Muzix& muzix)
      : gui_(gui), machine_(machine), graph_(graph), muzix_(muzix) {}

  // (x, y) is the corner of the bar's plate; the cells start 3 pixels inside.
  // Draws nothing.
  void Init(int16_t x, int16_t y, int16_t cellWidth, int16_t height, int16_t cells);

  // Cell n in FC / in BC; cells outside 1..Max are ignored.
  void Put(int16_t n);
  void Erase(int16_t n);
  // The plate, its frames, the empty channel and the filled cells.
  void Refresh();

  void Add(int16_t n);
  // As Add, with a rising note and 20 ms per cell.
  void MAdd(int16_t n);
  void Sub(int16_t n);
  // As Sub, with a note and 20 ms per cell.
  void MSub(int16_t n);

  uint8_t FC = 9;
  uint8_t BC = 7;
  int16_t X = 0, Y = 0;
  int16_t Width = 0;
  int16_t Height = 0;
  int16_t Max = 0;
  int16_t Curr = 0;

 protected:
  Obj3DGui& gui_;
  platform::Machine& machine_;
  platform::Graph& graph_;
  Muzix& muzix_;

 private:
  void fillCell(int16_t n, uint8_t colour);
  // The note of cell n, held, then the step's pause.
  void noteOf(int16_t n);
  template <typename Step>
  void grow(int16_t n, Step step);
  template <typename Step>
  void shrink(int16_t n, Step step);
};

// The bar with its value written as a number beside it.
class EStatusObj2 : public EStatusObj {
 public:
  using EStatusObj::EStatusObj;

  // Erases the number's place in the panel's colour and writes Curr there in
  // yellow, in screen coordinates.
  void Update();

  Coordinate Pos;
};

}  // namespace game
