#pragma once

#include <string>

namespace platform {
class Machine;
}  // namespace platform

namespace game {

class CloseDuty;
struct GameState;
class HamsObj;
class KeyboardInput;
class LetterTiles;
class Muzix;
class Obj3DGui;
class RandomSource;
class ScoreB;
class ScoreLists;
class StatusPanel;
class ZSaveG;

// The end of a game whose new piece does not fit.
class GameOverFlow {
 public:
  // `UserName` is the current player.
  GameOverFlow(Obj3DGui& gui, platform::Machine& machine, Muzix& muzix, KeyboardInput& keys,
               HamsObj& hams, GameState& state, RandomSource& random, LetterTiles& tiles,
               StatusPanel& panel, ScoreB& scores, ScoreLists& lists, ZSaveG& saves,
               const std::string& UserName, CloseDuty& closeDuty);

  // "GAME OVER", and GameOver and Escaped set. A regular game enters its
  // score in the high score table and shows it; then, with a continue credit
  // left, the save of the level's start is restored with one credit less,
  // else the player's save is deleted. A short game touches no record. Every
  // waiting key is read into `Key` first; the random generator is seeded
  // afresh at the end. A close of the window on the way does the records'
  // part that is still to come (the score, the credit or the deletion).
  void PieceGameOver(char& Key);

 private:
  void enterScore();
  // The credit taken or the save deleted.
  void settleTheSave();
  void useContinueCredit();

  Obj3DGui& gui_;
  platform::Machine& machine_;
  Muzix& muzix_;
  KeyboardInput& keys_;
  HamsObj& hams_;
  GameState& s_;
  RandomSource& random_;
  LetterTiles& tiles_;
  StatusPanel& panel_;
  ScoreB& scores_;
  ScoreLists& lists_;
  ZSaveG& saves_;
  const std::string& userName_;
  CloseDuty& closeDuty_;
};

}  // namespace game
