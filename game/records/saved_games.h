#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "game/state/save_game_rec.h"

namespace platform {
class Dos;
}

namespace game {

// The save file of a player: the name followed by ".SAV". A name that cannot
// name a file of the game's folder has none (empty: DOS could not create
// ".SAV"; too long for a file name; a separator or a control character in
// it), so nothing is ever saved, loaded or deleted under it.
std::optional<std::string> SaveFileName(std::string_view name);

// The record a save file holds: its first record's worth, when it has that
// much and it is a record.
std::optional<SaveGameRec> ReadSaveFile(std::span<const uint8_t> file);

// Puts the values a regular game starts from into G; RBuf, BSpeed and KeyDef
// stay as they were.
void InitGame2Start(SaveGameRec& G);

// What LoadGame found.
enum class GameLoad : uint8_t {
  Loaded,   // G holds the saved game
  NewGame,  // no save file: G holds the new-game record with the default keys
  Damaged,  // the file cannot be read, is short or holds no record: G and the file are untouched
};

// The saved games on disk, one per player, in the working directory.
class ZSaveG {
 public:
  // `UserName` is the current player's name, which SaveGame writes under.
  ZSaveG(platform::Dos& dos, const std::string& UserName) : dos_(dos), userName_(UserName) {}

  // Writes G to the current player's file, whole or not at all (a read-only
  // file is replaced too). False when it was not saved: no name, or the disk
  // refused; an earlier file then stays as it was.
  bool SaveGame(SaveGameRec G);
  // Fills G from the file of `Name`; from a longer file the first record's
  // worth is read.
  GameLoad LoadGame(std::string_view Name, SaveGameRec& G);
  // Empties the file of `Name`, then deletes it. A read-only file is neither
  // emptied nor deleted; false then, or when the disk refused.
  bool WipeGame(std::string_view Name);

 private:
  platform::Dos& dos_;
  const std::string& userName_;
};

}  // namespace game
