#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace platform {
class Graph;
}

namespace game {

class KeyboardInput;
class Muzix;
class Obj3DGui;
class Obj3DWindow;
class ReadFont;

// One line of a message and its colour.
struct MessageLine {
  uint8_t colour;
  std::string_view text;
};

// The player dialog's window `InfoA`, (160,140)-(440,227), grey on grey; the
// short-game name dialog and the record messages take the same shape.
void InitInfoA(Obj3DWindow& box);

// The messages about the player's records: each waits for a key or a click
// after the error buzz.
class RecordMessages {
 public:
  RecordMessages(Obj3DGui& gui, platform::Graph& graph, ReadFont& font, Muzix& muzix,
                 KeyboardInput& keys)
      : gui_(gui), graph_(graph), font_(font), muzix_(muzix), keys_(keys) {}

  // A message in `box` (shaped by InitInfoA) as the continue flow tells the
  // player about his records: shown at once, its client area black, the
  // lines from the top in the 8x8 font, the error buzz, then until a key or
  // a click; the box is closed and the keyboard left empty.
  void InfoMessage(Obj3DWindow& box, std::span<const MessageLine> lines);
  // The same in a box of its own.
  void InfoMessage(std::span<const MessageLine> lines);

  // The continue flow's word that the player's save cannot be loaded, in
  // `InfoA`: "Saved game is damaged!", "Can't continue!".
  void SaySaveDamaged(Obj3DWindow& InfoA);

  // Tells the player, in the status window that said the game was being
  // saved, that it was not: "NOT SAVED!" in yellow on the line below the
  // current position, the error buzz, then until a key or a click. The
  // caller closes the window as it would have.
  void SayNotSaved();

 private:
  Obj3DGui& gui_;
  platform::Graph& graph_;
  ReadFont& font_;
  Muzix& muzix_;
  KeyboardInput& keys_;
};

}  // namespace game
