#include "tools/tunec/tune_compiler.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <map>
#include <numeric>
#include <optional>
#include <span>
#include <tuple>
#include <utility>

#include "tools/tunec/smf_writer.h"

namespace tunec {
namespace {

constexpr int kTicksPerQuarter = 480;
constexpr int64_t kWholeNote = 4 * kTicksPerQuarter;
// Bounds that keep any source, however written, small to compile and play.
constexpr size_t kMaxNotes = 16000;
constexpr int64_t kMaxTicks = kWholeNote * 4000;
constexpr int kMaxRepeats = 64;
constexpr size_t kMaxNesting = 8;
constexpr size_t kMaxNameLength = 32;
constexpr size_t kMaxTitleLength = 64;
// Quarter notes a minute.
constexpr int kSlowestTempo = 20;
constexpr int kFastestTempo = 300;

constexpr uint8_t kDrumChannel = 9;
constexpr int kDefaultOctave = 4;
constexpr int kDefaultVelocity = 96;
constexpr int kAccent = 20;
constexpr int kMaxKey = 127;

struct Failure {
  int line;
  std::string message;
};

[[noreturn]] void fail(int line, std::string message) {
  throw Failure{line, std::move(message)};
}

std::string quoted(std::string_view text) {
  return "'" + std::string(text) + "'";
}

std::optional<int> wholeNumber(std::string_view text, int min, int max) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < min ||
      value > max) {
    return std::nullopt;
  }
  return value;
}

int number(int line, std::string_view text, int min, int max, std::string_view what) {
  if (const auto value = wholeNumber(text, min, max)) return *value;
  fail(line, std::string(what) + " must be " + std::to_string(min) + ".." + std::to_string(max) +
                 ", not " + quoted(text));
}

// A length in ticks as a reduced fraction of a whole note, as musicians write it.
std::string asFraction(int64_t ticks) {
  const int64_t divisor = std::gcd(ticks, kWholeNote);
  return std::to_string(ticks / divisor) + "/" + std::to_string(kWholeNote / divisor);
}

bool isNameStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isNameChar(char c) {
  return isNameStart(c) || (c >= '0' && c <= '9') || c == '_' || c == '\'';
}

void requireName(int line, std::string_view name, std::string_view what) {
  if (name.empty() || name.size() > kMaxNameLength || !isNameStart(name[0]) ||
      !std::all_of(name.begin(), name.end(), isNameChar)) {
    fail(line, quoted(name) + " is not a " + std::string(what) +
                   " name (a letter, then letters, digits, _ or ')");
  }
}

std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> found;
  size_t start = 0;
  while ((start = text.find_first_not_of(" \t\r", start)) != std::string_view::npos) {
    const size_t end = std::min(text.find_first_of(" \t\r", start), text.size());
    found.push_back(text.substr(start, end - start));
    start = end;
  }
  return found;
}

// ---- Sounds ------------------------------------------------------------------

struct DrumName {
  std::string_view name;
  uint8_t note;
};

// General MIDI drum notes by the names the drum lines use.
constexpr std::array kDrumNames{
    DrumName{"boom", 35},     DrumName{"kick", 36},    DrumName{"rim", 37},
    DrumName{"snare", 38},    DrumName{"clap", 39},    DrumName{"esnare", 40},
    DrumName{"floortom", 41}, DrumName{"hat", 42},     DrumName{"pedal", 44},
    DrumName{"lowtom", 45},   DrumName{"ohat", 46},    DrumName{"midtom", 47},
    DrumName{"crash", 49},    DrumName{"hightom", 50}, DrumName{"ride", 51},
    DrumName{"china", 52},    DrumName{"bell", 53},    DrumName{"tamb", 54},
    DrumName{"splash", 55},   DrumName{"cowbell", 56}, DrumName{"bongo", 60},
    DrumName{"lowbongo", 61}, DrumName{"conga", 63},   DrumName{"lowconga", 64},
    DrumName{"timbale", 65},  DrumName{"agogo", 67},   DrumName{"cabasa", 69},
    DrumName{"shaker", 70},   DrumName{"claves", 75},  DrumName{"block", 76},
    DrumName{"lowblock", 77},
};

// Semitones above C of the note letters a to g.
constexpr std::array<int, 7> kLetterSemitones{9, 11, 0, 2, 4, 5, 7};

