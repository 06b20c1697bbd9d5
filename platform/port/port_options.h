#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// A program's answer when it does not run: --help and --version (exit code
// 0, for standard output) or a bad option (exit code 1, one line for
// standard error).
struct ProgramAnswer {
  int exitCode = 0;
  std::string text;
};

// "<program> <version>" and the port's line.
std::string VersionText(std::string_view program);

// The title program's command line, after its name: it takes no arguments
// and so ignores every word but its two options. Nothing when it is to run.
std::optional<ProgramAnswer> ParseIntroCommandLine(std::span<const std::string> args);

}  // namespace platform
