// ZINTRO, the title program, in a window of its own. It takes no arguments,
// reads its pictures and animations from the working folder and ends with
// exit code 0 however it ends.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>

#include "intro/intro.h"
#include "platform/dos/dos.h"
#include "platform/dos/text_console.h"
#include "platform/machine/program_exit.h"
#include "platform/sdl/sdl_machine.h"

int main() {
  try {
    platform::SdlMachine machine;
    platform::Dos dos(machine, std::filesystem::current_path());
    platform::TextConsole console(machine, std::cout);
    intro::RunIntro(machine, dos, console);
  } catch (const platform::ProgramExit&) {
    // The window was closed; the sequence has set the video mode back.
  } catch (const std::exception& error) {
    std::fprintf(stderr, "ZINTRO: %s\n", error.what());
  }
  return 0;
}
