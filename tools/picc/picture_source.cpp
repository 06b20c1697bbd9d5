#include "picture_source.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <span>
#include <vector>

#include "platform/machine/video.h"

namespace picc {

namespace {

constexpr int kColours = 16;

// Thrown inside the parser and turned into the result at its edge.
struct Failure {
  SourceError error;
};

[[noreturn]] void fail(int line, std::string message) {
  throw Failure{{line, std::move(message)}};
}

std::string quoted(std::string_view text) {
  return "'" + std::string(text) + "'";
}

std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::vector<std::string_view> splitWords(std::string_view line) {
  std::vector<std::string_view> words;
  constexpr std::string_view kSpace = " \t";
  size_t start = line.find_first_not_of(kSpace);
  while (start != std::string_view::npos) {
    const size_t end = line.find_first_of(kSpace, start);
    words.push_back(line.substr(start, end - start));
    start = end == std::string_view::npos ? end : line.find_first_not_of(kSpace, end);
  }
  return words;
}

std::optional<int> number(std::string_view word) {
  int value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size() || value < 0) return std::nullopt;
  return value;
}

struct Size {
  int width;
  int height;
};

Size size(int line, std::string_view word) {
  const size_t cross = word.find('x');
  const auto width = number(word.substr(0, cross));
  const auto height =
      cross == std::string_view::npos ? std::nullopt : number(word.substr(cross + 1));
  if (!width || !height || *width < 1 || *height < 1 || *width > platform::kPcxMaxSide ||
      *height > platform::kPcxMaxSide)
    fail(line, "expected a size WIDTHxHEIGHT of 1.." + std::to_string(platform::kPcxMaxSide) +
                   " each, got " + quoted(word));
  return {*width, *height};
}

int coordinate(int line, std::string_view word) {
  const auto value = number(word);
  if (!value) fail(line, "expected a coordinate, got " + quoted(word));
  return *value;
}

struct Block {
  int line;
  int x, y, width, height;
  bool overlaps(const Block& other) const {
    return x < other.x + other.width && other.x < x + width && y < other.y + other.height &&
           other.y < y + height;
  }
};

class Parser {
 public:
  platform::PcxImage run(std::string_view source) {
    const auto lines = splitLines(source);
    for (size_t i = 0; i < lines.size(); ++i) take(static_cast<int>(i) + 1, lines[i]);
    const int lastLine = std::max(1, static_cast<int>(lines.size()));
    if (open_) fail(open_->line, "the block is not closed with 'end'");
    if (!picture_) fail(lastLine, "no 'picture WIDTHxHEIGHT' line");
    if (blocks_.empty()) fail(lastLine, "the picture has no blocks");
    return image_;
  }

 private:
  struct Directive {
    std::string_view keyword;
    size_t arguments;
    std::string_view usage;
    void (Parser::*parse)(int line, std::span<const std::string_view> arguments);
  };
  static const std::array<Directive, 3> kDirectives;

  struct LegendEntry {
    int colour = -1;  // -1: not in the legend
    int line = 0;
  };

  void take(int line, std::string_view text) {
    if (open_) return row(line, text);
    const auto words = splitWords(text);
    if (words.empty() || words[0].starts_with('#')) return;
    for (const Directive& directive : kDirectives) {
      if (words[0] != directive.keyword) continue;
      const bool commentAfter =
          words.size() > directive.arguments + 1 && words[directive.arguments + 1].starts_with('#');
      if (words.size() != directive.arguments + 1 && !commentAfter)
        fail(line, "expected " + quoted(directive.usage));
      if (!picture_ && directive.parse != &Parser::picture)
        fail(line, "expected 'picture WIDTHxHEIGHT' before " + quoted(words[0]));
      return (this->*directive.parse)(line, std::span(words).subspan(1, directive.arguments));
    }
    fail(line, "unknown line " + quoted(text) + "; expected picture, legend, block or a # comment");
  }

  void picture(int line, std::span<const std::string_view> arguments) {
    if (picture_)
      fail(line, "a second 'picture' line (the first is line " + std::to_string(*picture_) + ")");
    const Size s = size(line, arguments[0]);
    picture_ = line;
    image_.width = s.width;
    image_.height = s.height;
    image_.colours = kColours;
    image_.palette = egaPalette();
    image_.pixels.assign(static_cast<size_t>(s.width) * static_cast<size_t>(s.height), 0);
  }

