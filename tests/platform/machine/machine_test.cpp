#include "platform/machine/machine.h"

#include <gtest/gtest.h>

#include "platform/machine/headless_machine.h"
#include "platform/machine/program_exit.h"

namespace platform {
namespace {

constexpr PcKey kEnter{0x1C, false};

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

TEST(MachineInput, BusyPollingWaitsForScriptedInputWithoutSpinning) {
  HeadlessMachine m;
  m.pressKey(2'000'000, kEnter);
  int polls = 0;
  while (!m.keyWaiting()) ++polls;
  EXPECT_GE(m.micros(), 2'000'000u);
  EXPECT_LT(m.micros(), 2'002'000u);
  EXPECT_LT(polls, 2200) << "idle polls sleep about a millisecond each";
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

TEST(MachineInput, ATimeLimitStopsAProgramWaitingForever) {
  HeadlessMachine m;
  m.setTimeLimit(5'000'000);
  EXPECT_THROW(m.readKey(), HeadlessTimeLimit);
}

TEST(MachineMouse, DriverFollowsTheHostAndCountsMotion) {
  HeadlessMachine m;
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
