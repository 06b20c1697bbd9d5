#pragma once

#include "game/play/status_panel.h"

namespace platform {
class Graph;
}  // namespace platform

namespace game {

struct GameState;
class KeyboardInput;
class Muzix;
class Obj3DGui;
class ReadFont;
class RobotObj;
class WellDrawing;

// The start of every level: the robot arrives in its corner, on the levels
// that have one walks and flies through the level's announcement, fires at
// the well, and the status panel is drawn.
class RobotEntrance {
 public:
  RobotEntrance(Obj3DGui& gui, platform::Graph& graph, Muzix& muzix, KeyboardInput& keys,
                ReadFont& font, GameState& state, RobotObj& robot, StatusPanel& panel,
                WellDrawing& well, TypeText crazyText);

  // `NoShow` (a continued game) leaves the announcement out on every level.
  // Ends with the robot at its home, one waiting key dropped and the well's
  // viewport selected.
  void ControlRobot(bool NoShow);

  static bool Announces(int32_t level);

 private:
  void arrive(bool announced);
  void announce();
  // Flies up `steps`, turns right and puts the text position beside the robot.
  void flyToLine(int16_t steps);
  void labelCorner(bool announced);
  void pauseIf(bool announced, uint16_t ticks);

  Obj3DGui& gui_;
  platform::Graph& graph_;
  Muzix& muzix_;
  KeyboardInput& keys_;
  ReadFont& font_;
  GameState& s_;
  RobotObj& robot_;
  StatusPanel& panel_;
  WellDrawing& well_;
  TypeText crazyText_;
};

}  // namespace game
