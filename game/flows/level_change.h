#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "game/play/status_panel.h"

namespace platform {
class Graph;
class Machine;
}  // namespace platform

namespace game {

class Bombs;
class CloseDuty;
class EndScreen;
class EnergyConversion;
struct GameState;
class HamsObj;
class HiddenImagesGame;
class KeyboardInput;
class MusicMenus;
class Muzix;
class Obj3DGui;
class Obj3DWindowHead;
class RandomSource;
class ReadFont;
class RecordMessages;
class RobotEntrance;
class RobotObj;
class ScoreB;
class ScoreLists;
class SequenceMemoryGame;
class Weapon;
class WellDrawing;
class ZSaveG;

// The bonus brain game that greets a new level of a regular game, if any.
enum class LevelBonusGame : uint8_t { None, SequenceMemory, HiddenImages };
struct LevelBonus {
  LevelBonusGame game = LevelBonusGame::None;
  int16_t argument = 0;  // the sequence game's length level, or the new level
};
LevelBonus LevelBonusFor(int32_t newLevel);

// Whether finishing `level` ends a world and so enters the high scores.
bool EndsAWorld(int32_t level);

// The transition from one level of a regular game to the next: the well
// zapped, the world's high score, the bonuses, the world and game endings,
// the two saves, the rest hint, the robot's announcement and the new level.
class LevelChange {
 public:
  struct Parts {
    Obj3DGui& gui;
    platform::Machine& machine;
    platform::Graph& graph;
    Muzix& muzix;
    Weapon& weapon;
    KeyboardInput& keys;
    HamsObj& hams;
    ReadFont& font;
    RecordMessages& messages;
    GameState& state;
    RandomSource& random;
    Bombs& bombs;
    ScoreB& scores;
    ScoreLists& lists;
    const std::string& UserName;
    EnergyConversion& energy;
    SequenceMemoryGame& sequenceGame;
    HiddenImagesGame& hiddenImages;
    EndScreen& endScreen;
    ZSaveG& saves;
    CloseDuty& closeDuty;
    Obj3DWindowHead& Verif;
    Obj3DWindowHead& CLWin;
    RobotObj& robot;
    StatusPanel& panel;
    RobotEntrance& entrance;
    MusicMenus& music;
    WellDrawing& well;
    TypeText crazyText;
  };
  explicit LevelChange(Parts parts) : p_(std::move(parts)) {}

  // NextLevel has been raised: the level just finished is GLevel. After an
  // Escape only the world's high score is taken. Finishing the last level
  // plays the final sequence, deletes the save and leaves Escaped set.
  // A close of the window once a save has begun writes it first; once the
  // last level's score is in the table, it deletes the save.
  void ChangeLevel();

 private:
  void recordWorldScore();
  void payBonuses();
  // False when the new level has no bonus game.
  bool playBonusGame(int16_t& points, int16_t& energy);
  void sayWorldOneDone();
  // Verif with "Good Job!" and the lines typed, each on its own line.
  void showGoodJob(std::initializer_list<std::string_view> lines);
  void noteAndKey();
  void finalSequence();
  void endTheGame();
  void saveMessage();
  void restHint();
  void bombPage();
  void announce();
  void drawRing(int i);
  void buildLevel();
  // ZGame with the well as it is, to the player's save file.
  bool saveGame();
  // The same as a close would write it from now on.
  void oweTheSave();
  void typeLine(std::string_view line);

  Parts p_;
};

}  // namespace game
