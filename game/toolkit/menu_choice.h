#pragma once

#include <cstdint>
#include <string_view>

namespace platform {
class Graph;
class Machine;
}  // namespace platform

namespace game {

class HamsObj;
class KeyboardInput;
class Muzix;
class Obj3DGui;

// The game's chooser: a pop-up window with a title and a column of buttons,
// one per choice. The arrow keys or the mouse move the highlight, Enter or a
// mouse button confirms; there is no way to cancel. The game owns one for the
// whole run.
class MenuChooser {
 public:
  MenuChooser(Obj3DGui& gui, platform::Graph& graph, platform::Machine& machine, Muzix& muzix,
              KeyboardInput& keys, HamsObj& hams)
      : gui_(gui), graph_(graph), machine_(machine), muzix_(muzix), keys_(keys), hams_(hams) {}

  // (X, Y) is the menu's centre on the screen, W its width; Choices are
  // separated by "|" ("Yes|No"); Default is highlighted first (brought
  // into 1..n when outside). Returns the 1-based number of the chosen button.
  int16_t MenuChoice(int16_t X, int16_t Y, int16_t W, std::string_view Title,
                     std::string_view Choices, int16_t Default);

  // The button highlighted last by any menu: a move of the highlight clicks
  // only when it lands elsewhere.
  int16_t LastHighlighted = 0;

 private:
  Obj3DGui& gui_;
  platform::Graph& graph_;
  platform::Machine& machine_;
  Muzix& muzix_;
  KeyboardInput& keys_;
  HamsObj& hams_;
};

}  // namespace game
