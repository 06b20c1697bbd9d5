#pragma once

#include <cstdint>

#include "game/state/board.h"

namespace platform {
class Machine;
}  // namespace platform

namespace game {

class CloseDuty;
class GameOverFlow;
struct GameState;
class HamsObj;
class KeyboardInput;
class Muzix;
class Obj3DGui;
class PieceSounds;
class PlayKeys;
class RandomSource;
class RobotObj;
class RowCheck;
class WellDrawing;

// The block numbers of a new piece's first `cells` cells: one mode per piece
// (R(3): even numbers 2..12, odd numbers 1..11 or any of 1..12), then per
// cell up to 12 draws until one differs from the cells before it; the 12th
// draw is taken as it comes. Entries past `cells` keep their values.
void PickColors(RandomSource& random, int cells, BlockNumDataType& colours);

// Where a new piece appears: its box's top-left corner in the middle of the
// well's top edge, rows -4..-1, in its first phase.
int16_t SpawnColumn(uint8_t gameIconX);
inline constexpr int16_t SpawnRow = -4;

// The pieces of one game: each new piece falls one row every GlbDelay clock
// ticks once it is inside the well (15 ms a row above it) while the keys act
// between the steps; when it rests the full rows go. BlockDelay counts the
// ticks to the next fall step across pieces and keys.
//
// In a regular game a close of the window saves the game as it stood before
// the key being carried out (pause, help, a bomb aimed or going off
// included): as Escape saves it, the well without the falling piece; from the
// moment a piece comes to rest until the next one falls, with that piece in
// the well, as it stood when it came to rest or once its rows were checked.
class FallingPiece {
 public:
  FallingPiece(Obj3DGui& gui, platform::Machine& machine, Muzix& muzix, KeyboardInput& keys,
               HamsObj& hams, GameState& state, RandomSource& random, WellDrawing& well,
               RobotObj& robot, PieceSounds& sounds, PlayKeys& playKeys, RowCheck& rows,
               GameOverFlow& gameOver, CloseDuty& closeDuty);

  // The well drawn afresh for a game's first piece: bank and game over
  // cleared, the level's pace taken, the mouse pointer hidden.
  void OpenWell();
  // Runs pieces until a new one does not fit (GameOver and Escaped set), a
  // row check reaches the level's target (NextLevel set, Escaped clear) or
  // the player leaves with Escape (Escaped set).
  void StartBlock();

  // The next piece becomes current, with its colours, its sound and the
  // previews beside the robot; `Key` is reset to a space.
  void NewPiece(char& Key);
  // Waits and makes fall steps until a key waits or the piece comes to rest
  // (NewBlock set). Above the well there is no wait per tick.
  void TimeDelay();

  // The piece is falling: the loop waits for its next step or for a key.
  bool Falling() const { return falling_; }
  // The pieces that have become current since the program started.
  uint32_t Pieces() const { return pieces_; }

 private:
  void newPieceSound();
  void showPreviews();
  // One fall step; false when the piece came to rest instead.
  bool fallStep();
  void comeToRest();
  // What a close saves from now on in a regular game: ZGame with the well
  // without the falling piece / with the well as it is.
  void oweGameWithoutPiece();
  void oweGameAsItIs();

  Obj3DGui& gui_;
  platform::Machine& machine_;
  Muzix& muzix_;
  KeyboardInput& keys_;
  HamsObj& hams_;
  GameState& s_;
  RandomSource& random_;
  WellDrawing& well_;
  RobotObj& robot_;
  PieceSounds& sounds_;
  PlayKeys& playKeys_;
  RowCheck& rows_;
  GameOverFlow& gameOver_;
  CloseDuty& closeDuty_;
  bool falling_ = false;
  uint32_t pieces_ = 0;
};

}  // namespace game
