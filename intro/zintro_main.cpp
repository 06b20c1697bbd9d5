// ZINTRO, the title program, in a window of its own. It takes no arguments
// (only --help and --version are answered; every other word is ignored),
// reads its pictures and animations from the working folder and ends with
// exit code 0 however it ends. The window follows the port's settings file and
// opens where the game's was when it last ended.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "intro/intro.h"
#include "platform/dos/dos.h"
#include "platform/dos/text_console.h"
#include "platform/machine/program_exit.h"
#include "platform/port/port_options.h"
#include "platform/port/port_settings.h"
#include "platform/sdl/sdl_machine.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (const auto answer = platform::ParseIntroCommandLine(args)) {
    std::fputs(answer->text.c_str(), stdout);
    return answer->exitCode;
  }
  try {
    const platform::PortPaths paths = platform::PortPathsOfEnvironment();
    const platform::PortSettings port =
        platform::LoadPortSettings("ZINTRO", paths.settings, false, {}, std::cerr);
    platform::SdlSettings sdl;
    platform::MachineSettings settings;
    platform::ApplyTo(port, settings);
    // The window opens as the game's was last (the game keeps it).
    platform::ApplyTo(port, platform::LoadWindowMemory(paths.windowPlace), sdl);
    sdl.windowTitle = "Zorvant II";
    platform::SdlMachine machine(sdl, settings);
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
