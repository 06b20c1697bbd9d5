#pragma once

#include <cstdint>
#include <string_view>

#include "game/features/bomb_rules.h"

namespace platform {
class Graph;
class Machine;
}  // namespace platform

namespace game {

struct GameState;
class KeyboardInput;
class Muzix;
class Obj3DGui;
class RandomSource;
class RobotObj;
class StatusPanel;
class Weapon;
class WellDrawing;

// The row removal of the row check, which the regular bomb borrows: the
// row's animation, its wipe with a text, and the drop of every row above it.
class RowRemoval {
 public:
  virtual ~RowRemoval() = default;
  virtual void DestroyY(int16_t y) = 0;
  virtual void WipeY(int16_t y, std::string_view text) = 0;
  virtual void DeleteY(int16_t y) = 0;
};

// The three bombs the player fires from the keys during play, their parts
// and the well-wide zap of the super bomb and of every level end. Each bomb
// runs whole while the falling piece is frozen; an empty stock only plays the
// refusal sound. The game owns one for the whole run, so the aiming row
// stays where the player left it from bomb to bomb and game to game.
class Bombs {
 public:
  Bombs(Obj3DGui& gui, platform::Machine& machine, platform::Graph& graph, Muzix& muzix,
        Weapon& weapon, KeyboardInput& keys, GameState& state, RandomSource& random,
        StatusPanel& panel, RobotObj& robot, WellDrawing& well, RowRemoval& rows);

  // The regular bomb: the player aims at a row, which goes unscored and
  // drops every row above it by one; the same piece falls on.
  void FireWipeBomb();
  // The aiming dialog with its top-left corner at (x, y): the bar moves with
  // the up and down keys and fires on Enter, Space or when its tone has run
  // out. Escape and every other key are ignored. Returns the row, 0..23.
  int16_t RunBomb(int16_t x, int16_t y);

  // The match bomb: every block whose number matches a cell of the falling
  // piece goes, the piece included, then every column collapses. Sets
  // NewBlock (the next piece is due) and BombUsed (the next row check scores
  // nothing and raises the row target).
  void MatchBomb();
  // The robot's charge before the match bomb.
  void FlashRobot();
  // Blinks cell (x, y) with its own block picture, then leaves picture 13.
  void BlinkBlock(int16_t x, int16_t y);
  // Removes every block of number v from the well, hidden rows included;
  // -1 does nothing.
  void DestroyBlock(int16_t v);
  // Lets every block of column x fall onto the one below it or the floor.
  void StackX(int16_t x);

  // The super bomb: the well is cleared and the row target rises by two; the
  // same piece falls on in the empty well.
  void FireSuperBomb();
  // Its effect: the robot's charge, ZapScr, the explosion.
  void SuperBomb();

  // Fills every gap of the visible well, then clears it row by row: every
  // cell of rows 0..23 in the live width ends Empty.
  void ZapScr();

  uint8_t AimRow = AimFloor;

 private:
  // The charge animation around the robot: `rectangles` growing frames,
  // `stepMillis` apart, and the charge tone up to `toneEnd` Hz.
  void charge(int rectangles, uint32_t stepMillis, uint16_t toneEnd);
  void chargeFrame(int i);
  void chargeTone(uint16_t toneEnd);
  void refuse();
  void takePieceOff();
  void putPieceBack();
  void gridOff();
  void gridOn();
  void payDirectCosts(BombKind kind);
  void failureSound();
  void zapFill(int16_t x, int16_t y);
  void zapRow(int16_t y);
  void destroyChirp();
  void markBlocks(int16_t v);
  void eraseBlocks(int16_t v);
  void click(uint16_t hertz, uint16_t ticks);
  bool soundOn() const;

  Obj3DGui& gui_;
  platform::Machine& machine_;
  platform::Graph& graph_;
  Muzix& muzix_;
  Weapon& weapon_;
  KeyboardInput& keys_;
  GameState& s_;
  RandomSource& random_;
  StatusPanel& panel_;
  RobotObj& robot_;
  WellDrawing& well_;
  RowRemoval& rows_;
};

}  // namespace game