constexpr std::array<int, 7> kNoteValues{1, 2, 4, 8, 16, 32, 64};

struct Token {
  std::string text;
  int line;
};

// Splits music into tokens: '|', '(', '[', '>' and '<' stand alone; ')' and ']'
// keep what follows them (")*4", "]8."); anything else runs to a space or one
// of those.
void scanMusic(std::string_view text, int line, std::vector<Token>& tokens) {
  constexpr std::string_view kSingles = "|([<>";
  constexpr std::string_view kBreaks = " \t\r|()[]<>";
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ' || text[i] == '\t' || text[i] == '\r') {
      ++i;
      continue;
    }
    const size_t start = i++;
    if (kSingles.find(text[start]) == std::string_view::npos) {
      while (i < text.size() && kBreaks.find(text[i]) == std::string_view::npos) ++i;
    }
    tokens.push_back({std::string(text.substr(start, i - start)), line});
  }
}

struct Note {
  int64_t start;
  int64_t length;
  int key;
  int velocity;
};

struct Part {
  std::string name;
  uint8_t channel = 0;
  uint8_t program = 0;
  uint8_t volume = 100;
  uint8_t pan = 64;
  bool drums() const { return channel == kDrumChannel; }
};

// What follows a note, chord or rest: its length, then a tie and an accent.
struct Ending {
  int64_t length;
  bool tied;
  bool accented;
};

// Reads one voice's music into notes, from the start of its section.
class VoiceReader {
 public:
  // `written` counts the notes of every voice read so far, for the bound.
  VoiceReader(const Part& part, int64_t bar, std::string_view timeSignature,
              std::vector<Note>& notes, size_t& written)
      : part_(part), bar_(bar), timeSignature_(timeSignature), notes_(notes), written_(written) {}

  int64_t read(std::span<const Token> tokens) {
    for (const Token& token : tokens) {
      line_ = token.line;
      element(token.text);
    }
    if (!groups_.empty()) fail(groups_.back().line, "'(' is never closed");
    if (chord_) fail(chord_->line, "'[' is never closed");
    if (!ties_.empty()) fail(line_, "the tie at the end leads nowhere");
    return position_;
  }

 private:
  struct Group {
    int line;
    int64_t start;
    size_t firstNote;
  };
  struct Chord {
    int line;
    std::vector<int> keys;
  };

  void element(std::string_view text) {
    if (chord_ && text[0] != ']') {
      chord_->keys.push_back(key(text, true).first);
      return;
    }
    switch (text[0]) {
      case '|':
        return barLine();
      case '(':
        return openGroup();
      case ')':
        return closeGroup(text.substr(1));
      case '[':
        chord_ = Chord{line_, {}};
        return;
      case ']':
        return closeChord(text.substr(1));
      case '>':
        return shiftOctave(1);
      case '<':
        return shiftOctave(-1);
      default:
        break;
    }
    if (setting(text)) return;
    if (text[0] == 'r' && (text.size() == 1 || !isNameStart(text[1]))) {
      if (!ties_.empty()) fail(line_, "a rest follows a tie");
      const Ending ending = readEnding(text.substr(1), text);
      if (ending.tied || ending.accented) fail(line_, "a rest has neither tie nor accent");
      return advance(ending.length);
    }
    const auto [sounded, rest] = key(text, false);
    sound({sounded}, readEnding(rest, text));
  }

  // "o5" sets the octave, "v90" the velocity.
  bool setting(std::string_view text) {
    const std::string_view value = text.substr(1);
    if (value.empty() ||
        !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return false;
    }
    if (text[0] == 'o') {
      octave_ = number(line_, value, 0, 9, "an octave");
      return true;
    }
    if (text[0] == 'v') {
      velocity_ = number(line_, value, 1, 127, "a velocity");
      return true;
    }
    return false;
  }

  void shiftOctave(int by) {
    octave_ += by;
    if (octave_ < 0 || octave_ > 9) fail(line_, "the octave leaves 0..9");
  }

  // The key a note or drum name sounds, and the text after it.
  std::pair<int, std::string_view> key(std::string_view text, bool inChord) const {
    const auto [sounded, length] = part_.drums() ? drumKey(text) : pitchKey(text);
    const std::string_view rest = text.substr(length);
    if (inChord && !rest.empty()) fail(line_, "notes in a chord take its length: " + quoted(text));
    return {sounded, rest};
  }

