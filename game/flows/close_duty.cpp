/*
 * Holds at most one duty for the moment of closing, a save or a piece of work: owing either drops
 * the other.
 */
#include "game/flows/close_duty.h"

#include <utility>

#include "game/records/saved_games.h"

namespace game {

void CloseDuty::OweSave(const SaveGameRec& game) {
  work_ = nullptr;
  save_ = game;
}

bool CloseDuty::Save(const SaveGameRec& game) {
  OweSave(game);
  if (!saves_.SaveGame(game)) return false;
  Clear();
  return true;
}

void CloseDuty::OweWork(std::function<void()> work) {
  save_.reset();
  work_ = std::move(work);
}

void CloseDuty::Clear() {
  save_.reset();
  work_ = nullptr;
}

// Both members are emptied before anything runs, so a second call, even from within the work,
// finds nothing owed.
void CloseDuty::Settle() {
  const std::optional<SaveGameRec> save = std::exchange(save_, std::nullopt);
  const std::function<void()> work = std::exchange(work_, nullptr);
  if (save) saves_.SaveGame(*save);
  if (work) work();
}

}  // namespace game
