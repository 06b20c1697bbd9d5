#pragma once

#include "game/records/saved_games.h"

namespace game {

struct GameState;
class KeyDefinition;
class Obj3DGui;
class RandomSource;
class ReadFont;
class RecordMessages;
class RegularGame;
class RobotEntrance;
class UserScr;
class ZSaveG;

// The main menu's "Continue Saved Game".
class SavedGameContinue {
 public:
  struct Parts {
    RecordMessages& messages;
    GameState& state;
    RandomSource& random;
    UserScr& users;
    ZSaveG& saves;
    KeyDefinition& keyDialog;
    RobotEntrance& entrance;
    RegularGame& regularGame;
  };
  explicit SavedGameContinue(Parts parts) : p_(parts) {}

  // Asks for the player and plays on from his save exactly as it was stored,
  // the well's width, speed and piece range too. A player without a save
  // file, or with one that cannot be read, is told so.
  void ContinueSavedGame();

 private:
  // Every field of ZGame from the save, over the level's conditions; ZGame
  // and the level stay as they were unless the save was loaded.
  GameLoad loadSavedGame();
  void sayNameNotFound();

  Parts p_;
};

}  // namespace game
