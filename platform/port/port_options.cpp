#include "platform/port/port_options.h"

#include <algorithm>

namespace platform {

std::string VersionText(std::string_view program) {
  return std::string(program) + " " ZORVANT_VERSION
                                "\nZorvant II for Linux and SDL2, a port of the DOS game.\n";
}

std::optional<ProgramAnswer> ParseIntroCommandLine(std::span<const std::string> args) {
  if (std::ranges::find(args, "--help") != args.end()) {
    return ProgramAnswer{0,
                         "Usage: ZINTRO\n"
                         "The title program of Zorvant II: its pictures and animation, then it "
                         "ends.\nIt reads its files from the working folder and takes no "
                         "arguments.\n\n"
                         "  --help     show this and end\n"
                         "  --version  show the version and end\n"};
  }
  if (std::ranges::find(args, "--version") != args.end())
    return ProgramAnswer{0, VersionText("ZINTRO")};
  return std::nullopt;
}

}  // namespace platform
