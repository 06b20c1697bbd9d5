#pragma once

#include <cstdint>

namespace platform {
class Graph;
}  // namespace platform

namespace game {

class CloseDuty;
class FallingPiece;
struct GameState;
class HamsObj;
class KeyDefinition;
class LevelChange;
class MenuChooser;
class MusicMenus;
class Muzix;
class Obj3DGui;
class Obj3DWindowHead;
class RandomSource;
class ReadFont;
class RobotEntrance;
class RowCheck;
class UserScr;
class WellDrawing;

// "Level:" 1 or 4 for a new regular game; -1 when cancelled.
int16_t ToLevelMenu(MenuChooser& menus);

// A regular game: its start from the main menu and its loop, which the
// continue of a saved game runs too.
class RegularGame {
 public:
  struct Parts {
    Obj3DGui& gui;
    platform::Graph& graph;
    Muzix& muzix;
    HamsObj& hams;
    ReadFont& font;
    GameState& state;
    RandomSource& random;
    MenuChooser& menus;
    UserScr& users;
    CloseDuty& closeDuty;
    KeyDefinition& keyDialog;
    Obj3DWindowHead& MenuWin;
    RobotEntrance& entrance;
    WellDrawing& well;
    MusicMenus& music;
    FallingPiece& fallingPiece;
    RowCheck& rowCheck;
    LevelChange& levelChange;
  };
  explicit RegularGame(Parts parts) : p_(parts) {}

  // The start level, the player (a saved game of that name is overwritten
  // only when the player says so), the keys, the level set up; then the
  // game. Any cancel returns to the menu.
  void StartAllOver();
  // The level's music, the save of its start, then pieces, row checks and
  // level changes until the player leaves or the game is over; after it a
  // close of the window owes the game nothing.
  void PlayGame();
  // A regular game begins: the main menu closed, the grid off, the bank
  // free, the mouse pointer hidden.
  void LeaveMenu();

 private:
  // "Name already exists!": true when the player chose to overwrite.
  bool mayOverwrite();
  void setUpNewGame(int16_t level);

  Parts p_;
};

}  // namespace game
