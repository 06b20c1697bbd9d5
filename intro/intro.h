#pragma once

#include <string_view>

#include "platform/graph/graphics_kit.h"

namespace platform {
class Dos;
class Machine;
class TextConsole;
}  // namespace platform

namespace intro {

// The title program's pictures and animations, read from the working folder.
inline constexpr std::string_view kTitlePicture = "zintro.zim";
inline constexpr std::string_view kFirstAnimation = "Z2G0.zfl";
inline constexpr std::string_view kMainAnimation = "Z2G.zfl";
inline constexpr std::string_view kPublisherPicture = "ombrel.zim";

// The title program ZINTRO: the title picture fades in, the title animation
// plays (its main part twice unless a key waits), then the publisher's
// picture; each fades out to black. The video mode found at the start is set
// again however the sequence ends, a window closed among them (ProgramExit
// passes through). Its only messages, for a missing 256-colour mode, go to
// the console, which is the program's standard output.
class Intro {
 public:
  Intro(platform::Machine& machine, platform::Dos& dos, platform::TextConsole& console);

  // Every step; the program's exit code, 0 however it ends.
  int run();

 private:
  // Mode 20 after its test, remembering the mode found; false (with the
  // message) when the adapter lacks it.
  bool InitGraph(int mode);
  // Mode 19 likewise, once InitGraph has run.
  bool SetGraphMode(int mode);
  // Sets the mode remembered by InitGraph again.
  void CloseGraph();
  bool testMode(int mode);
  // Shows the file's picture with all colours black, then raises every
  // colour towards the picture's in 64 steps, `speed` stall units each.
  void fadein(std::string_view file, int speed);
  // Darkens the colours shown to black in 25 steps of 20 ms.
  void fadeout();
  // Waits `ms` in 5 ms steps; a waiting key (not read) ends it.
  void Pause(int ms);
  // Reads and drops every waiting key.
  void ClearKey();
  void playAnimation(std::string_view file);

  platform::Machine& machine_;
  platform::TextConsole& console_;
  platform::GraphicsKit kit_;
  int oldMode_ = 0;
};

// The title program on a machine: what ZINTRO runs, and what the game runs in
// its own window.
int RunIntro(platform::Machine& machine, platform::Dos& dos, platform::TextConsole& console);

}  // namespace intro
