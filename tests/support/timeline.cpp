/*
 * Records what a machine reports while a program runs and compares it with a table of expected
 * rows. The observer that Timeline installs collects the raw observations; events() turns those of
 * the wanted kinds into events, leaving out what shows nothing, and Folded() picks the wanted rows
 * of a table. Both lists then pass through Fold(), which shrinks loops to single lines, so that a
 * loop looks the same on either side. Follows() aligns the two lists line by line and prints the
 * places where they part.
 */
#include "tests/support/timeline.h"
#include "tests/support/ticks.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>
#include <utility>

namespace testsupport {

namespace {

using platform::Observation;
using Kind = Observation::Kind;

constexpr int kShortestSweep = 8;  // blocks of evenly stepping tones that make a sweep
constexpr size_t kLongestSweepBlock = 4;
constexpr size_t kLongestRepeat = 16;  // events in a repeated block
constexpr int kFoldRounds = 4;         // nesting of repeated blocks
constexpr int kContext = 3;            // lines shown around a difference
constexpr int kShownLines = 120;       // of a difference at most
// Counts the cells of EditScript()'s cost table, at four bytes each about 120 MB; a larger pair of
// lists gets a simpler comparison.
constexpr size_t kLargestDiff = 30'000'000;

// Such an event is known by its text: the amount stays at its default, so Same() finds two of them
// equal when their wording is.
Event Other(std::string text, unsigned kind, uint64_t at = 0) {
  return {.type = Event::Type::Other, .text = std::move(text), .atMicros = at, .kind = kind};
}

std::string Rect(int x1, int y1, int x2, int y2) {
  return std::to_string(x1) + "," + std::to_string(y1) + "-" + std::to_string(x2) + "," +
         std::to_string(y2);
}

// The backslash is escaped along with all bytes outside printable ASCII, so a text that merely
// reads like an escape cannot be taken for one: a single backslash comes out as \x5C.
std::string Printable(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= ' ' && byte < 127 && c != '\\') {
      out += c;
      continue;
    }
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
    out += escaped;
  }
  return out;
}

// Only departures from the plain look are named: horizontal 0, size 1 and a vertical value other
// than 0 or 1 add nothing to the line.
std::string TextLine(int x, int y, int colour, std::string_view text, TextLook look) {
  std::string line = "text " + std::to_string(x) + "," + std::to_string(y) + " c" +
                     std::to_string(colour) + " \"" + Printable(text) + "\"";
  if (look.horizontal == 1) line += " centred";
  if (look.horizontal == 2) line += " right";
  if (look.vertical == 1) line += " middle";
  if (look.vertical == 0) line += " bottom";
  if (look.size != 1) line += " size " + std::to_string(look.size);
  return line;
}

// Keys without a character are told by their scan code, visible ASCII by the character, and the
// rest by number, so a space reads "key #32". The last two forms leave the scan code out: two keys
// that give one character read alike.
std::string KeyLine(uint8_t character, uint8_t scan) {
  if (platform::Keystroke{character, scan}.givesNoCharacter())
    return "key ~" + std::to_string(scan);
  if (character > ' ' && character < 127) return std::string("key '") + char(character) + "'";
  return "key #" + std::to_string(character);
}

// The wording for a picture when no naming function is set or when it has no name to give.
Timeline::PictureName PictureOf(const Observation& shown) {
  return {"picture " + shown.text + " from " + std::to_string(shown.fromX) + "," +
          std::to_string(shown.fromY) + " at " + std::to_string(shown.x) + "," +
          std::to_string(shown.y)};
}

