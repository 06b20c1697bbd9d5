// Compiles a tune source into a Standard MIDI File.
// Usage: tunec <tune> <output>. Errors name the source's line and fail.

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "tools/tunec/tune_compiler.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: tunec <tune> <output>\n";
    return 2;
  }
  std::ifstream input(argv[1], std::ios::binary);
  if (!input) {
    std::cerr << argv[1] << ": cannot open\n";
    return 1;
  }
  std::string source;
  // One byte more than allowed, so that a larger file is seen and refused.
  source.resize(tunec::kMaxSourceBytes + 1);
  input.read(source.data(), static_cast<std::streamsize>(source.size()));
  source.resize(static_cast<size_t>(input.gcount()));

  const auto compiled = tunec::compileTune(source);
  if (const auto* error = std::get_if<tunec::TuneError>(&compiled)) {
    std::cerr << argv[1] << ":" << error->line << ": error: " << error->message << "\n";
    return 1;
  }
  const auto& midi = std::get<std::vector<uint8_t>>(compiled);
  std::ofstream output(argv[2], std::ios::binary);
  output.write(reinterpret_cast<const char*>(midi.data()),
               static_cast<std::streamsize>(midi.size()));
  if (!output.flush()) {
    std::cerr << argv[2] << ": cannot write\n";
    return 1;
  }
  return 0;
}
