// picc SOURCE.txt OUTPUT.ZIM
//
// Compiles a text picture (the format of picture_source.h) into a 16-colour
// PCX file. A malformed source fails with "file:line: message".

#include "tools/common/build_files.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "picture_source.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: picc SOURCE OUTPUT\n";
    return 2;
  }
  const std::string sourcePath = argv[1];
  const std::optional<std::string> source = buildtool::readFile(sourcePath);
  if (!source) {
    std::cerr << sourcePath << ": cannot be read\n";
    return 1;
  }
  const picc::CompileResult picture = picc::compilePicture(*source);
  if (!picture) {
    std::cerr << picc::formatError(sourcePath, picture.error()) << "\n";
    return 1;
  }
  const std::vector<uint8_t> bytes = platform::encodePcx(*picture);
  const std::filesystem::path outputPath = argv[2];
  if (!buildtool::writeFile(outputPath, bytes)) {
    std::cerr << outputPath.string() << ": cannot be written\n";
    return 1;
  }
  return 0;
}