bool IsTickStart(uint64_t micros) {
  // The tick that starts at or just before `micros`, then whether it starts there.
  const auto tick = static_cast<uint32_t>(micros * 1'193'182ull / 65'536'000'000ull);
  // Both neighbours are tried because the quotient rounds down. Tick 1 begins at about 54,925.4
  // µs, so 54,925 gives tick 0 and only the second test can find it, while 54,926 gives tick 1 at
  // once.
  return platform::Machine::microsOfTick(tick) == micros ||
         platform::Machine::microsOfTick(tick + 1) == micros;
}

// An empty text counts as blank too.
bool Blank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

// Windows that keep the strips of their edges and put them back at once:
// both of each such pair are left out.
std::vector<bool> PlainPutBacks(const std::vector<Observation>& observed) {
  std::vector<bool> dropped(observed.size(), false);
  for (size_t i = 0; i < observed.size(); ++i) {
    const Observation& back = observed[i];
    // A put-back with a value other than 0 is not a plain one: it stays in the timeline, and so
    // does its keep unless a plain put-back takes it.
    if (back.kind != Kind::ScreenPutBack || back.value != 0) continue;
    // Searching backwards pairs a put-back with the latest keep of the same rectangle that is
    // still free, so nested windows pair from the inside out and no keep is used twice.
    for (size_t j = i; j-- > 0;) {
      const Observation& kept = observed[j];
      if (kept.kind == Kind::ScreenKept && !dropped[j] && kept.x == back.x && kept.y == back.y &&
          kept.x2 == back.x2 && kept.y2 == back.y2) {
        dropped[i] = dropped[j] = true;
        break;
      }
    }
  }
  return dropped;
}

// Time and kind do not count, since the copies of a block each come at a time of their own.
bool Same(const Event& a, const Event& b) {
  return a.type == b.type && a.amount == b.amount && a.text == b.text;
}

// Tones that leave the speaker as it was are left out; runs of waits of one
// unit become one wait.
std::vector<Event> Joined(const std::vector<Event>& events) {
  std::vector<Event> out;
  // The speaker is taken to be silent at first, so a silence before the first tone is dropped.
  int64_t speaker = 0;
  for (const Event& event : events) {
    if (event.type == Event::Type::Tone) {
      if (event.amount == speaker) continue;
      speaker = event.amount;
    }
    const bool wait = event.type == Event::Type::Ticks || event.type == Event::Type::Millis;
    if (wait && event.amount == 0) continue;
    // A dropped tone or a wait of 0 does not part two waits: 3 ticks, 0 ticks and 2 ticks become
    // one wait of 5, which keeps the time of the first. Ticks and milliseconds are never added
    // together.
    if (wait && !out.empty() && out.back().type == event.type) {
      out.back().amount += event.amount;
      continue;
    }
    out.push_back(event);
  }
  return out;
}

// The number of blocks of k events from `at` in which every tone steps
// evenly from the block before and every other event stays the same.
int SweepBlocks(const std::vector<Event>& e, size_t at, size_t k) {
  if (at + 2 * k > e.size()) return 0;
  int64_t step = 0;
  bool anyTone = false;
  // The first two blocks fix the step, which all tones of a block must share: 100, 300 followed by
  // 110, 310 steps by 10, but 110, 320 would need two steps and gives 0. Tones that do not move
  // are no sweep and are left to Repeats().
  for (size_t p = 0; p < k; ++p) {
    if (e[at + p].type != Event::Type::Tone) continue;
    if (e[at + k + p].type != Event::Type::Tone) return 0;
    const int64_t d = e[at + k + p].amount - e[at + p].amount;
    if (d == 0 || (anyTone && d != step)) return 0;
    step = d;
    anyTone = true;
  }
  if (!anyTone) return 0;
  int blocks = 1;
  // Each block is measured against the one before it. The first pass looks at the second block
  // again, because the loop above checked only its tones and not the events between them.
  for (size_t start = at + k; start + k <= e.size(); start += k, ++blocks) {
    for (size_t p = 0; p < k; ++p) {
      const Event& now = e[start + p];
      const Event& before = e[start - k + p];
      if (before.type == Event::Type::Tone) {
        if (now.type != Event::Type::Tone || now.amount - before.amount != step) return blocks;
      } else if (!Same(now, before)) {
        return blocks;
      }
    }
  }
  return blocks;
}

// Folds runs of blocks: at each place the block length up to `longest`
// whose run of at least `fewest` blocks covers the most events, `count`
// giving the length of a run, `write` the event that stands for it.
template <typename Count, typename Write>
std::vector<Event> FoldRuns(const std::vector<Event>& e, size_t longest, int fewest, Count count,
                            Write write) {
  std::vector<Event> out;
  for (size_t i = 0; i < e.size();) {
    size_t bestK = 0;
    int bestN = 0;
    for (size_t k = 1; k <= longest; ++k) {
      const int n = count(i, k);
      // The comparison is strict, so on a tie the shorter block wins: six equal events fold as 6
      // blocks of 1, not as 3 of 2 or 2 of 3.
      if (n >= fewest && static_cast<size_t>(n) * k > static_cast<size_t>(bestN) * bestK) {
        bestK = k;
        bestN = n;
      }
    }
    if (bestK == 0) {
      out.push_back(e[i++]);
      continue;
    }
    // The folded event takes the time of the first event it covers. It compares by its text from
    // here on, which lets a later round fold equal sweeps and repeats again.
    out.push_back(Other(write(i, bestK, bestN), kEverything, e[i].atMicros));
    // The whole run is skipped, so its events take part in no other run of this pass.
    i += static_cast<size_t>(bestN) * bestK;
  }
  return out;
}

// A sweep's line shows the tones of its first and last block only, the number of blocks giving the
// step between them. Eight blocks of a tone and a wait of 1 ms, starting at 100 and rising by 10,
// read "sweep 8 × [tone 100→170; wait 1 ms]".
std::vector<Event> Sweeps(const std::vector<Event>& e) {
  const auto count = [&](size_t at, size_t k) { return SweepBlocks(e, at, k); };
  const auto write = [&](size_t at, size_t k, int n) {
    std::string text = "sweep " + std::to_string(n) + " × [";
    const size_t last = at + (static_cast<size_t>(n) - 1) * k;
    for (size_t p = 0; p < k; ++p) {
      if (p) text += "; ";
      const Event& first = e[at + p];
      text += first.type == Event::Type::Tone ? "tone " + std::to_string(first.amount) + "→" +
                                                    std::to_string(e[last + p].amount)
                                              : first.line();
    }
    return text + "]";
  };
  return FoldRuns(e, kLongestSweepBlock, kShortestSweep, count, write);
}

// Counts the block at `at` itself, so the result is at least 1 even where fewer than `p` events
// are left; FoldRuns() passes over such a count as too few.
int Copies(const std::vector<Event>& e, size_t at, size_t p) {
  int n = 1;
  for (size_t start = at + p; start + p <= e.size(); start += p, ++n) {
    for (size_t q = 0; q < p; ++q) {
      if (!Same(e[start + q], e[at + q])) return n;
    }
  }
  return n;
}

std::vector<Event> Repeats(const std::vector<Event>& e) {
  const auto count = [&](size_t at, size_t k) { return Copies(e, at, k); };
  const auto write = [&](size_t at, size_t k, int n) {
    std::string text = std::to_string(n) + " × [";
    for (size_t q = 0; q < k; ++q) text += (q ? "; " : "") + e[at + q].line();
    return text + "]";
  };
  return FoldRuns(e, kLongestRepeat, 2, count, write);
}

std::vector<Event> Fold(const std::vector<Event>& events) {
  // The order matters. Joining comes first so that waits split up differently still fold alike,
  // and sweeps come before repeats because they need the amounts of the tones, which a folded
  // event holds only as text.
  std::vector<Event> folded = Sweeps(Joined(events));
  for (int round = 0; round < kFoldRounds; ++round) {
    std::vector<Event> again = Repeats(folded);
    // A fold replaces two or more events by one, so an unchanged size means that nothing was left
    // to fold.
    if (again.size() == folded.size()) break;
    folded = std::move(again);
  }
  return folded;
}

// Up to 9999 seconds the result is 13 characters wide; Follows() puts as many blanks before a row
// that has no time.
std::string Time(uint64_t micros) {
  char text[32];
  std::snprintf(text, sizeof text, "%4llu.%06llu s",
                static_cast<unsigned long long>(micros / 1'000'000),
                static_cast<unsigned long long>(micros % 1'000'000));
  return text;
}

// The cheapest alignment of a table's lines with a timeline's, as an edit
// script: ' ' both, '-' the table's only, '+' the timeline's only, '~' the
// timeline's taken by a row of the table that stands for anything. It costs
// nothing when the two agree.
struct Step {
  char sign;
  size_t index;  // in the timeline, or for '-' in the table
};
std::vector<Step> EditScript(const std::vector<std::string>& a, const std::vector<bool>& any,
                             const std::vector<std::string>& b) {
  const size_t n = a.size(), m = b.size();
  std::vector<Step> script;
  // Lists too long for the cost table are aligned over their common start only, and what follows
  // is listed as the table's rest and then the timeline's.
  if ((n + 1) * (m + 1) > kLargestDiff) {
    size_t i = 0;
    while (i < n && i < m && a[i] == b[i]) script.push_back({' ', i++});
    for (size_t j = i; j < n; ++j) script.push_back({'-', j});
    for (size_t j = i; j < m; ++j) script.push_back({'+', j});
    return script;
  }
  std::vector<uint32_t> cost((n + 1) * (m + 1), 0);
  const auto at = [&](size_t i, size_t j) -> uint32_t& { return cost[i * (m + 1) + j]; };
  // at(i, j) is the least number of '-' and '+' steps that bring the table from row i and the
  // timeline from line j to their ends. Filling it from the ends backwards means that the cells
  // each step reads are ready.
  for (size_t i = n + 1; i-- > 0;) {
    for (size_t j = m + 1; j-- > 0;) {
      if (i == n) {
        at(i, j) = static_cast<uint32_t>(m - j);
      } else if (any[i]) {
        // A row that stands for anything is free whether it ends here (i + 1) or takes one more
        // line (j + 1).
        at(i, j) = j == m ? at(i + 1, j) : std::min(at(i + 1, j), at(i, j + 1));
      } else {
        uint32_t best = at(i + 1, j) + 1;
        if (j < m) best = std::min(best, at(i, j + 1) + 1);
        if (j < m && a[i] == b[j]) best = std::min(best, at(i + 1, j + 1));
        at(i, j) = best;
      }
    }
  }
  // The walk goes forwards through the finished costs and takes at each place a step that lies on
  // a cheapest path.
  size_t i = 0, j = 0;
  while (i < n || j < m) {
    if (i == n) {
      script.push_back({'+', j++});
    } else if (any[i]) {
      // The row takes lines for as long as that costs nothing extra. With the table A, ..., D and
      // the timeline A, B, C, D it takes B and C, but taking D would raise the cost from 0 to 1,
      // so the row ends there.
      if (j < m && at(i, j) == at(i, j + 1)) {
        script.push_back({'~', j++});
      } else {
        ++i;
      }
    } else if (j < m && a[i] == b[j] && at(i, j) == at(i + 1, j + 1)) {
      script.push_back({' ', j});
      ++i, ++j;
    } else if (at(i, j) == at(i + 1, j) + 1) {
      script.push_back({'-', i++});
    } else {
      script.push_back({'+', j++});
    }
  }
  return script;
}

}  // namespace

