#pragma once

#include <cstdint>
#include <string>

namespace platform {
class Dos;
class Machine;
}  // namespace platform

namespace game {

class FallingPiece;
struct GameState;
class KeyDefinition;
class MenuChooser;
class MusicMenus;
class Muzix;
class NamePage;
class Obj3DGui;
class RandomSource;
class ReadFont;
class RobotEntrance;
class RowCheck;
class ScoreObjDisplay;
class WellDrawing;

// The short-game table of short-game level 1000 + n: SG.HS1 ... SG.HS7.
std::string ShortGameTable(int32_t level);

// A game of one level of its own, entered in that level's short-game high
// score table; it never touches a save file or SCORE.HSC.
class ShortGame {
 public:
  struct Parts {
    Obj3DGui& gui;
    platform::Machine& machine;
    Muzix& muzix;
    NamePage& namePage;
    GameState& state;
    RandomSource& random;
    MenuChooser& menus;
    KeyDefinition& keyDialog;
    RobotEntrance& entrance;
    WellDrawing& well;
    MusicMenus& music;
    FallingPiece& fallingPiece;
    RowCheck& rowCheck;
    ScoreObjDisplay& lists;
    platform::Dos& dos;
  };
  explicit ShortGame(Parts parts) : p_(parts) {}

  // "Level:" A, B or C; the level from the new-game record with 2 banks and
  // a booster, the keys and the music; then pieces until the row target is
  // reached, the game is over or the player leaves; then the table.
  void PlayShortGame();

 private:
  void setUp(int32_t level);
  void play();
  void enterScore();

  Parts p_;
};

}  // namespace game