  void legend(int line, std::span<const std::string_view> arguments) {
    if (arguments[0].size() != 1)
      fail(line, "a legend character is one character, got " + quoted(arguments[0]));
    const auto colour = number(arguments[1]);
    if (!colour || *colour >= kColours)
      fail(line, "colour " + quoted(arguments[1]) + " is not one of 0..15");
    LegendEntry& entry = legend_[static_cast<unsigned char>(arguments[0][0])];
    if (entry.colour >= 0)
      fail(line, quoted(arguments[0]) + " is already in the legend (line " +
                     std::to_string(entry.line) + ")");
    entry = {*colour, line};
    hasLegend_ = true;
  }

  void block(int line, std::span<const std::string_view> arguments) {
    if (!hasLegend_) fail(line, "a block before any 'legend' line");
    const Size s = size(line, arguments[2]);
    const Block b{line, coordinate(line, arguments[0]), coordinate(line, arguments[1]), s.width,
                  s.height};
    if (b.x + b.width > image_.width || b.y + b.height > image_.height)
      fail(line, "the block runs outside the " + std::to_string(image_.width) + "x" +
                     std::to_string(image_.height) + " picture");
    for (const Block& other : blocks_) {
      if (b.overlaps(other))
        fail(line, "the block overlaps the block of line " + std::to_string(other.line));
    }
    blocks_.push_back(b);
    open_ = b;
    rows_ = 0;
  }

  void row(int line, std::string_view text) {
    const Block& b = *open_;
    if (splitWords(text) == std::vector<std::string_view>{"end"}) {
      if (rows_ != b.height)
        fail(line, "the block has " + std::to_string(rows_) + " rows, its size says " +
                       std::to_string(b.height));
      open_.reset();
      return;
    }
    if (rows_ == b.height)
      fail(line, "expected 'end' after the block's " + std::to_string(b.height) + " rows");
    if (static_cast<int>(text.size()) != b.width)
      fail(line, "the row is " + std::to_string(text.size()) + " pixels wide, the block " +
                     std::to_string(b.width));
    const size_t start = static_cast<size_t>(b.y + rows_) * static_cast<size_t>(image_.width);
    for (int x = 0; x < b.width; ++x) {
      const LegendEntry& entry = legend_[static_cast<unsigned char>(text[static_cast<size_t>(x)])];
      if (entry.colour < 0)
        fail(line, quoted(text.substr(static_cast<size_t>(x), 1)) + " (column " +
                       std::to_string(x + 1) + ") is not in the legend");
      image_.pixels[start + static_cast<size_t>(b.x + x)] = static_cast<uint8_t>(entry.colour);
    }
    ++rows_;
  }

  platform::PcxImage image_;
  std::optional<int> picture_;  // the line of the 'picture' directive
  std::array<LegendEntry, 256> legend_{};
  bool hasLegend_ = false;
  std::vector<Block> blocks_;
  std::optional<Block> open_;  // the block whose rows are being read
  int rows_ = 0;
};

const std::array<Parser::Directive, 3> Parser::kDirectives = {{
    {"picture", 1, "picture WIDTHxHEIGHT", &Parser::picture},
    {"legend", 2, "legend CHARACTER COLOUR", &Parser::legend},
    {"block", 3, "block X Y WIDTHxHEIGHT", &Parser::block},
}};

}  // namespace

CompileResult compilePicture(std::string_view source) {
  try {
    return Parser().run(source);
  } catch (const Failure& failure) {
    return failure.error;
  }
}

std::string formatError(std::string_view file, const SourceError& error) {
  return std::string(file) + ":" + std::to_string(error.line) + ": " + error.message;
}

platform::Palette256 egaPalette() {
  platform::Palette256 palette{};
  for (int i = 0; i < kColours; ++i) {
    const uint32_t rgb = platform::egaColourToRgb(platform::kDefaultEgaPalette[i]);
    palette[i] = {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                  static_cast<uint8_t>(rgb)};
  }
  return palette;
}

}  // namespace picc