// Follows() compares events by these lines alone, so whatever should tell two events apart has to
// appear in them.
std::string Event::line() const {
  switch (type) {
    case Type::Tone:
      return amount == 0 ? "silence" : "tone " + std::to_string(amount);
    case Type::Ticks:
      return "wait " + std::to_string(amount) + (amount == 1 ? " tick" : " ticks");
    case Type::Millis:
      return "wait " + std::to_string(amount) + " ms";
    case Type::Anything:
      return "...";
    case Type::Other:
      break;
  }
  return text;
}

Rows::Rows(std::initializer_list<Rows> parts) {
  for (const Rows& part : parts) *this += part;
}

// The kind given here is what Folded() checks when a comparison asks for some kinds only.
Rows Tone(uint32_t hertz) {
  return Event{.type = Event::Type::Tone, .amount = hertz, .kind = kTones};
}
Rows Silence() {
  return Tone(0);
}
Rows Ticks(int64_t n) {
  return Event{.type = Event::Type::Ticks, .amount = n, .kind = kWaits};
}
Rows Millis(int64_t n) {
  return Event{.type = Event::Type::Millis, .amount = n, .kind = kWaits};
}

// The copies are written out in full and Fold() finds the repetition again, so a table need not be
// built with the same loops as the program. An `n` of 0 or less gives no rows.
Rows Repeat(int n, const Rows& block) {
  Rows rows;
  for (int i = 0; i < n; ++i) rows += block;
  return rows;
}

