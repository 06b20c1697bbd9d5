#include "platform/machine/machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

#include "platform/machine/headless_machine.h"
#include "platform/machine/program_exit.h"
#include "tests/support/pc_keys.h"

namespace platform {
namespace {

TEST(MachineClock, BiosTicksRunAtThePitRate) {
  HeadlessMachine m;
  EXPECT_EQ(m.biosTicks(), 0u);
  m.delay(1000);
  EXPECT_EQ(m.micros(), 1'000'000u);
  EXPECT_EQ(m.biosTicks(), 18u);  // 18.2065 per second
  m.delay(59'000);
  EXPECT_EQ(m.biosTicks(), 1092u);
}

TEST(MachineClock, EmulatedCostIsPaidInMachineTime) {
  HeadlessMachine m;
  for (int i = 0; i < 250; ++i) m.charge(10);
  EXPECT_EQ(m.micros(), 2500u);
  m.delay(1);
  EXPECT_EQ(m.micros(), 3500u);
}

// --- Time and pace

struct WorkCase {
  const char* name;
  void (*work)(HeadlessMachine&);
  uint64_t microsPerRound;  // the work's and the poll's
};

TEST(MachinePace, ALoopThatWorksBetweenItsPollsIsNeverIdle) {
  constexpr uint64_t kRounds = 1000;  // ten times the run of empty polls that goes idle
  const WorkCase cases[] = {
      {"a tone change", [](HeadlessMachine& m) { m.sound(20000); }, 10 + 1},
      {"a transition step", [](HeadlessMachine& m) { m.charge(40); }, 40 + 1},
      {"drawing", [](HeadlessMachine& m) { m.video().touch(); }, 0 + 1},
      {"a wait", [](HeadlessMachine& m) { m.delay(1); }, 1000 + 1},
  };
  for (const WorkCase& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessMachine m;
    bool idle = false;
    m.whenWaiting([&] { idle = true; });
    for (uint64_t round = 0; round < kRounds; ++round) {
      c.work(m);
      m.keyWaiting();
    }
    EXPECT_FALSE(idle);
    EXPECT_EQ(m.micros(), kRounds * c.microsPerRound) << "no poll slept";
  }
}

TEST(MachinePace, EmptyPollsWithNothingBetweenGoIdleAfterARun) {
  HeadlessMachine m;
  int polls = 0, idleAt = 0;
  m.whenWaiting([&] { idleAt = polls; });
  while (idleAt == 0) {
    ++polls;
    m.keyWaiting();
  }
  EXPECT_EQ(idleAt, 100);
  EXPECT_EQ(m.micros(), Machine::microsOfTick(1)) << "the idle poll slept until the next tick";
}

TEST(MachinePace, AnIdlePollSleepsUntilTheNextThingThatCanChangeWhatTheProgramSees) {
  constexpr uint64_t kUntil = 260'000;
  constexpr uint64_t kCountdownEnd = 30'000;
  std::vector<uint64_t> ticks;
  for (uint32_t tick = 1; Machine::microsOfTick(tick) < kUntil; ++tick)
    ticks.push_back(Machine::microsOfTick(tick));
  const auto withTicks = [&](std::vector<uint64_t> wakes) {
    wakes.insert(wakes.end(), ticks.begin(), ticks.end());
    std::sort(wakes.begin(), wakes.end());
    return wakes;
  };
  const struct {
    const char* name;
    void (*setUp)(HeadlessMachine&);
    bool countdown;
    std::vector<uint64_t> wakes;
  } cases[] = {
      {"nothing: the BIOS ticks", [](HeadlessMachine&) {}, false, ticks},
      {"a key pressed and released",
       [](HeadlessMachine& m) { m.pressKey(20'000, testsupport::keys::Enter, {}, 50'000); }, false,
       withTicks({20'000, 70'000})},
      {"a countdown's end", [](HeadlessMachine&) {}, true, withTicks({kCountdownEnd})},
      {"a key repeat",
       [](HeadlessMachine& m) {
         m.setTypematic(0, 0);  // the first repeat 250 ms after the press
         m.pressKey(0, testsupport::keys::Enter, {}, 1'000'000);
       },
       false, withTicks({250'000})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessMachine m;
    c.setUp(m);
    std::vector<uint64_t> wakes;
    for (uint64_t last = 0; m.micros() < kUntil;) {
      if (c.countdown && m.micros() < kCountdownEnd) {
        m.pollIdle(kCountdownEnd);
      } else if (m.keyWaiting()) {
        m.readKey();
      }
      const bool slept = m.micros() > last + HeadlessMachine::defaultSettings().emptyPollMicros;
      if (slept && m.micros() < kUntil) wakes.push_back(m.micros());
      last = m.micros();
    }
    EXPECT_EQ(wakes, c.wakes) << "no other wake-up between them";
  }
}

// A machine on a clock of its own whose sleeps overshoot, as a host's do.
class OvershootingMachine : public Machine {
 public:
  static constexpr uint64_t kOvershoot = 300;
  void hostWorks(uint64_t micros) { clock_ += micros; }

 protected:
  uint64_t clockMicros() override { return clock_; }
  void sleepUntil(uint64_t clock) override {
    if (clock > clock_) clock_ = clock + kOvershoot;
  }
  void pumpEvents() override {}
  void present() override {}

 private:
  uint64_t clock_ = 0;
};

TEST(MachinePace, WaitsAreDeadlinesSoOvershootsDoNotAddUp) {
  constexpr uint64_t kRounds = 1000;
  const struct {
    const char* name;
    void (*work)(Machine&);
    uint64_t microsPerRound;
  } cases[] = {
      {"waits", [](Machine& m) { m.delay(1); }, 1000},
      {"work and waits",
       [](Machine& m) {
         m.charge(250);
         m.delay(1);
       },
       1250},
      {"work paid for", [](Machine& m) { m.charge(700); }, 700},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvershootingMachine m;
    for (uint64_t round = 0; round < kRounds; ++round) c.work(m);
    EXPECT_GE(m.micros(), kRounds * c.microsPerRound);
    EXPECT_LE(m.micros(), kRounds * c.microsPerRound + OvershootingMachine::kOvershoot);
  }
}

TEST(MachinePace, TheChainStartsAfreshWhenTheMachineFallsBehindByMoreThanATick) {
  OvershootingMachine m;
  m.delay(10);
  m.hostWorks(5'000);
  m.delay(20);
  EXPECT_EQ(m.micros(), 30'000 + OvershootingMachine::kOvershoot) << "from the last deadline";
  m.hostWorks(100'000);  // e.g. a picture was loaded
  const uint64_t before = m.micros();
  m.delay(20);
  EXPECT_EQ(m.micros(), before + 20'000 + OvershootingMachine::kOvershoot)
      << "a whole wait after the pause";
}

TEST(MachinePace, TheChainStartsAfreshAfterWaitingOnThePlayer) {
  const struct {
    const char* name;
    ScriptedInput answer;
    void (*await)(HeadlessMachine&);
  } cases[] = {
      {"a key",
       {.atMicros = 7'000, .kind = ScriptedInput::Kind::KeyDown, .key = testsupport::keys::Enter},
       [](HeadlessMachine& m) { m.readKey(); }},
      {"a mouse button",
       {.atMicros = 7'000, .kind = ScriptedInput::Kind::MouseDown},
       [](HeadlessMachine& m) {
         while (m.mouseStatus().buttons == 0) {
         }
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessMachine m;
    m.delay(5);
    m.schedule(c.answer);
    c.await(m);
    const uint64_t answered = m.micros();
    EXPECT_NEAR(answered, 7'000, 1) << "and the poll that saw it";
    m.delay(10);
    EXPECT_EQ(m.micros(), answered + 10'000);
  }
}

// --- Input

TEST(MachineInput, BusyPollingWaitsForScriptedInputWithoutSpinning) {
  HeadlessMachine m;
  m.pressKey(2'000'000, testsupport::keys::Enter);
  int polls = 0;
  while (!m.keyWaiting()) ++polls;
  EXPECT_GE(m.micros(), 2'000'000u);
  EXPECT_LT(m.micros(), 2'002'000u);
  EXPECT_LT(polls, 100 + 2'000'000 / Machine::microsOfTick(1) + 1)
      << "each idle poll sleeps until the next BIOS tick or the key";
  EXPECT_EQ(m.readKey(), (Keystroke{0x0D, 0x1C}));
}

TEST(MachineInput, TypedKeysArriveWhenTheProgramWaits) {
  HeadlessMachine m;
  m.typeTextWhenWaiting("ok");
  m.delay(500);
  EXPECT_FALSE(m.keyboard().waiting()) << "a plain wait is not waiting for input";
  EXPECT_EQ(m.readKey().character, 'o');
  EXPECT_EQ(m.readKey().character, 'k');
  EXPECT_FALSE(m.typedKeysPending());
}

TEST(MachineInput, ClosingTheWindowEndsTheProgramFromTheNextWait) {
  HeadlessMachine m;
  m.schedule({.atMicros = 100'000, .kind = ScriptedInput::Kind::Quit});
  m.delay(50);
  try {
    m.delay(100);
    FAIL() << "no exit";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 0);
  }
}

// A kill, the desktop logging out and Ctrl+C close the program as its
// window's close does.
TEST(MachineInput, TerminationSignalsCloseTheProgramAsTheWindowsCloseDoes) {
  Machine::CloseOnTerminationSignals();
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    HeadlessMachine m;
    int closes = 0;
    m.setQuitHandler([&] { ++closes; });
    m.delay(10);
    ASSERT_EQ(std::raise(signal), 0);
    EXPECT_EQ(closes, 0) << "taken by the next wait, not by the handler";
    m.delay(10);
    EXPECT_EQ(closes, 1) << signal;
    m.delay(10);
    EXPECT_EQ(closes, 1) << signal << ": once";
  }
}

TEST(MachineInput, ATimeLimitStopsAProgramWaitingForever) {
  HeadlessMachine m;
  m.setTimeLimit(5'000'000);
  EXPECT_THROW(m.readKey(), HeadlessTimeLimit);
}

TEST(MachineMouse, DriverFollowsTheHostAndCountsMotion) {
  HeadlessMachine m;
  m.video().setMode(VideoMode::Ega640x350);
  ASSERT_TRUE(m.mouseReset());
  m.schedule({.atMicros = 10, .kind = ScriptedInput::Kind::MouseMove, .x = 400, .y = 100});
  m.schedule({.atMicros = 10, .kind = ScriptedInput::Kind::MouseDown, .button = 1});
  m.delay(1);
  const auto status = m.mouseStatus();
  EXPECT_EQ(status.buttons, 2);
  EXPECT_EQ(status.x, 400);
  EXPECT_EQ(status.y, 100);
  int16_t dx, dy;
  m.mouseMotion(dx, dy);
  EXPECT_EQ(dx, 80);
  EXPECT_EQ(dy, -75);
  m.mouseMotion(dx, dy);
  EXPECT_EQ(dx, 0);
  m.mouse().present = false;
  EXPECT_FALSE(m.mouseReset());
}

TEST(MachineMouse, TheDriversRangeFollowsTheVideoMode) {
  HeadlessMachine m;
  const struct {
    VideoMode mode;
    MouseRange range;
  } cases[] = {
      {VideoMode::Ega640x350, {640, 350}},
      {VideoMode::Vga640x480, {640, 480}},
      {VideoMode::Text80x25, {640, 200}},
      {VideoMode::Mcga320x200, {640, 200}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.range.height);
    m.video().setMode(c.mode);
    ASSERT_TRUE(m.mouseReset());
    auto status = m.mouseStatus();
    EXPECT_EQ(status.x, c.range.width / 2);
    EXPECT_EQ(status.y, c.range.height / 2);
    m.schedule(
        {.atMicros = m.micros(), .kind = ScriptedInput::Kind::MouseMove, .x = 5000, .y = 5000});
    m.delay(1);
    status = m.mouseStatus();
    EXPECT_EQ(status.x, c.range.width - 1);
    EXPECT_EQ(status.y, c.range.height - 1);
    m.mouseMoveTo(-3, 10'000);
    status = m.mouseStatus();
    EXPECT_EQ(status.x, 0);
    EXPECT_EQ(status.y, c.range.height - 1);
  }
  m.video().setMode(VideoMode::Vga640x480);
  m.mouseMoveTo(600, 470);
  m.video().setMode(VideoMode::Ega640x350);
  EXPECT_EQ(m.mouseStatus().y, 349) << "a smaller mode keeps the cursor inside";
  EXPECT_EQ(m.mouseStatus().x, 600);
}

// A small program: draws a pixel per key and beeps, so two runs can be compared.
struct ScriptRun {
  std::vector<uint32_t> pixels;
  std::vector<ToneChange> tones;
  uint64_t endMicros;
};

ScriptRun runScript() {
  HeadlessMachine m;
  m.video().setMode(VideoMode::Ega640x350);
  for (int i = 0; i < 5; ++i)
    m.pressKey(100'000 * (i + 1), PcKey{static_cast<uint8_t>(0x10 + i), false});
  for (int i = 0; i < 5; ++i) {
    const Keystroke k = m.readKey();
    m.video().page(0)[static_cast<size_t>(k.character) * 3] = static_cast<uint8_t>(i + 1);
    m.video().touch();
    m.sound(100u * k.character);
    m.delay(7);
    m.noSound();
  }
  return {m.frame().pixels, m.toneLog(), m.micros()};
}

TEST(HeadlessMachine, WorkRunsAtItsMachineTimeFromAWaitOrPoll) {
  HeadlessMachine m;
  std::vector<std::string> ran;
  const auto note = [&](const char* what) {
    ran.push_back(std::string(what) + " " + std::to_string(m.micros()));
  };
  m.at(30'000, [&] {
    note("first");
    m.at(m.micros() + 5'000, [&] { note("asked for"); });
  });
  m.at(30'000, [&] { note("second"); });
  m.at(10'000, [&] { note("earlier"); });
  m.delay(100);
  EXPECT_EQ(ran, (std::vector<std::string>{"earlier 10000", "first 30000", "second 30000",
                                           "asked for 35000"}));
  EXPECT_EQ(m.micros(), 100'000u) << "the wait keeps its length";

  m.at(0, [&] { note("passed"); });
  m.keyWaiting();
  EXPECT_EQ(ran.back(), "passed 100000") << "a time already passed: the next poll";

  uint64_t ranAt = 0;
  m.at(200'000, [&] { ranAt = m.micros(); });
  while (ranAt == 0) m.keyWaiting();
  EXPECT_EQ(ranAt, 200'000u) << "an idle poll wakes for the work";
}

TEST(HeadlessMachine, WorkForTheNextWaitForInputRunsThenBeforeItsKey) {
  HeadlessMachine m;
  std::vector<std::string> ran;
  m.whenWaiting([&] {
    ran.push_back(m.keyboard().waiting() ? "first, a key waiting" : "first");
    m.whenWaiting([&] { ran.push_back("asked for"); });
  });
  m.whenWaiting([&] { ran.push_back("second"); });
  m.typeWhenWaiting(testsupport::keys::Enter);
  m.typeWhenWaiting(testsupport::keys::Enter);
  m.delay(500);
  EXPECT_TRUE(ran.empty()) << "a plain wait does not wait for input";
  m.readKey();
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
  m.readKey();
  EXPECT_EQ(ran.back(), "asked for") << "work given by work: the wait after";
}

TEST(HeadlessMachine, SameScriptSameFramesAndLogs) {
  const ScriptRun a = runScript(), b = runScript();
  EXPECT_EQ(a.pixels, b.pixels);
  EXPECT_EQ(a.tones, b.tones);
  EXPECT_EQ(a.endMicros, b.endMicros);
  EXPECT_EQ(a.tones.size(), 10u);
}

TEST(VideoMemory, ModesHaveTheirPagesAndPalettes) {
  VideoMemory v;
  struct Row {
    VideoMode mode;
    int width, height, pages;
  };
  for (const Row& r :
       {Row{VideoMode::Ega640x350, 640, 350, 2}, Row{VideoMode::Vga640x480, 640, 480, 2},
        Row{VideoMode::Mcga320x200, 320, 200, 1}, Row{VideoMode::ModeX320x200, 320, 200, 4}}) {
    v.setMode(r.mode);
    EXPECT_EQ(v.width(), r.width);
    EXPECT_EQ(v.height(), r.height);
    EXPECT_EQ(v.pageCount(), r.pages);
    EXPECT_EQ(v.page(r.pages - 1).size(), static_cast<size_t>(r.width * r.height));
  }
  EXPECT_EQ(egaColourToRgb(kDefaultEgaPalette[6]), 0xAA5500u) << "brown, not dark yellow";
  EXPECT_EQ(egaColourToRgb(kDefaultEgaPalette[14]), 0xFFFF55u);
  EXPECT_EQ(dacToRgb({63, 0, 32}), 0xFF0082u);
}

}  // namespace
}  // namespace platform