  std::pair<int, size_t> drumKey(std::string_view text) const {
    size_t length = 0;
    while (length < text.size() && text[length] >= 'a' && text[length] <= 'z') ++length;
    const std::string_view name = text.substr(0, length);
    const auto* drum = std::find_if(kDrumNames.begin(), kDrumNames.end(),
                                    [name](const DrumName& d) { return d.name == name; });
    if (drum == kDrumNames.end()) fail(line_, quoted(text) + " is not a drum");
    return {drum->note, length};
  }

  // A letter, sharps '#' or flats 'b', then octave marks: ' up, ',' down.
  std::pair<int, size_t> pitchKey(std::string_view text) const {
    if (text[0] < 'a' || text[0] > 'g') fail(line_, quoted(text) + " is not a note");
    int semitone = kLetterSemitones[text[0] - 'a'];
    size_t length = 1;
    for (; length < text.size() && (text[length] == '#' || text[length] == 'b'); ++length) {
      semitone += text[length] == '#' ? 1 : -1;
    }
    for (; length < text.size() && (text[length] == '\'' || text[length] == ','); ++length) {
      semitone += text[length] == '\'' ? 12 : -12;
    }
    const int sounded = 12 * (octave_ + 1) + semitone;
    if (sounded < 0 || sounded > kMaxKey) fail(line_, quoted(text) + " is out of the MIDI range");
    return {sounded, length};
  }

  // [length][dots][t] [~] [!]; the length is 1, 2, 4 ... 64 and carries on
  // to the notes after that give none.
  Ending readEnding(std::string_view text, std::string_view token) {
    size_t i = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    if (i > 0) {
      const auto value = wholeNumber(text.substr(0, i), 1, 64);
      if (!value ||
          std::find(kNoteValues.begin(), kNoteValues.end(), *value) == kNoteValues.end()) {
        fail(line_, "a length is 1, 2, 4, 8, 16, 32 or 64: " + quoted(token));
      }
      int64_t part = kWholeNote / *value;
      length_ = part;
      for (; i < text.size() && text[i] == '.'; ++i) {
        part /= 2;
        length_ += part;
      }
      if (i < text.size() && text[i] == 't') {
        ++i;
        if (length_ * 2 % 3 != 0) fail(line_, "this triplet is too short: " + quoted(token));
        length_ = length_ * 2 / 3;
      }
    }
    Ending ending{length_, false, false};
    if (i < text.size() && text[i] == '~') {
      ending.tied = true;
      ++i;
    }
    if (i < text.size() && text[i] == '!') {
      ending.accented = true;
      ++i;
    }
    if (i != text.size())
      fail(line_, "unexpected " + quoted(text.substr(i)) + " in " + quoted(token));
    return ending;
  }

  void sound(const std::vector<int>& keys, const Ending& ending) {
    for (const auto& [tiedKey, index] : ties_) {
      if (std::find(keys.begin(), keys.end(), tiedKey) == keys.end()) {
        fail(line_, "a tied note is not continued by the next sound");
      }
    }
    std::map<int, size_t> stillTied;
    for (const int k : keys) {
      if (std::count(keys.begin(), keys.end(), k) > 1) fail(line_, "a chord holds a note twice");
      size_t index;
      if (const auto tie = ties_.find(k); tie != ties_.end()) {
        index = tie->second;
        notes_[index].length += ending.length;
      } else {
        index = addNote({position_, ending.length, k,
                         std::min(velocity_ + (ending.accented ? kAccent : 0), 127)});
      }
      if (ending.tied) stillTied[k] = index;
    }
    ties_ = std::move(stillTied);
    advance(ending.length);
  }

  size_t addNote(const Note& note) {
    if (++written_ > kMaxNotes) fail(line_, "more than " + std::to_string(kMaxNotes) + " notes");
    notes_.push_back(note);
    return notes_.size() - 1;
  }

  void advance(int64_t ticks) {
    if (ticks > kMaxTicks - position_) fail(line_, "the music runs too long");
    position_ += ticks;
  }

  void barLine() const {
    if (position_ % bar_ != 0) {
      fail(line_, "bar line " + asFraction(position_ % bar_) + " into a " +
                      std::string(timeSignature_) + " bar");
    }
  }

