#pragma once

#include <string_view>

namespace platform {
class Graph;
class Machine;
class PictureKit;
}  // namespace platform

namespace game {

class KeyboardInput;
class Muzix;
class Obj3DGui;
class RandomSource;
class ReadFont;
class RobotObj;

// The celebration at the end of the first world, drawn on the second display
// page over the game screen, which is shown again untouched afterwards.
class EndScreen {
 public:
  EndScreen(Obj3DGui& gui, platform::Machine& machine, platform::Graph& graph,
            platform::PictureKit& kit, Muzix& muzix, KeyboardInput& keys, ReadFont& font,
            RobotObj& robot, RandomSource& random);

  // Congratulates the player by name with a picture and a fanfare, lets two
  // robots jump until a key, then leaves a note with a hint until a key.
  void EndScr(std::string_view Name);

 private:
  void drawPage(std::string_view name);
  void showPicture();
  void fanfare();
  void jumpRobots();
  void jump(int x);
  void showNote();

  Obj3DGui& gui_;
  platform::Machine& machine_;
  platform::Graph& graph_;
  platform::PictureKit& kit_;
  Muzix& muzix_;
  KeyboardInput& keys_;
  ReadFont& font_;
  RobotObj& robot_;
  RandomSource& random_;
};

}  // namespace game
