#include "platform/machine/tape.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

#include "platform/machine/headless_machine.h"
#include "platform/machine/program_exit.h"
#include "tests/support/pc_keys.h"
#include "tests/support/recording_text.h"
#include "tests/support/taped_program.h"

namespace platform {
namespace {

// The script makes five presses; a sixth key can come from the repeat of the last one, which is
// held for 600 ms.
constexpr int kKeys = 6;

std::string runProgram(Machine& m) {
  return testsupport::runTapedProgram(m, kKeys);
}

void script(HeadlessMachine& m) {
  m.typeTextWhenWaiting("z");  // typed when the program first waits
  m.pressKey(100'000, testsupport::keys::A);
  m.schedule({.atMicros = 150'000, .kind = ScriptedInput::Kind::MouseMove, .x = 200, .y = 100});
  m.pressKey(400'000, testsupport::keys::B, {.shift = true});
  m.pressPad(700'000, PadButton::South);
  m.pressKey(900'000, testsupport::keys::A, {}, 600'000);  // held: the keyboard repeats it
}

struct Recorded {
  std::string seen;
  std::string tape;  // as written
  std::string text;  // its lines
  std::vector<uint8_t> picture;
};

Recorded record() {
  HeadlessMachine machine;
  std::ostringstream out;
  MachineTape tape = MachineTape::recordTo(out, {{"program", "test"}});
  machine.useTape(&tape);
  script(machine);
  Recorded r;
  r.seen = runProgram(machine);
  tape.record({.kind = TapeEntry::Kind::Exit, .value = 0});
  tape.finish();
  r.tape = out.str();
  r.text = testsupport::RecordingText(r.tape);
  const auto page = machine.video().page(0);
  r.picture.assign(page.begin(), page.end());
  return r;
}

struct Replayed {
  std::string seen;
  std::vector<uint8_t> picture;
};

Replayed replay(const std::string& text, HeadlessMachine& machine) {
  std::istringstream in(text);
  MachineTape tape = MachineTape::replayFrom(in, "recording.txt");
  machine.useTape(&tape);
  Replayed r;
  r.seen = runProgram(machine);
  tape.expectExit(0);
  const auto page = machine.video().page(0);
  r.picture.assign(page.begin(), page.end());
  return r;
}

TEST(Tape, AReplayRunsTheProgramAsItRanAndIgnoresTheHostsInput) {
  const Recorded recorded = record();
  ASSERT_NE(recorded.seen.find("13@"), std::string::npos) << "the pad's south button is Enter";
  HeadlessMachine machine;
  machine.pressKey(50'000,
                   testsupport::keys::Enter);  // the host's own input counts for nothing now
  const Replayed replayed = replay(recorded.tape, machine);
  EXPECT_EQ(replayed.seen, recorded.seen);
  EXPECT_EQ(replayed.picture, recorded.picture);
}

TEST(Tape, ThePlayerMayStillCloseTheWindowOfAReplay) {
  const Recorded recorded = record();
  HeadlessMachine machine;
  machine.schedule({.kind = ScriptedInput::Kind::Quit});  // at once: a replay's own clock stands
  std::istringstream in(recorded.tape);
  MachineTape tape = MachineTape::replayFrom(in, "recording.txt");
  machine.useTape(&tape);
  EXPECT_THROW(runProgram(machine), ProgramExit);
  // The exception only tells that the program ended; this tells that the host ended it, not the
  // recording.
  EXPECT_TRUE(machine.replayStoppedByHost());
}

// A line changed: the second key pressed another key, or the first sleep
// made longer. The replay names a line at or after it.
TEST(Tape, AChangedRecordingNamesTheLineWhereTheProgramLeftIt) {
  const Recorded recorded = record();
  struct Change {
    std::string_view kind;  // the line's first word
    int nth;
    std::string to;
    bool atTheLine;  // the replay diverges at the changed line itself
  };
  for (const Change& change : {Change{"k", 2, "k 10 - - 0", false}, Change{"s", 1, "", true}}) {
    std::istringstream lines(recorded.text);
    std::string line, changed;
    int number = 0, changedLine = 0, seen = 0;
    while (std::getline(lines, line)) {
      ++number;
      if (line.starts_with(std::string(change.kind) + " ") && ++seen == change.nth) {
        line = change.to.empty() ? line + "1" : change.to;  // a sleep's delta ten times over
        changedLine = number;
      }
      changed += line + '\n';
    }
    ASSERT_GT(changedLine, 0) << change.kind;
    HeadlessMachine machine;
    try {
      replay(changed, machine);
      ADD_FAILURE() << "the changed replay ran to its end";
    } catch (const ReplayDiverged& e) {
      const std::string message = e.what();
      std::smatch m;
      ASSERT_TRUE(std::regex_search(message, m,
                                    std::regex(R"(^recording\.txt:(\d+): the replay diverged)")))
          << message;
      if (change.atTheLine) {
        EXPECT_EQ(std::stoi(m[1]), changedLine) << message;
      } else {
        EXPECT_GT(std::stoi(m[1]), changedLine) << message;
        EXPECT_NE(message.find("last input given: line "), std::string::npos) << message;
      }
    }
  }
}

// A recording is compressed as zcat reads it; one cut short, as a killed
// recording leaves it, replays to where it ends, wherever the cut falls in
// its second half (the whole text but its end, or a line cut in two).
TEST(Tape, ARecordingCutShortSaysItEnds) {
  const Recorded recorded = record();
  ASSERT_TRUE(recorded.tape.starts_with("\x1f\x8b")) << "not in the gzip format";
  ASSERT_TRUE(recorded.text.starts_with("zorvant-recording 2\n")) << recorded.text;
  const std::string plainCut = recorded.text.substr(0, recorded.text.size() / 2);
  std::vector<std::string> cuts = {plainCut.substr(0, plainCut.rfind('\n') + 1)};
  for (size_t size = recorded.tape.size() / 2; size < recorded.tape.size(); ++size)
    cuts.push_back(recorded.tape.substr(0, size));
  for (const std::string& cut : cuts) {
    SCOPED_TRACE(cut.size());
    HeadlessMachine machine;
    try {
      replay(cut, machine);
      // Only the end of its compressed stream cut: all of the text came.
      EXPECT_GE(cut.size(), recorded.tape.size() - 16) << "the cut replay ran to its end";
    } catch (const ReplayDiverged& e) {
      EXPECT_NE(std::string(e.what()).find("the recording ends"), std::string::npos) << e.what();
    }
  }
}

// Reads of the clock that give the same value one after another share a
// line; a recording written before that, a line a read, replays the same.
TEST(Tape, ClockRunsShareALineAndRecordingsOfALineAReadStillReplay) {
  const Recorded recorded = record();
  std::istringstream lines(recorded.text);
  std::string oneReadALine;
  int runs = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line == "zorvant-recording 2") line = "zorvant-recording 1";
    std::istringstream words(line);
    std::string kind;
    uint64_t delta = 0, more = 0;
    if (words >> kind >> delta >> more && kind == "c") {
      ++runs;
      line = "c " + std::to_string(delta);
      for (uint64_t n = 0; n < more; ++n) line += "\nc 0";
    }
    oneReadALine += line + '\n';
  }
  EXPECT_GT(runs, 0) << recorded.text;
  HeadlessMachine machine;
  const Replayed replayed = replay(oneReadALine, machine);
  EXPECT_EQ(replayed.seen, recorded.seen);
  EXPECT_EQ(replayed.picture, recorded.picture);
}

TEST(Tape, EveryEntryReadsBackAsWritten) {
  using Kind = TapeEntry::Kind;
  const std::vector<TapeEntry> entries = {
      {.kind = Kind::Clock, .value = 1'000},
      {.kind = Kind::Clock, .value = 1'000},
      {.kind = Kind::Clock, .value = 1'000},
      {.kind = Kind::TimeOfDay, .value = 43'200'000'000},
      {.kind = Kind::MusicPlaying, .value = 1},
      {.kind = Kind::Clock, .value = 1'250},
      {.kind = Kind::Sleep, .value = 1'200},
      {.kind = Kind::KeyDown,
       .key = {0x4B, true},
       .mods = {.shift = true, .numLock = true},
       .layoutChar = U'é'},
      {.kind = Kind::KeyUp, .key = {0x4B, true}},
      {.kind = Kind::MouseMove, .x = 639, .y = 0},
      {.kind = Kind::MouseButton, .button = 1, .down = true},
      {.kind = Kind::Pad, .button = static_cast<int>(PadButton::RightTrigger), .down = true},
      {.kind = Kind::Quit},
      {.kind = Kind::Exit, .value = 1},
  };
  std::ostringstream out;
  MachineTape writer = MachineTape::recordTo(out, {{"arguments", "/T x"}});
  for (const auto& e : entries) writer.record(e);
  writer.finish();
  std::istringstream in(out.str());
  MachineTape reader = MachineTape::replayFrom(in, "t");
  EXPECT_EQ(reader.headerValue("arguments"), "/T x");
  uint64_t lastClock = 0;
  for (const auto& e : entries) {
    SCOPED_TRACE(MachineTape::describe(e));
    if (e.kind == Kind::Clock) lastClock = e.value;
    if (e.isInput()) {
      EXPECT_EQ(reader.nextInput(), e);
    } else if (e.kind == Kind::Sleep) {
      reader.expectSleep(e.value);
    } else if (e.kind == Kind::Exit) {
      reader.expectExit(static_cast<int>(e.value));
    } else {
      EXPECT_EQ(reader.take(e.kind, "read"), e.value);
    }
    EXPECT_EQ(reader.lastClock(), lastClock);
  }
}

// A recording cut anywhere or with any byte changed, plain or compressed,
// replays, or ends in a message that says why: never a crash or a hang.
TEST(Tape, DamagedRecordingsEndInAMessage) {
  const Recorded recorded = record();
  constexpr char kReplacements[] = {'\0', '\xFF', '\n', ' ', 'x'};
  for (const std::string& whole : {recorded.tape, recorded.text}) {
    std::vector<std::string> variants;
    for (size_t size = 0; size < whole.size(); ++size) variants.push_back(whole.substr(0, size));
    for (size_t at = 0; at < whole.size(); ++at) {
      for (const char c : kReplacements) {
        variants.push_back(whole);
        variants.back()[at] = c;
      }
    }
    for (const std::string& variant : variants) {
      HeadlessMachine machine;
      try {
        replay(variant, machine);
      } catch (const TapeUnreadable&) {
      } catch (const ReplayDiverged&) {
      } catch (const ProgramExit&) {  // a changed byte made a "q", the window closed
      }
    }
  }
}

// The header is read at once; a line of the entries when the replay reaches it.
TEST(Tape, UnreadableRecordingsNameTheirLine) {
  const std::pair<std::string, std::string> cases[] = {
      {"a saved game\n", "t:1: not a recording"},
      {"zorvant-recording 1\nc 5\n", "no \"begin\" line"},
      {"zorvant-recording 2\nbegin\nc 5\nk 1e\n", "t:4: wrong number of words"},
      {"zorvant-recording 2\nbegin\nc 5 2 1\n", "t:3: wrong number of words"},
      {"zorvant-recording 2\nbegin\nc 5\nc 5x 2\n", "t:4: \"5x\" is not a number"},
      {"zorvant-recording 2\nbegin\nz\n", "t:3: no such entry"},
      {"zorvant-recording 2\nbegin\nc 5\n# a note\np middle 1\n", "t:5: no pad button middle"},
      {std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03garbage", 18),
       "the compressed recording is damaged"},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    std::istringstream in(text);
    try {
      MachineTape tape = MachineTape::replayFrom(in, "t");
      while (tape.take(TapeEntry::Kind::Clock, "read the clock")) {
      }
      ADD_FAILURE() << "read: " << text;
    } catch (const TapeUnreadable& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    } catch (const ReplayDiverged& e) {
      ADD_FAILURE() << e.what();
    }
  }
}

}  // namespace
}  // namespace platform
