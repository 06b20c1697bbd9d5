#include "platform/machine/tape.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <istream>
#include <iterator>
#include <ostream>

namespace platform {

namespace {

constexpr std::string_view kMagic = "zorvant-recording 2";
constexpr std::string_view kMagicWithoutRuns = "zorvant-recording 1";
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

void appendModifiers(std::string& out, Modifiers mods) {
  const size_t before = out.size();
  for (const auto& m : kModifierLetters) {
    if (mods.*m.flag) out += m.letter;
  }
  if (out.size() == before) out += '-';
}

// The words of a line after its kind letter, taken one at a time.
class Words {
 public:
  explicit Words(std::string_view rest) : rest_(rest) {}

  bool done() {
    skipSpaces();
    return rest_.empty();
  }
  std::string_view next() {
    if (done()) throw TapeUnreadable("wrong number of words");
    const size_t end = std::min(rest_.find(' '), rest_.size());
    const std::string_view word = rest_.substr(0, end);
    rest_.remove_prefix(end);
    return word;
  }
  // The next word as a number, read in place.
  template <typename T>
  T number(int base = 10) {
    if (done()) throw TapeUnreadable("wrong number of words");
    T value{};
    const char* end = rest_.data() + rest_.size();
    const auto [stop, error] = std::from_chars(rest_.data(), end, value, base);
    if (error != std::errc{} || (stop != end && *stop != ' ')) {
      throw TapeUnreadable("\"" + std::string(next()) + "\" is not a number");
    }
    rest_.remove_prefix(static_cast<size_t>(stop - rest_.data()));
    return value;
  }
  void end() {
    if (!done()) throw TapeUnreadable("wrong number of words");
  }

