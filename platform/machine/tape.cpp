#include "platform/machine/tape.h"

#include <algorithm>
#include <charconv>
#include <istream>
#include <iterator>
#include <ostream>
#include <sstream>

namespace platform {

namespace {

constexpr std::string_view kMagic = "zorvant-recording 1";
constexpr std::string_view kBegin = "begin";

using Kind = TapeEntry::Kind;

// The modifiers as letters, in this order.
struct ModifierLetter {
  char letter;
  bool Modifiers::*flag;
};
constexpr ModifierLetter kModifierLetters[] = {
    {'s', &Modifiers::shift},    {'c', &Modifiers::ctrl},    {'a', &Modifiers::alt},
    {'C', &Modifiers::capsLock}, {'N', &Modifiers::numLock},
};

std::string modifierLetters(Modifiers mods) {
  std::string letters;
  for (const auto& m : kModifierLetters) {
    if (mods.*m.flag) letters += m.letter;
  }
  return letters.empty() ? "-" : letters;
}

// Splits a line into its words.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  size_t at = 0;
  while (at < line.size()) {
    const size_t start = line.find_first_not_of(' ', at);
    if (start == std::string_view::npos) break;
    const size_t end = std::min(line.find(' ', start), line.size());
    out.push_back(line.substr(start, end - start));
    at = end;
  }
  return out;
}

template <typename T>
T number(std::string_view word, int base = 10) {
  T value{};
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, base);
  if (error != std::errc{} || end != word.data() + word.size()) {
    throw TapeUnreadable("\"" + std::string(word) + "\" is not a number");
  }
  return value;
}

bool flag(std::string_view word) {
  if (word != "0" && word != "1")
    throw TapeUnreadable("\"" + std::string(word) + "\" is not 0 or 1");
  return word == "1";
}

Modifiers modifiersOf(std::string_view word) {
  Modifiers mods;
  if (word == "-") return mods;
  for (char c : word) {
    const auto* m = std::ranges::find(kModifierLetters, c, &ModifierLetter::letter);
    if (m == std::end(kModifierLetters)) throw TapeUnreadable("no modifier " + std::string(1, c));
    mods.*m->flag = true;
  }
  return mods;
}

PcKey keyOf(std::string_view make, std::string_view grey) {
  if (grey != "g" && grey != "-")
    throw TapeUnreadable("\"" + std::string(grey) + "\" is not g or -");
  return {number<uint8_t>(make, 16), grey == "g"};
}

// How many words follow the kind letter of each entry.
size_t wordsOf(Kind kind) {
  switch (kind) {
    case Kind::Quit:
      return 0;
    case Kind::KeyDown:
      return 4;
    case Kind::KeyUp:
    case Kind::MouseMove:
    case Kind::MouseButton:
    case Kind::Pad:
      return 2;
    default:
      return 1;
  }
}

constexpr std::string_view kKinds = "ctmskuvbpqx";

}  // namespace

bool TapeEntry::isInput() const {
  switch (kind) {
    case Kind::KeyDown:
    case Kind::KeyUp:
    case Kind::MouseMove:
    case Kind::MouseButton:
    case Kind::Pad:
    case Kind::Quit:
      return true;
    default:
      return false;
  }
}

MachineTape MachineTape::recordTo(std::ostream& out, const Header& header) {
  MachineTape tape;
  tape.out_ = &out;
  tape.header_ = header;
  out << kMagic << '\n';
  for (const auto& [name, value] : header) out << name << ' ' << value << '\n';
  out << kBegin << '\n';
  return tape;
}

MachineTape MachineTape::replayFrom(std::istream& in, std::string name) {
  MachineTape tape;
  tape.name_ = std::move(name);
  std::string line;
  int number = 0;
  const auto fail = [&](const std::string& why) {
    throw TapeUnreadable(tape.name_ + ":" + std::to_string(number) + ": " + why);
  };
  if (!std::getline(in, line) || line != kMagic) {
    ++number;
    fail("not a recording of this game (it starts with \"" + std::string(kMagic) + "\")");
  }
  ++number;
  bool begun = false;
  uint64_t clock = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    if (!begun) {
      if (line == kBegin) {
        begun = true;
        continue;
      }
      const size_t space = line.find(' ');
      tape.header_.emplace_back(line.substr(0, space),
                                space == std::string::npos ? "" : line.substr(space + 1));
      continue;
    }
    try {
      tape.lines_.push_back({parse(line, clock), number});
    } catch (const TapeUnreadable& e) {
      fail(e.what());
    }
  }
  if (!begun) fail("no \"begin\" line");
  tape.lastLine_ = number;
  return tape;
}

std::optional<std::string> MachineTape::headerValue(std::string_view name) const {
  for (const auto& [n, value] : header_) {
    if (n == name) return value;
  }
  return std::nullopt;
}

