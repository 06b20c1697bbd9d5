#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/machine.h"

namespace testsupport {

// The kinds of event a timeline holds; a comparison looks at those it names.
enum Seen : unsigned {
  kTones = 1u << 0,     // each change of the speaker's tone
  kWaits = 1u << 1,     // each wait, in clock ticks or milliseconds
  kKeys = 1u << 2,      // each keystroke read, each emptying of the keyboard
  kTexts = 1u << 3,     // each text drawn: where, in which colour, what
  kPictures = 1u << 4,  // each picture of a file shown (robot poses, cells, ...)
  kScreens = 1u << 5,   // each screen rectangle kept under a window and put back
  kFiles = 1u << 6,     // each file written, emptied or deleted
  kMusic = 1u << 7,     // each tune started, stopped or continued
  kPointer = 1u << 8,   // each move of the mouse pointer by the program
  kSprites = 1u << 9,   // pictures of a figure, as the names of pictures tell
  kTiles = 1u << 10,    // pictures of a grid's cells, as the names of pictures tell
  kSounds = kTones | kWaits,
  kEverything = 0x7FFu,
};

// One event of a timeline, or of a table of what a timeline should hold.
struct Event {
  enum class Type : uint8_t { Tone, Ticks, Millis, Other, Anything };
  Type type = Type::Other;
  int64_t amount = 0;           // Tone: hertz, 0 for silence; Ticks, Millis: how many
  std::string text{};           // Other: the event as it reads
  uint64_t atMicros = 0;        // when it happened (timelines only)
  unsigned kind = kEverything;  // of a table's row: the Seen kinds that show it
  std::string line() const;
};

// Events in order, written as a table: each entry an event or rows of them.
struct Rows {
  Rows() = default;
  Rows(Event event) : events{std::move(event)} {}
  Rows(std::initializer_list<Rows> parts);
  Rows& operator+=(const Rows& more) {
    events.insert(events.end(), more.events.begin(), more.events.end());
    return *this;
  }
  std::vector<Event> events;
};

// --- The rows of a table
Rows Tone(uint32_t hertz);
Rows Silence();
Rows Ticks(int64_t n);   // a wait of n clock ticks
Rows Millis(int64_t n);  // a wait of n milliseconds
Rows Repeat(int n, const Rows& block);
// A text with its anchor at screen (x, y), in BGI's justification, at the
// 8x8 font's scale `size`.
struct TextLook {
  int horizontal = 0;  // 0 left, 1 centre, 2 right
  int vertical = 2;    // 2 top, 1 centre, 0 bottom
  int size = 1;
};
Rows Text(int x, int y, int colour, std::string_view text, TextLook look = {});
Rows CentredText(int x, int y, int colour, std::string_view text, int size = 1);
// A screen rectangle kept as a window opens, and put back with the spiral.
Rows Kept(int x1, int y1, int x2, int y2);
Rows PutBack(int x1, int y1, int x2, int y2);
Rows Wrote(std::string_view file);
Rows Emptied(std::string_view file);
Rows Deleted(std::string_view file);
Rows KeyRead(uint8_t character, uint8_t scan = 0);
Rows KeysCleared();
Rows PointerAt(int x, int y);
Rows MusicPlays(std::string_view file);
Rows MusicStops();
Rows MusicContinues();
// Any other event as a timeline writes it (e.g. a named picture), shown
// with the kinds in `kind`.
Rows Row(std::string line, unsigned kind = kPictures);
// Any events, or none: for what another table holds (a screen of its own).
Rows Anything();

// Everything the program on `machine` does while the timeline lives, in
// order and in machine time: tones, waits, keystrokes read, texts, pictures,
// kept screens, files written and sequencer calls. Read back as events, the
// same in a row are folded: a run of waits is one wait, a repeated block is
// "n × [...]", a run of tones stepping evenly is a sweep, and a tone that
// leaves the speaker as it was is left out.
class Timeline {
 public:
  explicit Timeline(platform::Machine& machine);
  ~Timeline();
  Timeline(const Timeline&) = delete;
  Timeline& operator=(const Timeline&) = delete;

  // How a picture of a file reads, e.g. "pose 3 at 500,120", and of which
  // kind it is; nothing for the default "picture FILE from x,y at x,y".
  struct PictureName {
    std::string line;
    Seen kind = kPictures;
  };
  using PictureNames = std::function<std::optional<PictureName>(const platform::Observation&)>;
  void namePictures(PictureNames names) { names_ = std::move(names); }

  // The events of the kinds in `seen`, folded.
  std::vector<Event> events(unsigned seen) const;
  // The same as lines with their times, to read or to start a table from.
  std::string print(unsigned seen) const;
  void clear() { observed_.clear(); }
  const std::vector<platform::Observation>& observed() const { return observed_; }

 private:
  platform::Machine& machine_;
  std::vector<platform::Observation> observed_;
  PictureNames names_;
};

// A table's events of the kinds in `seen`, folded as a timeline's are.
std::vector<Event> Folded(const Rows& table, unsigned seen = kEverything);

// Whether the timeline's events of the kinds in `seen` are the table's
// (its rows of other kinds are left out, so one table serves every view);
// where they part, the difference line by line, the timeline's with times.
// Texts show their bytes outside printable ASCII as \xNN.
::testing::AssertionResult Follows(const Timeline& timeline, unsigned seen, const Rows& table);

}  // namespace testsupport
