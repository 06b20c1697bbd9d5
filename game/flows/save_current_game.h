#pragma once

namespace platform {
class Graph;
class Machine;
}  // namespace platform

namespace game {

class CloseDuty;
struct GameState;
class Muzix;
class Obj3DWindowHead;
class ReadFont;
class RecordMessages;

// The save of a regular game that the player leaves with Escape.
class CurrentGameSave {
 public:
  // `Verif` is the shared status window.
  CurrentGameSave(platform::Machine& machine, platform::Graph& graph, Muzix& muzix, ReadFont& font,
                  RecordMessages& messages, GameState& state, Obj3DWindowHead& Verif,
                  CloseDuty& closeDuty);

  // Stores ZGame with the well as it is (the caller has taken the falling
  // piece off it) while the status window says so, over a low hum. A save
  // that could not be written is told in the same window; a close of the
  // window until the save is written writes it (the falling piece's loop
  // owes it from before the Escape key).
  void SaveCurrGame();

 private:
  platform::Machine& machine_;
  platform::Graph& graph_;
  Muzix& muzix_;
  ReadFont& font_;
  RecordMessages& messages_;
  GameState& s_;
  Obj3DWindowHead& Verif_;
  CloseDuty& closeDuty_;
};

}  // namespace game
