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

// A world-2 game changes the width, the fall delay and the piece range of
// its well during a level, so a continue takes them from its save; every
// other level sets them afresh.
bool CarriesItsWell(const SaveGameRec& G);

// The game a save file holds: its first record's worth, when it has that
// much and it is a game the program can play, else nothing (damaged).
//
// A save is damaged when a field holds a value that no game stores there
// and that the game cannot play with: one its type cannot have (see
// decodeRecord: Booleans, key codes, cells, a well wider than 26 columns), a
// level below 1 (no level's conditions: the pieces would wait 14 s a step),
// of a world-2 save a well narrower than 5 columns (no piece would come in)
// or pieces that fall without a delay (14 s a step again), or a stock beyond
// what its cap lets it reach, for which the panel has no room: banks 0..3,
// boosters 0..11, R-bombs 0..7, M-bombs 0..10, S-bombs 0..11. Every other
// value plays as it comes: any score, energy, rows to go, continue credits
// or piece range, and a level however high; every sum on them wraps as its
// type wraps (AddWrapping), as the game's own arithmetic did.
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
  bool SaveGame(const SaveGameRec& G);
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
