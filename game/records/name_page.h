#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "game/toolkit/keyboard_input.h"

namespace platform {
class Graph;
}

namespace game {

class Muzix;
class Obj3DGui;
class Obj3DWindow;
class ReadFont;

// A name a player may type: letters and digits only, and at least one.
bool IsValidName(std::string_view name);

// The black page in the player dialog's box on which names are typed.
class NamePage {
 public:
  NamePage(Obj3DGui& gui, platform::Graph& graph, ReadFont& font, Muzix& muzix)
      : gui_(gui), graph_(graph), font_(font), muzix_(muzix) {}

  // The open box (shaped by InitInfoA) cleared to a black page in a sunken
  // frame, the client edge raised; the position is its top-left corner.
  void FramePage(Obj3DWindow& box);

  // The page on which a player types a name: `lines` from 5 pixels down,
  // then `prompt` in yellow and the field between the glyphs >> and <<; the
  // name is read there, at most 8 characters, until Enter or ESC, whichever
  // ended it is returned.
  KeyType ReadNameOnPage(Obj3DWindow& box, std::span<const std::string_view> lines,
                         std::string_view prompt, std::string& name);

  // " Invalid Name!" and the signs not to type, on the black page; then
  // `buzz` and a pause of 12 clock ticks.
  void ShowInvalidName(Obj3DWindow& box, const std::function<void()>& buzz);

 private:
  Obj3DGui& gui_;
  platform::Graph& graph_;
  ReadFont& font_;
  Muzix& muzix_;
};

}  // namespace game
