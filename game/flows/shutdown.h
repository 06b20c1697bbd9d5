#pragma once

namespace platform {
class Graph;
class Machine;
class PictureKit;
}  // namespace platform

namespace game {

class HamsObj;
class KeyboardInput;
class MenuChooser;
class Muzix;
class Obj3DGui;
class Obj3DWindowHead;
class RobotObj;
class WellDrawing;

// The end of the program from the main menu's Exit.
class Shutdown {
 public:
  // `MenuWin` and `Verif` are the fixed windows of the menu and of the status
  // boxes.
  Shutdown(Obj3DGui& gui, platform::Machine& machine, platform::Graph& graph,
           platform::PictureKit& kit, Muzix& muzix, KeyboardInput& keys, HamsObj& hams,
           MenuChooser& menus, WellDrawing& well, RobotObj& robot, Obj3DWindowHead& MenuWin,
           Obj3DWindowHead& Verif);

  // "Quit?": No changes nothing. Yes gives back the pictures, shows the
  // closing box, closes graphics and the picture kit's disk store, and ends
  // the program with exit code 0 (ProgramExit), the exit chain to run.
  void ToQuit();
  // The closing box of the program: a note on where to find the game, until
  // a key or a click.
  void ToEnd();

 private:
  Obj3DGui& gui_;
  platform::Machine& machine_;
  platform::Graph& graph_;
  platform::PictureKit& kit_;
  Muzix& muzix_;
  KeyboardInput& keys_;
  HamsObj& hams_;
  MenuChooser& menus_;
  WellDrawing& well_;
  RobotObj& robot_;
  Obj3DWindowHead& MenuWin_;
  Obj3DWindowHead& Verif_;
};

}  // namespace game
