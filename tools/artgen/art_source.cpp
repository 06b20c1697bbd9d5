#include "art_source.h"

#include "tools/common/build_files.h"

#include <cctype>
#include <sstream>

namespace artgen {

SourceError::SourceError(const std::filesystem::path& file, int line, const std::string& message)
    : std::runtime_error(file.string() + ":" + std::to_string(line) + ": " + message) {}

namespace {

std::optional<Rgb> parseHexColour(const std::string& word) {
  if (word.size() != 7 || word[0] != '#') return std::nullopt;
  unsigned value = 0;
  for (char c : word.substr(1)) {
    const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                      : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                      : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                                                                  : -1;
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<unsigned>(digit);
  }
  return Rgb{static_cast<float>(value >> 16), static_cast<float>((value >> 8) & 0xFF),
             static_cast<float>(value & 0xFF)};
}

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> result;
  for (std::string w; in >> w;) result.push_back(w);
  return result;
}

// Reads the statements line by line; one instance per source.
class Parser {
 public:
  Parser(const std::filesystem::path& file, const std::string& text) : file_(file), text_(text) {}

  std::map<std::string, Sprite> run() {
    while (nextLine()) {
      const auto w = words(line_);
      if (w.empty() || w[0][0] == '#') continue;
      if (w[0] == "colour") {
        colour(w);
      } else if (w[0] == "sprite") {
        sprite(w);
      } else {
        fail("expected 'colour', 'sprite' or a comment, found '" + w[0] + "'");
      }
    }
    return std::move(sprites_);
  }

  int lineNumber() const { return lineNumber_; }

 private:
  [[noreturn]] void fail(const std::string& message) const {
    throw SourceError(file_, lineNumber_, message);
  }

  bool nextLine() {
    if (!std::getline(text_, line_)) return false;
    if (!line_.empty() && line_.back() == '\r') line_.pop_back();
    ++lineNumber_;
    return true;
  }

  void colour(const std::vector<std::string>& w) {
    if (w.size() != 3 || w[1].size() != 1) fail("expected 'colour <character> <#rrggbb|none>'");
    const char code = w[1][0];
    if (legend_.contains(code)) fail(std::string("colour '") + code + "' is already defined");
    if (w[2] == "none") {
      legend_[code] = std::nullopt;
      return;
    }
    const auto rgb = parseHexColour(w[2]);
    if (!rgb) fail("bad colour '" + w[2] + "': expected #rrggbb or none");
    legend_[code] = rgb;
  }

  void sprite(const std::vector<std::string>& w) {
    if (w.size() != 2) fail("expected 'sprite <name>'");
    if (sprites_.contains(w[1])) fail("sprite '" + w[1] + "' is defined twice");
    Sprite s;
    s.name = w[1];
    const int startLine = lineNumber_;
    while (true) {
      if (!nextLine()) throw SourceError(file_, startLine, "sprite '" + s.name + "' has no 'end'");
      if (line_ == "end") break;
      row(s);
    }
    if (s.height == 0) fail("sprite '" + s.name + "' has no rows");
    sprites_[s.name] = std::move(s);
  }

  void row(Sprite& s) {
    const int width = static_cast<int>(line_.size());
    if (width == 0) fail("empty row in sprite '" + s.name + "'");
    if (s.height > 0 && width != s.width)
      fail("row is " + std::to_string(width) + " wide, the sprite's first row " +
           std::to_string(s.width));
    for (char c : line_) {
      const auto found = legend_.find(c);
      if (found == legend_.end()) fail(std::string("character '") + c + "' is not in the legend");
      s.pixels.push_back(found->second);
    }
    s.width = width;
    ++s.height;
  }

  const std::filesystem::path& file_;
  std::istringstream text_;
  std::string line_;
  int lineNumber_ = 0;
  std::map<char, std::optional<Rgb>> legend_;
  std::map<std::string, Sprite> sprites_;
};

}  // namespace

ArtSource ArtSource::parse(const std::filesystem::path& file, const std::string& text) {
  Parser parser(file, text);
  ArtSource source;
  source.file_ = file;
  source.sprites_ = parser.run();
  source.lineCount_ = parser.lineNumber();
  return source;
}

ArtSource ArtSource::read(const std::filesystem::path& file) {
  const std::optional<std::string> text = buildtool::readFile(file);
  if (!text) throw SourceError(file, 0, "cannot be read");
  return parse(file, *text);
}

const Sprite& ArtSource::sprite(const std::string& name) const {
  const Sprite* found = findSprite(name);
  if (!found) throw SourceError(file_, lineCount_, "no sprite '" + name + "'");
  return *found;
}

const Sprite* ArtSource::findSprite(const std::string& name) const {
  const auto found = sprites_.find(name);
  return found == sprites_.end() ? nullptr : &found->second;
}

}  // namespace artgen