  void openGroup() {
    if (groups_.size() >= kMaxNesting) fail(line_, "repeats nest too deep");
    if (!ties_.empty()) fail(line_, "a tie cannot lead into a repeat");
    groups_.push_back({line_, position_, notes_.size()});
  }

  // ")*N" plays the group N times in all.
  void closeGroup(std::string_view count) {
    if (groups_.empty()) fail(line_, "')' without '('");
    if (count.empty() || count[0] != '*') fail(line_, "')' needs a count: ')*2'");
    const int times = number(line_, count.substr(1), 1, kMaxRepeats, "a repeat count");
    if (!ties_.empty()) fail(line_, "a tie cannot leave a repeat");
    const Group group = groups_.back();
    groups_.pop_back();
    const int64_t length = position_ - group.start;
    const size_t lastNote = notes_.size();
    for (int pass = 1; pass < times; ++pass) {
      for (size_t i = group.firstNote; i < lastNote; ++i) {
        Note copy = notes_[i];
        copy.start += pass * length;
        addNote(copy);
      }
      advance(length);
    }
  }

  void closeChord(std::string_view rest) {
    if (!chord_) fail(line_, "']' without '['");
    const Chord chord = *std::exchange(chord_, std::nullopt);
    if (chord.keys.empty()) fail(line_, "an empty chord");
    sound(chord.keys, readEnding(rest, "]" + std::string(rest)));
  }

  const Part& part_;
  const int64_t bar_;
  const std::string_view timeSignature_;
  std::vector<Note>& notes_;
  size_t& written_;
  int line_ = 0;
  int64_t position_ = 0;
  int64_t length_ = kWholeNote / 4;
  int octave_ = kDefaultOctave;
  int velocity_ = kDefaultVelocity;
  std::map<int, size_t> ties_;  // key to the note it extends
  std::vector<Group> groups_;
  std::optional<Chord> chord_;
};

// ---- The source ----------------------------------------------------------------

struct PartNote {
  size_t part;
  Note note;
};

struct Section {
  std::string name;
  int64_t length = 0;
  std::vector<PartNote> notes;
  // The tempo of each bar in turn, from a "tempo:" line; the last holds to
  // the section's end. Empty: the tune's tempo throughout.
  std::vector<int> barTempos;
};

struct TempoChange {
  int64_t tick;
  int beatsPerMinute;
};

struct Voice {
  std::string label;
  size_t part;
  std::vector<Token> tokens;
};

class TuneCompiler {
  using Words = std::vector<std::string_view>;
  using Statement = void (TuneCompiler::*)(const Words&, std::string_view);

 public:
  void compileLine(int line, std::string_view text) {
    line_ = line;
    text = text.substr(0, text.find('%'));
    const Words found = words(text);
    if (found.empty()) return;
    if (found[0].find(':') != std::string_view::npos) return voiceLine(text);
    static const std::map<std::string_view, Statement> kStatements{
        {"title", &TuneCompiler::title},     {"tempo", &TuneCompiler::tempo},
        {"time", &TuneCompiler::meter},      {"part", &TuneCompiler::part},
        {"section", &TuneCompiler::section}, {"song", &TuneCompiler::song},
    };
    const auto statement = kStatements.find(found[0]);
    if (statement == kStatements.end()) fail(line_, "unknown statement " + quoted(found[0]));
    (this->*statement->second)(found, text);
  }

  std::vector<uint8_t> finish(int lastLine) {
    line_ = lastLine;
    closeSection();
    if (songLine_ == 0) fail(lastLine, "no song line says which sections play");
    std::vector<TrackWriter> tracks{tempoTrack()};
    for (size_t part = 0; part < parts_.size(); ++part) tracks.push_back(partTrack(part));
    auto file = smfFormat1(kTicksPerQuarter, tracks);
    if (file.size() > kMaxMidiBytes) {
      fail(songLine_, "the tune takes " + std::to_string(file.size()) + " bytes, more than " +
                          std::to_string(kMaxMidiBytes));
    }
    return file;
  }

 private:
  void expectWords(const Words& found, size_t count, std::string_view form) const {
    if (found.size() != count) fail(line_, "expected '" + std::string(form) + "'");
  }

  void beforeSections(std::string_view what) const {
    if (!sections_.empty() || open_) fail(line_, std::string(what) + " comes before the sections");
  }