TapeEntry MachineTape::parse(std::string_view line, uint64_t& lastClock) {
  const auto w = words(line);
  if (w.empty() || w[0].size() != 1 || kKinds.find(w[0][0]) == std::string_view::npos) {
    throw TapeUnreadable("no such entry: \"" + std::string(line) + "\"");
  }
  TapeEntry e;
  e.kind = static_cast<Kind>(w[0][0]);
  if (w.size() != 1 + wordsOf(e.kind)) throw TapeUnreadable("wrong number of words");
  switch (e.kind) {
    case Kind::Clock:
      lastClock += number<uint64_t>(w[1]);
      e.value = lastClock;
      break;
    case Kind::Sleep:
      e.value = lastClock + static_cast<uint64_t>(number<int64_t>(w[1]));
      break;
    case Kind::TimeOfDay:
    case Kind::Exit:
      e.value = number<uint64_t>(w[1]);
      break;
    case Kind::MusicPlaying:
      e.value = flag(w[1]);
      break;
    case Kind::KeyDown:
      e.key = keyOf(w[1], w[2]);
      e.mods = modifiersOf(w[3]);
      e.layoutChar = number<uint32_t>(w[4], 16);
      break;
    case Kind::KeyUp:
      e.key = keyOf(w[1], w[2]);
      break;
    case Kind::MouseMove:
      e.x = number<int>(w[1]);
      e.y = number<int>(w[2]);
      break;
    case Kind::MouseButton:
      e.button = number<int>(w[1]);
      e.down = flag(w[2]);
      break;
    case Kind::Pad: {
      const auto button = padButtonNamed(w[1]);
      if (!button) throw TapeUnreadable("no pad button " + std::string(w[1]));
      e.button = static_cast<int>(*button);
      e.down = flag(w[2]);
      break;
    }
    case Kind::Quit:
      break;
  }
  return e;
}

std::string MachineTape::format(const TapeEntry& e) {
  std::ostringstream line;
  line << static_cast<char>(e.kind);
  switch (e.kind) {
    case Kind::Clock:
      line << ' ' << e.value - lastClock_;
      lastClock_ = e.value;
      break;
    case Kind::Sleep:
      line << ' ' << static_cast<int64_t>(e.value - lastClock_);
      break;
    case Kind::TimeOfDay:
    case Kind::MusicPlaying:
    case Kind::Exit:
      line << ' ' << e.value;
      break;
    case Kind::KeyDown:
      line << std::hex << ' ' << int{e.key.make} << ' ' << (e.key.grey ? 'g' : '-') << ' '
           << modifierLetters(e.mods) << ' ' << uint32_t{e.layoutChar};
      break;
    case Kind::KeyUp:
      line << std::hex << ' ' << int{e.key.make} << ' ' << (e.key.grey ? 'g' : '-');
      break;
    case Kind::MouseMove:
      line << ' ' << e.x << ' ' << e.y;
      break;
    case Kind::MouseButton:
      line << ' ' << e.button << ' ' << int{e.down};
      break;
    case Kind::Pad:
      line << ' ' << padButtonName(static_cast<PadButton>(e.button)) << ' ' << int{e.down};
      break;
    case Kind::Quit:
      break;
  }
  return line.str();
}

void MachineTape::record(const TapeEntry& entry) {
  *out_ << format(entry) << '\n';
}

void MachineTape::flush() {
  if (out_) out_->flush();
}

std::string MachineTape::describe(const TapeEntry& e) {
  switch (e.kind) {
    case Kind::Clock:
      return "a clock read";
    case Kind::TimeOfDay:
      return "a time-of-day read";
    case Kind::MusicPlaying:
      return "a look at the music card";
    case Kind::Sleep:
      return "a sleep until " + std::to_string(e.value) + " µs";
    case Kind::Exit:
      return "the end, with exit code " + std::to_string(e.value);
    case Kind::Quit:
      return "the window closed";
    default: {
      MachineTape scratch;
      return "the input \"" + scratch.format(e) + "\"";
    }
  }
}

void MachineTape::diverge(std::string_view programDid) const {
  std::string message = name_ + ":";
  if (next_ < lines_.size()) {
    const Line& here = lines_[next_];
    message += std::to_string(here.number) + ": the replay diverged: the recording has " +
               describe(here.entry) + " here, the program " + std::string(programDid);
  } else {
    message += " the replay diverged: the recording ends, the program " + std::string(programDid);
  }
  if (lastInputLine_) message += " (last input given: line " + std::to_string(lastInputLine_) + ")";
  throw ReplayDiverged(message);
}

const TapeEntry& MachineTape::expect(Kind kind, std::optional<uint64_t> value,
                                     std::string_view programDid) {
  if (next_ >= lines_.size()) diverge(programDid);
  const TapeEntry& here = lines_[next_].entry;
  if (here.kind != kind || (value && here.value != *value)) diverge(programDid);
  ++next_;
  if (kind == Kind::Clock) lastClock_ = here.value;
  return here;
}

uint64_t MachineTape::take(Kind kind, std::string_view programDid) {
  return expect(kind, std::nullopt, programDid).value;
}

void MachineTape::expectSleep(uint64_t clock) {
  expect(Kind::Sleep, clock, "slept until " + std::to_string(clock) + " µs");
}

void MachineTape::expectExit(int code) {
  expect(Kind::Exit, static_cast<uint64_t>(code), "ended with exit code " + std::to_string(code));
}

std::optional<TapeEntry> MachineTape::nextInput() {
  if (next_ >= lines_.size() || !lines_[next_].entry.isInput()) return std::nullopt;
  lastInputLine_ = lines_[next_].number;
  return lines_[next_++].entry;
}

}  // namespace platform
