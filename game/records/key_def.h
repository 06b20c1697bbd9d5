#pragma once

#include "game/state/save_game_rec.h"

namespace platform {
class Graph;
}  // namespace platform

namespace game {

class KeyboardInput;
class MenuChooser;
class Muzix;
class Obj3DGui;
class ReadFont;

// The default keys: arrows to move, drop with Page Down, bank with Home,
// boost with the up arrow, the bombs on 1, 2 and 3. KDChanged is cleared.
void ResetKeyDef(KeyDefRec& K);

// The dialog in which the player gives each of the 13 actions a key.
class KeyDefinition {
 public:
  KeyDefinition(Obj3DGui& gui, platform::Graph& graph, Muzix& muzix, KeyboardInput& keys,
                ReadFont& font, MenuChooser& menus)
      : gui_(gui), graph_(graph), muzix_(muzix), keys_(keys), font_(font), menus_(menus) {}

  // Asks whether to redefine the keys; if so, reads one key per action into
  // K as it goes, until the player says the keys are right (or resets them).
  void DefineUserKey(KeyDefRec& K);

 private:
  // Reads a key into `field` ("~" is refused) and clears the window for the
  // next prompt.
  void readKeyInto(KDStrType& field);
  // The answer to " Are All Inputs Correct?": 'Y', 'N' or 'R'.
  char readAnswer();
  void toPromptStart();

  Obj3DGui& gui_;
  platform::Graph& graph_;
  Muzix& muzix_;
  KeyboardInput& keys_;
  ReadFont& font_;
  MenuChooser& menus_;
};

}  // namespace game