  void title(const Words&, std::string_view text) {
    const size_t start = text.find("title") + 5;
    const size_t first = text.find_first_not_of(" \t", start);
    title_ = first == std::string_view::npos ? "" : std::string(text.substr(first));
    while (!title_.empty() && (title_.back() == ' ' || title_.back() == '\r')) title_.pop_back();
    if (title_.size() > kMaxTitleLength) fail(line_, "the title is too long");
  }

  void tempo(const Words& found, std::string_view) {
    expectWords(found, 2, "tempo <beats per minute>");
    beforeSections("the tempo");
    beatsPerMinute_ = number(line_, found[1], kSlowestTempo, kFastestTempo, "the tempo");
  }

  // "time 3/4": beats and the note value of a beat.
  void meter(const Words& found, std::string_view) {
    expectWords(found, 2, "time <beats>/<note value>");
    beforeSections("the time signature");
    const size_t slash = found[1].find('/');
    if (slash == std::string_view::npos) fail(line_, "expected a time signature such as 4/4");
    beats_ = number(line_, found[1].substr(0, slash), 1, 16, "beats in a bar");
    beatValue_ = number(line_, found[1].substr(slash + 1), 1, 16, "the beat's note value");
    if (beatValue_ & (beatValue_ - 1)) fail(line_, "the beat's note value is 1, 2, 4, 8 or 16");
    timeSignature_ = std::string(found[1]);
  }

  // part <name> channel <1-16> [program <0-127>] [volume <0-127>] [pan <0-127>]
  void part(const Words& found, std::string_view) {
    beforeSections("each part");
    if (found.size() < 2 || found.size() % 2 != 0) {
      fail(line_, "expected 'part <name> channel <1-16>' and settings in pairs");
    }
    requireName(line_, found[1], "part");
    if (found[1] == "tempo") fail(line_, "'tempo:' is the tempo line, not a part");
    if (partNamed(found[1])) fail(line_, "part " + quoted(found[1]) + " is defined twice");
    Part made{std::string(found[1])};
    std::optional<int> channel;
    for (size_t i = 2; i < found.size(); i += 2) {
      const std::string_view setting = found[i];
      if (setting == "channel") {
        channel = number(line_, found[i + 1], 1, 16, "a channel") - 1;
      } else if (setting == "program") {
        made.program = number(line_, found[i + 1], 0, 127, "a program");
      } else if (setting == "volume") {
        made.volume = number(line_, found[i + 1], 0, 127, "a volume");
      } else if (setting == "pan") {
        made.pan = number(line_, found[i + 1], 0, 127, "a pan");
      } else {
        fail(line_, "a part has no setting " + quoted(setting));
      }
    }
    if (!channel) fail(line_, "part " + made.name + " needs a channel");
    made.channel = static_cast<uint8_t>(*channel);
    for (const Part& other : parts_) {
      if (other.channel == made.channel) fail(line_, "part " + other.name + " has that channel");
    }
    parts_.push_back(made);
  }

  std::optional<size_t> partNamed(std::string_view name) const {
    for (size_t i = 0; i < parts_.size(); ++i) {
      if (parts_[i].name == name) return i;
    }
    return std::nullopt;
  }

  const Section* sectionNamed(std::string_view name) const {
    for (const Section& s : sections_) {
      if (s.name == name) return &s;
    }
    return nullptr;
  }

  void section(const Words& found, std::string_view) {
    expectWords(found, 2, "section <name>");
    closeSection();
    requireName(line_, found[1], "section");
    if (sectionNamed(found[1])) fail(line_, "section " + quoted(found[1]) + " is defined twice");
    open_ = Section{std::string(found[1]), 0, {}, {}};
    sectionLine_ = line_;
  }

  // "<part>: music" or "<part>.<layer>: music"; a label's lines continue
  // each other, different layers of a part sound together.
  void voiceLine(std::string_view text) {
    if (!open_) fail(line_, "music outside a section");
    const size_t colon = text.find(':');
    const auto label = words(text.substr(0, colon));
    if (label.size() != 1) fail(line_, "expected '<part>: music'");
    if (label[0] == "tempo") return barTempos(text.substr(colon + 1));
    const std::string_view partName = label[0].substr(0, label[0].find('.'));
    const auto part = partNamed(partName);
    if (!part) fail(line_, "no part named " + quoted(partName));
    auto voice = std::find_if(voices_.begin(), voices_.end(),
                              [&](const Voice& v) { return v.label == label[0]; });
    if (voice == voices_.end()) {
      voices_.push_back({std::string(label[0]), *part, {}});
      voice = voices_.end() - 1;
    }
    scanMusic(text.substr(colon + 1), line_, voice->tokens);
  }

