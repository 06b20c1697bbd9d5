#pragma once

namespace platform {

// Thrown to end the program with an exit code; main() catches it, runs the
// exit chain and returns the code.
struct ProgramExit {
  int code = 0;
};

}  // namespace platform
