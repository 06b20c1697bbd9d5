#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/machine/keyboard.h"
#include "platform/machine/pad.h"

namespace platform {

// One thing the program took from the host, or did where the host could see
// it, in the order it happened.
struct TapeEntry {
  enum class Kind : char {
    Clock = 'c',         // the clock read `value` microseconds
    TimeOfDay = 't',     // the time of day read `value` microseconds since midnight
    MusicPlaying = 'm',  // the music card said it played (`value` 1) or not (0)
    Sleep = 's',         // the program slept until clock `value`
    KeyDown = 'k',
    KeyUp = 'u',
    MouseMove = 'v',    // to (x, y)
    MouseButton = 'b',  // `button` went down or up
    Pad = 'p',          // pad `button` went down or up
    Quit = 'q',         // the host asked the program to end
    Exit = 'x',         // the program ended with exit code `value`
  };
  Kind kind = Kind::Clock;
  uint64_t value = 0;
  PcKey key{};
  Modifiers mods{};
  char32_t layoutChar = 0;
  int x = 0, y = 0;
  int button = 0;
  bool down = false;

  bool isInput() const;
  bool operator==(const TapeEntry&) const = default;
};

// A replay that no longer matches the program.
struct ReplayDiverged : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A recording that cannot be read.
struct TapeUnreadable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A recorded run: everything the host gave the program (clock and
// time-of-day reads, the music card's state, every input event) and where
// the program slept, in order, so that a replay gives the program the same
// answers at the same places and so runs it exactly as it ran. A replay
// that asks for something else than the recording holds at that place has
// diverged: ReplayDiverged names the line.
//
// The text format, one entry a line, "#" lines ignored:
//
//   zorvant-recording 1
//   <header name> <value>      any number; the machine's own and the program's
//   begin
//   c <delta>                  clock read, microseconds after the previous one
//   t <micros>                 time of day read, microseconds since midnight
//   m <0|1>                    the music card played
//   s <delta>                  slept until the last clock read plus delta
//   k <make> <g|-> <mods> <char>   key down: PC make code (hex), grey key,
//                              modifiers (letters s c a C N: Shift, Ctrl, Alt,
//                              Caps Lock, Num Lock, or "-"), the character of
//                              the player's layout (hex, 0 for none)
//   u <make> <g|->             key up
//   v <x> <y>                  the mouse moved to (x, y)
//   b <button> <1|0>           mouse button (0 left, 1 right) down or up
//   p <button> <1|0>           pad button (south, east, ..., left-trigger) down or up
//   q                          the host asked the program to end
//   x <code>                   the program ended with exit code
class MachineTape {
 public:
  using Header = std::vector<std::pair<std::string, std::string>>;

  // A tape that writes what happens to `out`, after the header.
  static MachineTape recordTo(std::ostream& out, const Header& header);
  // A tape that plays back a recording read from `in`; `name` names it in
  // messages. Throws TapeUnreadable.
  static MachineTape replayFrom(std::istream& in, std::string name);

  bool replaying() const { return !out_; }
  const Header& header() const { return header_; }
  std::optional<std::string> headerValue(std::string_view name) const;

  // --- Recording
  void record(const TapeEntry& entry);
  void flush();

  // --- Replay. Each throws ReplayDiverged when the recording holds
  // something else at this place.
  // The value of the next entry, which must be of `kind`; `programDid`
  // says what the program did instead, in the message.
  uint64_t take(TapeEntry::Kind kind, std::string_view programDid);
  // The program sleeps until `clock`: the recording must have it sleep there.
  void expectSleep(uint64_t clock);
  // The program ends with `code`.
  void expectExit(int code);
  // The next entry when it is an input event, which is then taken.
  std::optional<TapeEntry> nextInput();
  // The line of the next entry, and the last clock value.
  int lineNumber() const { return next_ < lines_.size() ? lines_[next_].number : lastLine_; }
  uint64_t lastClock() const { return lastClock_; }

  static std::string describe(const TapeEntry& entry);

 private:
  struct Line {
    TapeEntry entry;
    int number;
  };
  MachineTape() = default;
  [[noreturn]] void diverge(std::string_view programDid) const;
  const TapeEntry& expect(TapeEntry::Kind kind, std::optional<uint64_t> value,
                          std::string_view programDid);
  std::string format(const TapeEntry& entry);
  static TapeEntry parse(std::string_view line, uint64_t& lastClock);

  std::ostream* out_ = nullptr;
  std::string name_;
  Header header_;
  std::vector<Line> lines_;
  size_t next_ = 0;
  uint64_t lastClock_ = 0;
  int lastInputLine_ = 0;
  int lastLine_ = 0;  // the recording's last line
};

}  // namespace platform