Rows Text(int x, int y, int colour, std::string_view text, TextLook look) {
  return Other(TextLine(x, y, colour, text, look), kTexts);
}
Rows CentredText(int x, int y, int colour, std::string_view text, int size) {
  return Text(x, y, colour, text, {.horizontal = 1, .size = size});
}
Rows Kept(int x1, int y1, int x2, int y2) {
  return Other("keep " + Rect(x1, y1, x2, y2), kScreens);
}
Rows PutBack(int x1, int y1, int x2, int y2) {
  return Other("put back " + Rect(x1, y1, x2, y2), kScreens);
}
Rows Wrote(std::string_view file) {
  return Other("write " + std::string(file), kFiles);
}
Rows Emptied(std::string_view file) {
  return Other("empty " + std::string(file), kFiles);
}
Rows Deleted(std::string_view file) {
  return Other("delete " + std::string(file), kFiles);
}
Rows KeyRead(uint8_t character, uint8_t scan) {
  return Other(KeyLine(character, scan), kKeys);
}
Rows KeysCleared() {
  return Other("keys cleared", kKeys);
}
Rows PointerAt(int x, int y) {
  return Other("pointer at " + std::to_string(x) + "," + std::to_string(y), kPointer);
}
Rows MusicPlays(std::string_view file) {
  return Other("music plays " + std::string(file), kMusic);
}
Rows MusicStops() {
  return Other("music stops", kMusic);
}
Rows MusicContinues() {
  return Other("music continues", kMusic);
}
// Takes a line as it stands, for instance one that a picture's naming function gives; it must
// match the timeline's wording to the letter.
Rows Row(std::string line, unsigned kind) {
  return Other(std::move(line), kind);
}
// Follows() knows this row by its type and lets it take any number of the timeline's lines, or
// none.
Rows Anything() {
  return Event{.type = Event::Type::Anything};
}

