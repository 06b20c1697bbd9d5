#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "game/sound/muzix.h"

namespace platform {
class Dos;
class Graph;
class Machine;
class PictureKit;
class TextConsole;
}  // namespace platform

namespace game {

class CloseDuty;
struct GameState;
class HamsObj;
class KeyboardInput;
class MainMenu;
class RobotObj;
class SBCls;
class UserScr;
class Weapon;
class WellDrawing;

// What the command line asks for.
struct CommandLine {
  bool VGAMODE = false;         // /V: the 640x480 mode
  bool SkipTitle = false;       // /T: no title program
  OnOffType SoundToggle = SOn;  // /S: the speaker effects start switched off
};

// The switches of the parameters: a parameter starting with "/" sets those of
// its second and third characters that are S, T or V (in either case); every
// other character and parameter is passed over.
CommandLine ReadSwitches(std::span<const std::string> parameters);

// The program's start: the check of the installation and of the data files,
// the graphics mode and the pictures, then the main menu, which never
// returns. Every fatal failure is told on the text screen and ends the
// program with exit code 1 (ProgramExit).
class StartUp {
 public:
  struct Parts {
    platform::Machine& machine;
    platform::Graph& graph;
    platform::PictureKit& kit;
    Muzix& muzix;
    Weapon& weapon;
    KeyboardInput& keys;
    HamsObj& hams;
    GameState& state;
    platform::Dos& dos;
    platform::TextConsole& console;
    SBCls& SB;
    UserScr& users;
    WellDrawing& well;
    RobotObj& robot;
    MainMenu& menu;
    CloseDuty& closeDuty;
  };
  explicit StartUp(Parts parts) : p_(parts) {}

  // `parameters` are the command line's, without the program's name.
  [[noreturn]] void Start(std::span<const std::string> parameters);

  // Without any parameter the installation is wrong: says so, waits for a
  // key and ends the program. Else sets the switches.
  void UseParam(std::span<const std::string> parameters);
  // Open the 640x350 mode / the 640x480 mode and set the picture kit's
  // display type to match, or end the program.
  void InitGr();
  void InitGrVGA();
  // Msg, ": " and the graphics library's text of its last error, then the
  // end with exit code 1.
  [[noreturn]] void Abort(std::string_view Msg);
  void InitMouse();

  // The window was closed (or the program was asked to end): what the
  // game still owes the player's records is done (see CloseDuty), then the
  // program ends, with exit code 0, or 1 at a fatal start-up message, as
  // the message would have ended it.
  void WindowClosed();

  CommandLine switches;
  // The working buffer handed to the picture kit, for the whole run.
  std::array<uint8_t, 30000> Buffer{};

 private:
  struct GraphicsMode;
  void openGraphics(const GraphicsMode& wanted);
  [[noreturn]] void noEgaOrVga();
  [[noreturn]] void graphicsInitError(int code);
  [[noreturn]] void stop();

  Parts p_;
  bool closing_ = false;  // the window was closed and the records are being settled
  int closeCode_ = 0;     // the exit code of a close
};

}  // namespace game
