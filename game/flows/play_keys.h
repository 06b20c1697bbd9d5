#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "game/state/save_game_rec.h"
#include "platform/machine/pad.h"

namespace platform {
class Graph;
class Machine;
}  // namespace platform

namespace game {

class Bombs;
class CurrentGameSave;
struct GameState;
class InfoScreens;
class KeyboardInput;
class Muzix;
class Obj3DGui;
class Obj3DWindow;
class RandomSource;
class RobotObj;
class SBCls;
class StatusPanel;
class WellDrawing;

using platform::PlayAction;

// The action the first matching key gives the code, if any: the thirteen
// keys of the key table in the order the game compares them, then Escape and
// F1, which no one can redefine.
std::optional<PlayAction> BoundAction(const KeyDefRec& keys, std::string_view code);
// The keystrokes of those keys by their actions, for the machine's game pad.
platform::PlayKeyTable PlayKeyTableOf(const KeyDefRec& keys);

// The key pair that switches the hidden debug mode: a setting of the
// program, by character code.
struct DebugSwitchKeys {
  uint8_t first = 247;
  uint8_t second = 35;
};

// The keys during play: each call reads one key and carries out what it is
// bound to, leaving the well and the screen as consistent as it found them:
// the piece is always erased before it moves and drawn again where it ends.
class PlayKeys {
 public:
  PlayKeys(Obj3DGui& gui, platform::Machine& machine, platform::Graph& graph, Muzix& muzix,
           KeyboardInput& keys, GameState& state, RandomSource& random, WellDrawing& well,
           StatusPanel& panel, RobotObj& robot, Bombs& bombs, InfoScreens& screens, SBCls& SB,
           CurrentGameSave& saver, Obj3DWindow& GMSG, DebugSwitchKeys debugSwitch = {});

  // Handles the key that waits, if one does; `Key` receives the character
  // read (the scan code's for an extended key), and Escape there ends the
  // falling-piece loop. Returns with the well's viewport selected, except
  // after the debug keys that change the level.
  void WhenKeyPressed(char& Key);

  // Up to n clock ticks, one at a time, until a key waits; the key stays.
  void WaitTicksOrKey(int n);

  // What Escape does: the piece off the well and, in a regular game, the
  // game saved; Escaped ends the loop.
  void LeaveGame();

 private:
  void perform(PlayAction action);
  // The keys no binding took, by their raw character; false when the
  // handler is to end at once.
  bool unboundKey(char& Key);
  void debugSwitch();
  // A debug key while the debug mode is on; false when it was none.
  bool debugKey(char key, bool& endsAtOnce);

  void MoveLeft();
  void MoveRight();
  void moveSideways(int16_t dx);
  void StepDown();
  void DropPiece();
  void RotatePiece();
  // The column at which the piece, off the well, fits after being pushed
  // away from the wall its first failing cell lay beyond; a cell blocked by
  // a resting block stops the push.
  int16_t wallShift(int16_t x);
  void BoostPiece();
  void BankPiece();
  void exchangeWithBank();
  void ToggleGrid();
  void ToggleSound();
  void PauseGame();
  void blinkPaused(int16_t x, int16_t y);
  void robotPoses(std::initializer_list<uint8_t> poses);
  void Help();

  void refuse();         // a move or an exchange that does not fit
  void refuseMissing();  // no booster or bank left
  void showBankPreview(uint8_t colour);

  Obj3DGui& gui_;
  platform::Machine& machine_;
  platform::Graph& graph_;
  Muzix& muzix_;
  KeyboardInput& keys_;
  GameState& s_;
  RandomSource& random_;
  WellDrawing& well_;
  StatusPanel& panel_;
  RobotObj& robot_;
  Bombs& bombs_;
  InfoScreens& screens_;
  SBCls& SB_;
  CurrentGameSave& saver_;
  Obj3DWindow& GMSG_;
  DebugSwitchKeys debugSwitch_;
};

}  // namespace game
