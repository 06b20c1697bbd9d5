#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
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
// The recording is text, one entry a line, "#" lines ignored, written
// compressed in the gzip format (`zcat` shows it); a replay reads it plain or
// compressed, a line at a time as it goes, so its memory stays the same
// however long the recording:
//
//   zorvant-recording 2        (1: the same without clock runs)
//   <header name> <value>      any number; the machine's own and the program's
//   begin
//   c <delta> [<more>]         clock read, microseconds after the previous one;
//                              then read <more> times again, unchanged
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
  // A tape that plays back a recording read from `in` as the replay goes,
  // so `in` must outlive it; `name` names it in messages. Throws
  // TapeUnreadable, here for the header and during the replay for a line
  // that cannot be read.
  static MachineTape replayFrom(std::istream& in, std::string name);

  MachineTape(MachineTape&&) noexcept;
  MachineTape& operator=(MachineTape&&) noexcept;
  ~MachineTape();  // a recording not yet finished is finished

  bool replaying() const { return !writer_; }
  const Header& header() const { return header_; }
  std::optional<std::string> headerValue(std::string_view name) const;

  // --- Recording
  void record(const TapeEntry& entry);
  // Ends the recording: all of it reaches `out`, to the compressed stream's
  // end. Nothing is recorded after.
  void finish();

  // --- Replay. Each throws ReplayDiverged when the recording holds
  // something else at this place, TapeUnreadable when the next line cannot
  // be read.
  // The value of the next entry, which must be of `kind`; `programDid`
  // says what the program did instead, in the message.
  uint64_t take(TapeEntry::Kind kind, std::string_view programDid);
  // The program sleeps until `clock`: the recording must have it sleep there.
  void expectSleep(uint64_t clock);
  // The program ends with `code`.
  void expectExit(int code);
  // The next entry when it is an input event, which is then taken.
  std::optional<TapeEntry> nextInput();
  // The line of the next entry (or the last line, at the end), and the last
  // clock value.
  int lineNumber() const { return line_; }
  uint64_t lastClock() const { return lastClock_; }

  static std::string describe(const TapeEntry& entry);

 private:
  class Writer;
  class Lines;
  MachineTape();
  [[noreturn]] void diverge(std::string_view programDid) const;
  bool next(TapeEntry::Kind kind) const { return !atEnd_ && entry_.kind == kind; }
  // On to the next entry: the clock run's next read, or the next line's.
  void step() {
    if (repeats_ > 0) {
      --repeats_;
    } else {
      advance();
    }
  }
  void advance();

  std::unique_ptr<Writer> writer_;
  std::unique_ptr<Lines> lines_;
  std::string name_;
  Header header_;
  TapeEntry entry_;       // the next entry of a replay
  uint64_t repeats_ = 0;  // reads of the clock run left after this one
  bool atEnd_ = false;
  int line_ = 0;             // the next entry's line
  uint64_t linesClock_ = 0;  // the clock as the lines read so far give it
  uint64_t lastClock_ = 0;   // the last clock value taken
  int lastInputLine_ = 0;
};

}  // namespace platform
