#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "game/toolkit/windows.h"

namespace platform {
class Dos;
class Graph;
class Machine;
class TextConsole;
}  // namespace platform

namespace game {

class KeyboardInput;
class MenuChooser;
class Muzix;
class NamePage;
class Obj3DGui;
class ReadFont;

// The name in UINFO.Dat: its first line, without the line end, 255
// characters at most.
std::string FirstLineOf(std::span<const uint8_t> text);

// The first of the data files the game needs that the folder of `dos` does
// not hold, if one is missing.
std::optional<std::string_view> MissingDataFile(const platform::Dos& dos);

// The player's name and the check of the installation.
class UserScr {
 public:
  static constexpr const char* InfoFile = "UINFO.Dat";

  // `complaints` (standard error) takes the one plain line of a missing
  // data file.
  UserScr(Obj3DGui& gui, platform::Machine& machine, platform::Graph& graph, Muzix& muzix,
          KeyboardInput& keys, ReadFont& font, NamePage& page, MenuChooser& menus,
          platform::Dos& dos, platform::TextConsole& console, std::ostream& complaints);

  // Returns when every data file the game needs is there; else says so on
  // the text screen, with a plain line on `complaints` that names the file
  // and the command that starts the game in its folder, waits for a key and
  // ends the program with exit code 1.
  void CheckAllFiles();
  // Which player plays: offers the name used last time and lets the player
  // type another, which UINFO.Dat then remembers. SaveExists when that player
  // has a saved game, NoSave when not, Cancelled when the player cancelled
  // (UINFO.Dat is then left as it was).
  static constexpr int16_t SaveExists = 1, NoSave = 0, Cancelled = -1;
  int16_t ContinueUserInfo();

  std::string UserName;  // the current player
  Obj3DWindow InfoA;     // the dialog's window; the menu asks more in it

 private:
  // Says that a file is missing and ends the program.
  [[noreturn]] void reportMissingFile(std::string_view file);
  void showCurrentName();
  // Lets the player type a name until it is valid; false on ESC.
  bool askForName();

  platform::Machine& machine_;
  platform::Graph& graph_;
  Muzix& muzix_;
  KeyboardInput& keys_;
  ReadFont& font_;
  NamePage& page_;
  MenuChooser& menus_;
  platform::Dos& dos_;
  platform::TextConsole& console_;
  std::ostream& complaints_;
};

}  // namespace game
