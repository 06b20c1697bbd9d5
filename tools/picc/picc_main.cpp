// picc SOURCE.txt OUTPUT.ZIM
//
// Compiles a text picture (the format of picture_source.h) into a 16-colour
// PCX file. A malformed source fails with "file:line: message".

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "picture_source.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: picc SOURCE OUTPUT\n";
    return 2;
  }
  const std::string sourcePath = argv[1];
  std::ifstream in(sourcePath, std::ios::binary);
  if (!in) {
    std::cerr << sourcePath << ": cannot be read\n";
    return 1;
  }
  const std::string source{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const picc::CompileResult picture = picc::compilePicture(source);
  if (!picture) {
    std::cerr << picc::formatError(sourcePath, picture.error()) << "\n";
    return 1;
  }
  const std::vector<uint8_t> bytes = platform::encodePcx(*picture);
  const std::filesystem::path outputPath = argv[2];
  std::ofstream out(outputPath, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) {
    std::cerr << outputPath.string() << ": cannot be written\n";
    out.close();
    std::filesystem::remove(outputPath);
    return 1;
  }
  return 0;
}