  // "tempo: 156 | 160 | 164 |": one tempo a bar, bar lines between.
  void barTempos(std::string_view text) {
    bool barOpen = false;
    for (const std::string_view word : words(text)) {
      if (word == "|") {
        if (!barOpen) fail(line_, "a bar of the tempo line has no tempo");
        barOpen = false;
        continue;
      }
      if (barOpen) fail(line_, "one tempo a bar: a bar line is missing before " + quoted(word));
      open_->barTempos.push_back(number(line_, word, kSlowestTempo, kFastestTempo, "the tempo"));
      barOpen = true;
    }
    if (open_->barTempos.empty()) fail(line_, "the tempo line gives no tempo");
  }

  void closeSection() {
    if (!open_) return;
    Section done = *std::exchange(open_, std::nullopt);
    const int64_t bar = barTicks();
    std::vector<std::pair<const Voice*, int64_t>> lengths;
    for (const Voice& voice : voices_) {
      std::vector<Note> notes;
      const int64_t length =
          VoiceReader(parts_[voice.part], bar, timeSignature_, notes, notesWritten_)
              .read(voice.tokens);
      lengths.emplace_back(&voice, length);
      done.length = std::max(done.length, length);
      for (const Note& note : notes) done.notes.push_back({voice.part, note});
    }
    for (const auto& [voice, length] : lengths) {
      if (length != done.length) {
        fail(voice->tokens.empty() ? sectionLine_ : voice->tokens.front().line,
             voice->label + " lasts " + asFraction(length) + " where section " + done.name +
                 " lasts " + asFraction(done.length));
      }
    }
    if (done.length == 0) fail(sectionLine_, "section " + done.name + " has no music");
    if (done.length % bar != 0) {
      fail(sectionLine_, "section " + done.name + " is not a whole number of bars");
    }
    if (static_cast<int64_t>(done.barTempos.size()) * bar > done.length) {
      fail(sectionLine_, "section " + done.name + " gives more tempos than it has bars");
    }
    voices_.clear();
    sections_.push_back(std::move(done));
  }

  // song <section>[+N|-N][*N] ...: the sections in playing order, each maybe
  // transposed (not the drums) and repeated; the song loops as a whole.
  void song(const Words& found, std::string_view) {
    closeSection();
    if (found.size() < 2) fail(line_, "expected 'song <section> ...'");
    songLine_ = line_;
    for (size_t i = 1; i < found.size(); ++i) songItem(found[i]);
  }

