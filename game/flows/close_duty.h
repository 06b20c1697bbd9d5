#pragma once

#include <functional>
#include <optional>

#include "game/state/save_game_rec.h"

namespace game {

class ZSaveG;

// What closing the window owes the player's records at this moment of a
// regular game, kept up to date by the flows: nothing (the files hold the
// game as it is), a save of the game as it stood at its last whole moment,
// or the rest of the bookkeeping of a game that has ended. A close settles
// it, without a word on the screen, before the program ends.
class CloseDuty {
 public:
  explicit CloseDuty(ZSaveG& saves) : saves_(saves) {}

  // From now on a close writes `game` to the player's save file.
  void OweSave(const SaveGameRec& game);
  // Writes `game` to the player's save file now; while it is not written, a
  // close writes it. False when the disk refused it.
  bool Save(const SaveGameRec& game);
  // From now on a close runs `work`, which shows nothing and waits for no one.
  void OweWork(std::function<void()> work);
  // Nothing is owed: a close ends the program at once.
  void Clear();

  // The window was closed: what is owed is done, once.
  void Settle();

 private:
  ZSaveG& saves_;
  std::optional<SaveGameRec> save_;
  std::function<void()> work_;
};

}  // namespace game
