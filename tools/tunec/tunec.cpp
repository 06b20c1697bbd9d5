// Compiles a tune source into a Standard MIDI File.
// Usage: tunec <tune> <output>. Errors name the source's line and fail.

#include "tools/common/build_files.h"

#include <iostream>
#include <string>

#include "tools/tunec/tune_compiler.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: tunec <tune> <output>\n";
    return 2;
  }
  const std::optional<std::string> source = buildtool::readFile(argv[1]);
  if (!source) {
    std::cerr << argv[1] << ": cannot open\n";
    return 1;
  }
  const auto compiled = tunec::compileTune(*source);
  if (const auto* error = std::get_if<tunec::TuneError>(&compiled)) {
    std::cerr << argv[1] << ":" << error->line << ": error: " << error->message << "\n";
    return 1;
  }
  const auto& midi = std::get<std::vector<uint8_t>>(compiled);
  if (!buildtool::writeFile(argv[2], midi)) {
    std::cerr << argv[2] << ": cannot write\n";
    return 1;
  }
  return 0;
}