// The observer holds `this`, so the Timeline must not move while it is installed, and the machine
// has to outlive it.
Timeline::Timeline(platform::Machine& machine) : machine_(machine) {
  machine_.setObserver([this](const Observation& seen) { observed_.push_back(seen); });
}

// Takes the observer off, so the machine cannot call into an object that is gone.
Timeline::~Timeline() {
  machine_.setObserver(nullptr);
}

std::vector<Event> Timeline::events(unsigned seen) const {
  std::vector<Event> out;
  // Pairs are sought over all observations, whichever kinds are asked for, and marked by index;
  // nothing is removed from observed_, so events() can be called again with other kinds.
  const std::vector<bool> dropped = PlainPutBacks(observed_);
  int64_t speaker = 0;
  std::string tune;
  // The last text while it is the last event: a text that goes on where it
  // ended joins it.
  std::optional<Observation> lastText;
  size_t lastTextAt = 0;
  // Blank texts stay in `out` until the end, because lastTextAt and this set refer to events by
  // their position there.
  std::set<size_t> blank;  // texts of spaces only, which show nothing
  for (size_t i = 0; i < observed_.size(); ++i) {
    const Observation& o = observed_[i];
    const auto add = [&](Event event) {
      event.atMicros = o.atMicros;
      out.push_back(std::move(event));
    };
    switch (o.kind) {
      case Kind::Tone:
        if (static_cast<int64_t>(o.value) == speaker) break;
        speaker = static_cast<int64_t>(o.value);
        if (seen & kTones) add(Tone(static_cast<uint32_t>(o.value)).events[0]);
        break;
      case Kind::Delay:
        if (seen & kWaits) add(Millis(static_cast<int64_t>(o.value)).events[0]);
        break;
      case Kind::WaitUntil:
        if (!(seen & kWaits)) break;
        // Waiting for the start of a tick counts as a wait of one tick, so a loop of n such waits
        // joins into "wait n ticks". Another target is shown by its time.
        add(IsTickStart(o.value) ? Ticks(1).events[0]
                                 : Other("wait until " + Time(o.value), kWaits));
        break;
      case Kind::KeyRead:
        if (seen & kKeys) add(Other(KeyLine(o.value & 0xFF, (o.value >> 8) & 0xFF), kKeys));
        break;
      case Kind::KeyboardCleared:
        if (seen & kKeys) add(KeysCleared().events[0]);
        break;
      case Kind::PointerMoved:
        if (seen & kPointer) add(PointerAt(o.x, o.y).events[0]);
        break;
      case Kind::Text: {
        if (!(seen & kTexts)) break;
        const TextLook look{o.horizontal, o.vertical, o.size};
        // Only left-aligned texts of one look and line join, and only if no event was added in
        // between. A character is 8 pixels wide at size 1: three characters at x 100 in size 2 end
        // at 148, where the next text must begin.
        if (lastText && lastTextAt + 1 == out.size() && look.horizontal == 0 &&
            lastText->horizontal == 0 && o.y == lastText->y && o.colour == lastText->colour &&
            o.size == lastText->size && o.vertical == lastText->vertical &&
            o.x == lastText->x + 8 * o.size * static_cast<int>(lastText->text.size())) {
          lastText->text += o.text;
          out.back().text = TextLine(lastText->x, lastText->y, o.colour, lastText->text, look);
          // Spaces may open a longer text, so they are shown after all once something visible
          // joins them.
          if (!Blank(lastText->text)) blank.erase(lastTextAt);
          break;
        }
        add(Other(TextLine(o.x, o.y, o.colour, o.text, look), kTexts));
        lastText = o;
        lastTextAt = out.size() - 1;
        if (Blank(o.text)) blank.insert(lastTextAt);
        break;
      }
      case Kind::Picture: {
        // The kind comes with the name, so the picture has to be named before it can be checked
        // against `seen`.
        const PictureName name = names_ ? names_(o).value_or(PictureOf(o)) : PictureOf(o);
        if (seen & name.kind) add(Other(name.line, name.kind));
        break;
      }
      case Kind::ScreenKept:
        if ((seen & kScreens) && !dropped[i]) add(Kept(o.x, o.y, o.x2, o.y2).events[0]);
        break;
      case Kind::ScreenPutBack:
        if ((seen & kScreens) && !dropped[i]) add(PutBack(o.x, o.y, o.x2, o.y2).events[0]);
        break;
      case Kind::FileWritten:
        if (seen & kFiles) add(Wrote(o.text).events[0]);
        break;
      case Kind::FileEmptied:
        if (seen & kFiles) add(Emptied(o.text).events[0]);
        break;
      case Kind::FileDeleted:
        if (seen & kFiles) add(Deleted(o.text).events[0]);
        break;
      case Kind::Music:
        if (o.text.starts_with("OpenElement ")) {
          // The tune stands between the first space and the last: "OpenElement a.mid 0" gives
          // "a.mid". It is kept for the PlayMIDBlock that follows, which carries no name. Without
          // a second space the count wraps round and the whole rest is taken.
          tune = o.text.substr(12, o.text.rfind(' ') - 12);
        } else if (!(seen & kMusic)) {
        } else if (o.text == "PlayMIDBlock") {
          add(MusicPlays(tune).events[0]);
        } else if (o.text == "StopSequence") {
          add(MusicStops().events[0]);
        } else if (o.text == "ContinueSequence") {
          add(MusicContinues().events[0]);
        }
        break;
    }
  }
  std::vector<Event> shown;
  for (size_t i = 0; i < out.size(); ++i) {
    if (!blank.contains(i)) shown.push_back(std::move(out[i]));
  }
  return Fold(shown);
}