  void songItem(std::string_view item) {
    size_t nameLength = 0;
    while (nameLength < item.size() && isNameChar(item[nameLength])) ++nameLength;
    const Section* played = sectionNamed(item.substr(0, nameLength));
    if (!played) fail(line_, "no section named " + quoted(item.substr(0, nameLength)) + " above");
    std::string_view rest = item.substr(nameLength);
    int transpose = 0;
    if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
      const size_t end = std::min(rest.find('*'), rest.size());
      transpose = number(line_, rest.substr(1, end - 1), 0, 24, "a transposition");
      if (rest[0] == '-') transpose = -transpose;
      rest = rest.substr(end);
    }
    int times = 1;
    if (!rest.empty()) {
      if (rest[0] != '*') fail(line_, "unexpected " + quoted(rest) + " in " + quoted(item));
      times = number(line_, rest.substr(1), 1, kMaxRepeats, "a repeat count");
    }
    for (int pass = 0; pass < times; ++pass) place(*played, transpose);
  }

  void place(const Section& section, int transpose) {
    if (section.length > kMaxTicks - songLength_) fail(line_, "the song runs too long");
    for (const auto& [part, note] : section.notes) {
      if (notes_.size() >= kMaxNotes)
        fail(line_, "more than " + std::to_string(kMaxNotes) + " notes");
      Note placed = note;
      placed.start += songLength_;
      if (!parts_[part].drums()) placed.key += transpose;
      if (placed.key < 0 || placed.key > kMaxKey) fail(line_, "a note leaves the MIDI range");
      notes_.push_back({part, placed});
    }
    placeTempos(section);
    songLength_ += section.length;
  }

  // A change of tempo wherever a bar of the section, placed at the song's
  // end, plays at another tempo than the one before it.
  void placeTempos(const Section& section) {
    for (int64_t at = 0; at < section.length; at += barTicks()) {
      const auto given = static_cast<size_t>(at / barTicks());
      const int tempo = section.barTempos.empty()
                            ? beatsPerMinute_
                            : section.barTempos[std::min(given, section.barTempos.size() - 1)];
      const int playing =
          tempoChanges_.empty() ? beatsPerMinute_ : tempoChanges_.back().beatsPerMinute;
      if (tempo != playing) tempoChanges_.push_back({songLength_ + at, tempo});
    }
  }

  int64_t barTicks() const { return kWholeNote * beats_ / beatValue_; }

  TrackWriter tempoTrack() const {
    TrackWriter track;
    const auto name = reinterpret_cast<const uint8_t*>(title_.data());
    if (!title_.empty()) track.meta(0, 0x03, {name, title_.size()});
    const auto log2Value =
        static_cast<uint8_t>(std::countr_zero(static_cast<unsigned>(beatValue_)));
    const std::array<uint8_t, 4> signature{static_cast<uint8_t>(beats_), log2Value, 24, 8};
    track.meta(0, 0x58, signature);
    const auto setTempo = [&track](int64_t tick, int beatsPerMinute) {
      const uint32_t micros = 60'000'000 / static_cast<uint32_t>(beatsPerMinute);
      const std::array<uint8_t, 3> tempo{static_cast<uint8_t>(micros >> 16),
                                         static_cast<uint8_t>(micros >> 8),
                                         static_cast<uint8_t>(micros)};
      track.meta(static_cast<uint32_t>(tick), 0x51, tempo);
    };
    setTempo(0, beatsPerMinute_);
    for (const TempoChange& change : tempoChanges_) setTempo(change.tick, change.beatsPerMinute);
    track.end(static_cast<uint32_t>(songLength_));
    return track;
  }

  // Every track ends with the song, so the loop restarts in time. Notes that
  // end where others start are let go first.
  TrackWriter partTrack(size_t index) const {
    const Part& part = parts_[index];
    std::vector<std::tuple<int64_t, int, int, int>> events;  // tick, on, key, velocity
    for (const auto& [owner, note] : notes_) {
      if (owner != index) continue;
      events.emplace_back(note.start, 1, note.key, note.velocity);
      events.emplace_back(note.start + note.length, 0, note.key, 0);
    }
    std::sort(events.begin(), events.end());
    TrackWriter track;
    track.meta(0, 0x03, {reinterpret_cast<const uint8_t*>(part.name.data()), part.name.size()});
    track.programChange(0, part.channel, part.program);
    track.channelMessage(0, 0xB0 | part.channel, 7, part.volume);
    track.channelMessage(0, 0xB0 | part.channel, 10, part.pan);
    for (const auto& [tick, on, key, velocity] : events) {
      track.channelMessage(static_cast<uint32_t>(tick), 0x90 | part.channel,
                           static_cast<uint8_t>(key), static_cast<uint8_t>(velocity));
    }
    track.end(static_cast<uint32_t>(songLength_));
    return track;
  }

  int line_ = 0;
  std::string title_;
  int beatsPerMinute_ = 120;
  int beats_ = 4;
  int beatValue_ = 4;
  std::string timeSignature_ = "4/4";
  std::vector<Part> parts_;
  std::vector<Section> sections_;
  std::optional<Section> open_;
  int sectionLine_ = 0;
  std::vector<Voice> voices_;
  size_t notesWritten_ = 0;
  int songLine_ = 0;
  int64_t songLength_ = 0;
  std::vector<PartNote> notes_;
  std::vector<TempoChange> tempoChanges_;
};

}  // namespace

std::variant<std::vector<uint8_t>, TuneError> compileTune(std::string_view source) {
  if (source.size() > kMaxSourceBytes) return TuneError{0, "the source is too large"};
  TuneCompiler compiler;
  int line = 0;
  try {
    while (!source.empty()) {
      const size_t end = std::min(source.find('\n'), source.size());
      compiler.compileLine(++line, source.substr(0, end));
      source.remove_prefix(std::min(end + 1, source.size()));
    }
    return compiler.finish(line);
  } catch (const Failure& failure) {
    return TuneError{failure.line, failure.message};
  }
}

}  // namespace tunec
