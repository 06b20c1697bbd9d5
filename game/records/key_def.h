#pragma once

#include "game/state/save_game_rec.h"

namespace game {

class MenuChooser;
class Obj3DGui;
class ReadFont;

// The default keys: arrows to move, drop with Page Down, bank with Home,
// boost with the up arrow, the bombs on 1, 2 and 3. KDChanged is cleared.
void ResetKeyDef(KeyDefRec& K);

// The dialog in which the player gives each of the 13 actions a key.
class KeyDefinition {
 public:
  KeyDefinition(Obj3DGui& gui, ReadFont& font, MenuChooser& menus)
      : gui_(gui), font_(font), menus_(menus) {}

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
  ReadFont& font_;
  MenuChooser& menus_;
};

}  // namespace game
