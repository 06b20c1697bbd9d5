#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "colour.h"

namespace artgen {

// A malformed source: the message names the file and line, as compilers do.
class SourceError : public std::runtime_error {
 public:
  SourceError(const std::filesystem::path& file, int line, const std::string& message);
};

// A picture drawn as text, one character a pixel; a pixel without colour
// (a legend entry of "none") lets what lies below show through.
struct Sprite {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<std::optional<Rgb>> pixels;  // row-major
  const std::optional<Rgb>& at(int x, int y) const { return pixels[index(x, y)]; }

 private:
  size_t index(int x, int y) const { return static_cast<size_t>(y * width + x); }
};

// A text source of sprites:
//   # a comment; blank lines between statements are ignored
//   colour <character> <#rrggbb | none>
//   sprite <name>
//   <rows of legend characters, all of one width>
//   end
class ArtSource {
 public:
  static ArtSource read(const std::filesystem::path& file);
  static ArtSource parse(const std::filesystem::path& file, const std::string& text);

  // The sprite of that name; a SourceError when the source has none.
  const Sprite& sprite(const std::string& name) const;
  // The sprite of that name, or nothing.
  const Sprite* findSprite(const std::string& name) const;
  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
  int lineCount_ = 0;
  std::map<std::string, Sprite> sprites_;
};

}  // namespace artgen