std::string Timeline::print(unsigned seen) const {
  std::string text;
  for (const Event& event : events(seen)) text += Time(event.atMicros) + "  " + event.line() + "\n";
  return text;
}

// Rows are picked before they are folded, as in events(), so that waits join across rows of kinds
// that were not asked for.
std::vector<Event> Folded(const Rows& table, unsigned seen) {
  std::vector<Event> shown;
  for (const Event& event : table.events) {
    if (event.kind & seen) shown.push_back(event);
  }
  return Fold(shown);
}

::testing::AssertionResult Follows(const Timeline& timeline, unsigned seen, const Rows& table) {
  const std::vector<Event> actual = timeline.events(seen);
  const std::vector<Event> expected = Folded(table, seen);
  std::vector<std::string> a, b;
  std::vector<bool> any;
  for (const Event& event : expected) {
    a.push_back(event.line());
    any.push_back(event.type == Event::Type::Anything);
  }
  for (const Event& event : actual) b.push_back(event.line());
  const std::vector<Step> script = EditScript(a, any, b);
  // A '~' line was taken by a row that allows it and is no difference.
  const auto differs = [](const Step& step) { return step.sign == '-' || step.sign == '+'; };
  if (std::none_of(script.begin(), script.end(), differs)) return ::testing::AssertionSuccess();

  std::vector<bool> near(script.size(), false);
  for (size_t k = 0; k < script.size(); ++k) {
    if (!differs(script[k])) continue;
    // `k` is unsigned: without the check, a difference in the first three steps would wrap round
    // to a huge start.
    const size_t from = k >= kContext ? k - kContext : 0;
    for (size_t q = from; q < std::min(script.size(), k + kContext + 1); ++q) near[q] = true;
  }
  std::ostringstream out;
  out << "the timeline parts from its table (- the table's only, + the timeline's only, ~ taken "
         "by \"...\"):\n";
  int shown = 0;
  bool gap = false;
  // The limit counts printed lines only, not the gap marks or the lines passed over.
  for (size_t k = 0; k < script.size() && shown < kShownLines; ++k) {
    if (!near[k]) {
      gap = true;
      continue;
    }
    // The gap is marked only when another line follows it, so agreeing lines at the end leave no
    // mark.
    if (gap) out << "   ...\n";
    gap = false;
    const Step step = script[k];
    const bool ours = step.sign != '-';
    out << ' ' << step.sign << ' '
        << (ours ? Time(actual[step.index].atMicros) : std::string(13, ' ')) << "  "
        << (ours ? b[step.index] : a[step.index]) << '\n';
    ++shown;
  }
  return ::testing::AssertionFailure() << out.str();
}

}  // namespace testsupport