 private:
  void skipSpaces() {
    while (!rest_.empty() && rest_.front() == ' ') rest_.remove_prefix(1);
  }
  std::string_view rest_;
};

template <typename T>
T number(std::string_view word, int base = 10) {
  T value{};
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, base);
  if (error != std::errc{} || end != word.data() + word.size()) {
    throw TapeUnreadable("\"" + std::string(word) + "\" is not a number");
  }
  return value;
}

template <typename T>
void appendNumber(std::string& out, T value, int base = 10) {
  char digits[24];
  const auto [end, error] = std::to_chars(std::begin(digits), std::end(digits), value, base);
  out.append(digits, end);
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

constexpr std::string_view kKinds = "ctmskuvbpqx";

// One line's entry; `clock` is the clock the lines before gave, and becomes
// this line's. `repeats` is how many times more a clock line's read comes.
TapeEntry parse(std::string_view line, uint64_t& clock, uint64_t& repeats) {
  if (kKinds.find(line[0]) == std::string_view::npos || (line.size() > 1 && line[1] != ' ')) {
    throw TapeUnreadable("no such entry: \"" + std::string(line) + "\"");
  }
  TapeEntry e;
  e.kind = static_cast<Kind>(line[0]);
  Words w(line.substr(1));
  repeats = 0;
  switch (e.kind) {
    case Kind::Clock:
      clock += w.number<uint64_t>();
      e.value = clock;
      if (!w.done()) repeats = w.number<uint64_t>();
      break;
    case Kind::Sleep:
      e.value = clock + static_cast<uint64_t>(w.number<int64_t>());
      break;
    case Kind::TimeOfDay:
    case Kind::Exit:
      e.value = w.number<uint64_t>();
      break;
    case Kind::MusicPlaying:
      e.value = flag(w.next());
      break;
    case Kind::KeyDown: {
      const std::string_view make = w.next(), grey = w.next();
      e.key = keyOf(make, grey);
      e.mods = modifiersOf(w.next());
      e.layoutChar = w.number<uint32_t>(16);
      break;
    }
    case Kind::KeyUp: {
      const std::string_view make = w.next(), grey = w.next();
      e.key = keyOf(make, grey);
      break;
    }
    case Kind::MouseMove:
      e.x = w.number<int>();
      e.y = w.number<int>();
      break;
    case Kind::MouseButton:
      e.button = w.number<int>();
      e.down = flag(w.next());
      break;
    case Kind::Pad: {
      const std::string_view name = w.next();
      const auto button = padButtonNamed(name);
      if (!button) throw TapeUnreadable("no pad button " + std::string(name));
      e.button = static_cast<int>(*button);
      e.down = flag(w.next());
      break;
    }
    case Kind::Quit:
      break;
  }
  w.end();
  return e;
}

// The entry's line without its newline; clock and sleep entries are written
// after the clock read before them, `lastClock`. A clock line's further
// reads are the recorder's to add.
void format(const TapeEntry& e, uint64_t lastClock, std::string& out) {
  out += static_cast<char>(e.kind);
  switch (e.kind) {
    case Kind::Clock:
      out += ' ';
      appendNumber(out, e.value - lastClock);
      break;
    case Kind::Sleep:
      out += ' ';
      appendNumber(out, static_cast<int64_t>(e.value - lastClock));
      break;
    case Kind::TimeOfDay:
    case Kind::MusicPlaying:
    case Kind::Exit:
      out += ' ';
      appendNumber(out, e.value);
      break;
    case Kind::KeyDown:
    case Kind::KeyUp:
      out += ' ';
      appendNumber(out, int{e.key.make}, 16);
      out += e.key.grey ? " g" : " -";
      if (e.kind == Kind::KeyUp) break;
      out += ' ';
      appendModifiers(out, e.mods);
      out += ' ';
      appendNumber(out, uint32_t{e.layoutChar}, 16);
      break;
    case Kind::MouseMove:
      out += ' ';
      appendNumber(out, e.x);
      out += ' ';
      appendNumber(out, e.y);
      break;
    case Kind::MouseButton:
      out += ' ';
      appendNumber(out, e.button);
      out += e.down ? " 1" : " 0";
      break;
    case Kind::Pad:
      out += ' ';
      out += padButtonName(static_cast<PadButton>(e.button));
      out += e.down ? " 1" : " 0";
      break;
    case Kind::Quit:
      break;
  }
}

constexpr size_t kChunk = 64 * 1024;

}  // namespace

// Writes the recording's text through a gzip stream. Reads of the clock that
// follow one another and give the same value are counted on the line of the
// first.
class MachineTape::Writer {
 public:
  explicit Writer(std::ostream& out) : out_(out) {
    // 15 bits of window, plus 16: the gzip wrapper.
    if (deflateInit2(&stream_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
      throw std::runtime_error("cannot start the recording's compression");
    }
    text_.reserve(kChunk + 256);
  }
  ~Writer() { deflateEnd(&stream_); }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  void line(std::string_view text) {
    text_ += text;
    endLine();
  }

  void record(const TapeEntry& e) {
    if (e.kind == Kind::Clock && runOpen_ && e.value == lastClock_) {
      ++runRepeats_;
      return;
    }
    closeRun();
    format(e, lastClock_, text_);
    if (e.kind == Kind::Clock) {
      lastClock_ = e.value;
      runOpen_ = true;
      return;
    }
    endLine();
  }

  void finish() {
    if (finished_) return;
    closeRun();
    compress(Z_FINISH);
    out_.flush();
    finished_ = true;
  }

 private:
  // The open clock line gets its count of further reads and its newline.
  void closeRun() {
    if (!runOpen_) return;
    if (runRepeats_ > 0) {
      text_ += ' ';
      appendNumber(text_, runRepeats_);
    }
    runOpen_ = false;
    runRepeats_ = 0;
    endLine();
  }

  // The text is compressed a chunk at a time.
  void endLine() {
    text_ += '\n';
    if (text_.size() >= kChunk) compress(Z_NO_FLUSH);
  }

  void compress(int flush) {
    stream_.next_in = reinterpret_cast<Bytef*>(text_.data());
    stream_.avail_in = static_cast<uInt>(text_.size());
    int result = Z_OK;
    do {
      std::array<char, kChunk> packed;
      stream_.next_out = reinterpret_cast<Bytef*>(packed.data());
      stream_.avail_out = static_cast<uInt>(packed.size());
      result = deflate(&stream_, flush);
      out_.write(packed.data(), static_cast<std::streamsize>(packed.size() - stream_.avail_out));
    } while (stream_.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
    text_.clear();
  }

  std::ostream& out_;
  z_stream stream_{};
  std::string text_;
  uint64_t lastClock_ = 0;
  bool runOpen_ = false;  // the last line is a clock read's, still without its newline
  uint64_t runRepeats_ = 0;
  bool finished_ = false;
};

// The lines of a recording, plain or gzip-compressed, read from the stream
// as they are needed.
class MachineTape::Lines {
 public:
  explicit Lines(std::istream& in) : in_(in), input_(kChunk) {
    readInput();
    const auto* bytes = reinterpret_cast<const unsigned char*>(input_.data());
    if (inputSize_ >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B) {
      if (inflateInit2(&stream_, 15 + 16) != Z_OK)
        throw std::runtime_error("cannot start the recording's decompression");
      compressed_ = true;
      stream_.next_in = reinterpret_cast<Bytef*>(input_.data());
      stream_.avail_in = static_cast<uInt>(inputSize_);
    } else {
      text_.assign(input_.data(), input_.data() + inputSize_);
    }
  }
  ~Lines() {
    if (compressed_) inflateEnd(&stream_);
  }
  Lines(const Lines&) = delete;
  Lines& operator=(const Lines&) = delete;

  // The next line, without its newline, valid until the next call; none at
  // the end.
  std::optional<std::string_view> next() {
    for (;;) {
      const char* from = text_.data() + at_;
      const size_t left = text_.size() - at_;
      if (const void* newline = std::memchr(from, '\n', left)) {
        const size_t length = static_cast<size_t>(static_cast<const char*>(newline) - from);
        at_ += length + 1;
        return std::string_view(from, length);
      }
      if (!more()) {
        // A compressed recording cut short may end in the middle of a line.
        const std::string_view rest(text_.data() + at_, text_.size() - at_);
        if (rest.empty() || (compressed_ && !ended_)) return std::nullopt;
        at_ = text_.size();
        return rest;
      }
    }
  }

 private:
  void readInput() {
    in_.read(input_.data(), static_cast<std::streamsize>(input_.size()));
    inputSize_ = static_cast<size_t>(in_.gcount());
  }

  // More text after what is left; false at the end of the recording.
  bool more() {
    text_.erase(0, at_);
    at_ = 0;
    const size_t had = text_.size();
    if (!compressed_) {
      readInput();
      text_.append(input_.data(), inputSize_);
      return text_.size() > had;
    }
    while (text_.size() == had && !ended_) {
      if (stream_.avail_in == 0) {
        readInput();
        if (inputSize_ == 0) break;  // cut short: what came is the recording
        stream_.next_in = reinterpret_cast<Bytef*>(input_.data());
        stream_.avail_in = static_cast<uInt>(inputSize_);
      }
      text_.resize(had + kChunk);
      stream_.next_out = reinterpret_cast<Bytef*>(text_.data() + had);
      stream_.avail_out = static_cast<uInt>(kChunk);
      const int result = inflate(&stream_, Z_NO_FLUSH);
      text_.resize(had + kChunk - stream_.avail_out);
      if (result == Z_STREAM_END) {
        // Another gzip member may follow, as zcat reads them.
        ended_ = stream_.avail_in == 0 && in_.peek() == std::char_traits<char>::eof();
        if (!ended_) inflateReset(&stream_);
      } else if (result != Z_OK && result != Z_BUF_ERROR) {
        throw TapeUnreadable("the compressed recording is damaged");
      }
    }
    return text_.size() > had;
  }

  std::istream& in_;
  std::vector<char> input_;
  size_t inputSize_ = 0;
  bool compressed_ = false;
  bool ended_ = false;
  z_stream stream_{};
  std::string text_;
  size_t at_ = 0;
};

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

MachineTape::MachineTape() = default;
MachineTape::MachineTape(MachineTape&&) noexcept = default;
MachineTape& MachineTape::operator=(MachineTape&&) noexcept = default;

MachineTape::~MachineTape() {
  if (writer_) writer_->finish();
}

MachineTape MachineTape::recordTo(std::ostream& out, const Header& header) {
  MachineTape tape;
  tape.writer_ = std::make_unique<Writer>(out);
  tape.header_ = header;
  tape.writer_->line(kMagic);
  for (const auto& [name, value] : header) tape.writer_->line(name + ' ' + value);
  tape.writer_->line(kBegin);
  return tape;
}

MachineTape MachineTape::replayFrom(std::istream& in, std::string name) {
  MachineTape tape;
  tape.name_ = std::move(name);
  tape.lines_ = std::make_unique<Lines>(in);
  const auto fail = [&](const std::string& why) {
    throw TapeUnreadable(tape.name_ + ":" + std::to_string(tape.line_) + ": " + why);
  };
  ++tape.line_;
  const auto magic = tape.lines_->next();
  if (!magic || (*magic != kMagic && *magic != kMagicWithoutRuns)) {
    fail("not a recording of this game (it starts with \"" + std::string(kMagic) + "\")");
  }
  for (;;) {
    const auto line = tape.lines_->next();
    if (!line) fail("no \"begin\" line");
    ++tape.line_;
    if (line->empty() || line->front() == '#') continue;
    if (*line == kBegin) break;
    const size_t space = line->find(' ');
    tape.header_.emplace_back(line->substr(0, space),
                              space == std::string::npos ? "" : line->substr(space + 1));
  }
  tape.advance();
  return tape;
}

void MachineTape::advance() {
  for (;;) {
    const auto line = lines_->next();
    if (!line) {
      atEnd_ = true;
      return;
    }
    ++line_;
    if (line->empty() || line->front() == '#') continue;
    try {
      entry_ = parse(*line, linesClock_, repeats_);
    } catch (const TapeUnreadable& e) {
      throw TapeUnreadable(name_ + ":" + std::to_string(line_) + ": " + e.what());
    }
    return;
  }
}

std::optional<std::string> MachineTape::headerValue(std::string_view name) const {
  for (const auto& [n, value] : header_) {
    if (n == name) return value;
  }
  return std::nullopt;
}

void MachineTape::record(const TapeEntry& entry) {
  writer_->record(entry);
}

void MachineTape::finish() {
  if (writer_) writer_->finish();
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
      std::string line;
      format(e, 0, line);
      return "the input \"" + line + "\"";
    }
  }
}

void MachineTape::diverge(std::string_view programDid) const {
  std::string message = name_ + ":";
  if (!atEnd_) {
    message += std::to_string(line_) + ": the replay diverged: the recording has " +
               describe(entry_) + " here, the program " + std::string(programDid);
  } else {
    message += " the replay diverged: the recording ends, the program " + std::string(programDid);
  }
  if (lastInputLine_) message += " (last input given: line " + std::to_string(lastInputLine_) + ")";
  throw ReplayDiverged(message);
}

uint64_t MachineTape::take(Kind kind, std::string_view programDid) {
  if (!next(kind)) diverge(programDid);
  const uint64_t value = entry_.value;
  if (kind == Kind::Clock) lastClock_ = value;
  step();
  return value;
}

void MachineTape::expectSleep(uint64_t clock) {
  if (!next(Kind::Sleep) || entry_.value != clock) {
    diverge("slept until " + std::to_string(clock) + " µs");
  }
  step();
}

void MachineTape::expectExit(int code) {
  if (!next(Kind::Exit) || entry_.value != static_cast<uint64_t>(code)) {
    diverge("ended with exit code " + std::to_string(code));
  }
  step();
}

std::optional<TapeEntry> MachineTape::nextInput() {
  if (atEnd_ || !entry_.isInput()) return std::nullopt;
  lastInputLine_ = line_;
  const TapeEntry input = entry_;
  step();
  return input;
}

}  // namespace platform
