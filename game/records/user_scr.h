#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "game/toolkit/windows.h"

namespace platform {
class Dos;
class TextConsole;
}  // namespace platform

namespace game {

class MenuChooser;
class Obj3DGui;
class ReadFont;

// The name in UINFO.Dat: its first line, without the line end, 255
// characters at most.
std::string FirstLineOf(std::span<const uint8_t> text);

// The player's name and the check of the installation.
class UserScr {
 public:
  static constexpr const char* InfoFile = "UINFO.Dat";

  UserScr(Obj3DGui& gui, ReadFont& font, MenuChooser& menus, platform::Dos& dos,
          platform::TextConsole& console);

  // Returns when every data file the game needs is there; else says so on
  // the text screen, waits for a key and ends the program with exit code 1.
  void CheckAllFiles();
  // Which player plays: offers the name used last time and lets the player
  // type another, which UINFO.Dat then remembers. 1 when that player has a
  // saved game, 0 when not, -1 when the player cancelled (UINFO.Dat is then
  // left as it was).
  int16_t ContinueUserInfo();

  std::string UserName;  // the current player
  Obj3DWindow InfoA;     // the dialog's window; the menu asks more in it

 private:
  // Says which files are missing and ends the program.
  [[noreturn]] void reportMissingFiles();
  void showCurrentName();
  // Lets the player type a name until it is valid; false on ESC.
  bool askForName();

  Obj3DGui& gui_;
  ReadFont& font_;
  MenuChooser& menus_;
  platform::Dos& dos_;
  platform::TextConsole& console_;
};

}  // namespace game
