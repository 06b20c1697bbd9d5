#include "game/sound/muzix.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/machine/headless_machine.h"
#include "tests/support/scripted_random.h"
#include "tests/support/ticks.h"
#include "tests/support/tones.h"

namespace game {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testsupport::Hertz;
using testsupport::ScriptedRandom;
using testsupport::TickStart;

class MuzixTest : public ::testing::Test {
 protected:
  uint64_t ToneCost() const { return machine.settings().toneChangeMicros; }
  std::vector<uint32_t> Tones() const { return Hertz(machine.toneLog()); }

  platform::HeadlessMachine machine;
  ScriptedRandom random = ScriptedRandom::AlwaysHighest();
  Muzix muzix{machine, random};
};

TEST(NoteTable, OctavesDoubleFromTheFirst) {
  EXPECT_EQ(NoteTable.size(), 58u);
  EXPECT_EQ(NoteTable[0], 1u);
  EXPECT_THAT((std::vector<uint32_t>(NoteTable.begin() + 1, NoteTable.begin() + 8)),
              ElementsAre(130, 146, 164, 174, 196, 220, 246));
  EXPECT_EQ(NoteTable[Muzix::A1], 220u);
  EXPECT_EQ(NoteTable[Muzix::A2], 440u);
  EXPECT_EQ(NoteTable[Muzix::C5], 2080u);
  EXPECT_EQ(NoteTable[Muzix::C6], 4160u);
  EXPECT_EQ(Muzix::B6, 42);
  EXPECT_EQ(Muzix::C7, 48);
  EXPECT_EQ(NoteTable[Muzix::C7], 14080u);
  EXPECT_EQ(NoteTable[57], 33280u);
}

TEST_F(MuzixTest, TunesPlayEachNoteForATickAndHeldNotesRunOn) {
  struct Case {
    std::string name;
    std::function<void(Muzix&)> play;
    std::vector<platform::ToneChange> tones;  // times in µs from the start
  };
  const uint64_t c = ToneCost();
  const uint64_t gap = 20'000;
  const std::vector<Case> cases = {
      {"HClick",
       &Muzix::HClick,
       {{0, 4160}, {TickStart(1), 0}, {TickStart(1) + c + gap, 5248}, {TickStart(2), 0}}},
      {"EDC",
       &Muzix::EDC,
       {{0, 2624}, {TickStart(1), 2336}, {TickStart(2), 2080}, {TickStart(3), 0}}},
      {"CEG",
       &Muzix::CEG,
       {{0, 2080}, {TickStart(1), 2624}, {TickStart(2), 3136}, {TickStart(3), 0}}},
  };
  for (const Case& tune : cases) {
    SCOPED_TRACE(tune.name);
    platform::HeadlessMachine m;
    ScriptedRandom r = ScriptedRandom::AlwaysHighest();
    Muzix player{m, r};
    tune.play(player);
    EXPECT_THAT(m.toneLog(), ElementsAreArray(tune.tones));
    EXPECT_EQ(m.micros(), tune.tones.back().atMicros + c + gap) << "a gap after the last note";
  }
}

TEST_F(MuzixTest, NoteZeroIsAnInaudibleRestThatStillTakesItsTime) {
  muzix.Muz(0, 2, false);
  EXPECT_THAT(machine.toneLog(),
              ElementsAre(platform::ToneChange{0, 1}, platform::ToneChange{TickStart(2), 0}));
  EXPECT_EQ(machine.micros(), TickStart(2) + ToneCost() + 20'000);
}

TEST_F(MuzixTest, MuzIgnoresNotesAboveC7AndEverythingWhenMuted) {
  muzix.Muz(49, 5, false);
  muzix.Muz(255, 5, true);
  muzix.SoundToggle = SOff;
  for (uint8_t note : {0, 29, 48}) muzix.Muz(note, 5, false);
  EXPECT_TRUE(machine.toneLog().empty());
  EXPECT_EQ(machine.micros(), 0u) << "no wait either: muted tunes lose their timing";
}

TEST_F(MuzixTest, MutedEffectsMakeNoSoundAndTakeNoTime) {
  const std::vector<std::pair<std::string, std::function<void()>>> effects = {
      {"HClick", [&] { muzix.HClick(); }}, {"EDC", [&] { muzix.EDC(); }},
      {"CEG", [&] { muzix.CEG(); }},       {"SClick", [&] { muzix.SClick(Muzix::Gas); }},
      {"Wrong", [&] { muzix.Wrong(); }},   {"Crazy", [&] { muzix.Crazy(9); }},
  };
  muzix.SoundToggle = SOff;
  for (const auto& [name, play] : effects) {
    SCOPED_TRACE(name);
    play();
    EXPECT_TRUE(machine.toneLog().empty());
    EXPECT_EQ(machine.micros(), 0u);
  }
}

TEST_F(MuzixTest, EffectIsTwoTonesInABandAboveItsParameterAndIgnoresTheSwitch) {
  muzix.SoundToggle = SOff;
  muzix.Effect(Muzix::Absorb);
  EXPECT_THAT(random.ranges, ElementsAre(1464, 1464));
  EXPECT_THAT(Tones(), ElementsAre(1463 + 464 + 1200, 1463 + 464 + 700)) << "left sounding";

  ScriptedRandom lowest = ScriptedRandom::Always(0);
  Muzix low{machine, lowest};
  low.Effect(Muzix::Tunnel);
  EXPECT_THAT(Tones(), ElementsAre(1463 + 464 + 1200, 1463 + 464 + 700, 12 + 1200, 12 + 700));
  EXPECT_EQ(machine.micros(), 4 * ToneCost()) << "the tones follow each other at once";
}

TEST_F(MuzixTest, SClickIsABurstOfEffectNoiseEndingInSilence) {
  muzix.SClick(100);
  const auto tones = Tones();
  ASSERT_EQ(tones.size(), 301u);
  for (size_t i = 0; i < 300; i += 2) {
    EXPECT_EQ(tones[i], 1099u + 100 + 1200);
    EXPECT_EQ(tones[i + 1], 1099u + 100 + 700);
  }
  EXPECT_EQ(tones.back(), 0u);
  EXPECT_EQ(machine.micros(), 301 * ToneCost());
}

TEST_F(MuzixTest, WrongBuzzesForAboutSixTenthsOfASecond) {
  muzix.Wrong();
  const auto& log = machine.toneLog();
  ASSERT_EQ(log.size(), 401u);
  const uint64_t c = ToneCost();
  for (size_t cycle = 0; cycle < 200; ++cycle) {
    const uint64_t start = cycle * (3000 + 2 * c);
    EXPECT_EQ(log[2 * cycle], (platform::ToneChange{start, 700}));
    EXPECT_EQ(log[2 * cycle + 1], (platform::ToneChange{start + 2000 + c, 300}));
  }
  EXPECT_EQ(log.back(), (platform::ToneChange{200 * (3000 + 2 * c), 0}));
  EXPECT_EQ(machine.micros(), 604'000 + c);
}

TEST_F(MuzixTest, CrazyLeavesTheSpeakerSoundingAfterItsPause) {
  muzix.Crazy(4);
  EXPECT_THAT(Tones(), ElementsAre(1999 + 1000 + 1200, 1999 + 1000 + 700));
  EXPECT_EQ(machine.micros(), 2 * ToneCost() + 5'000);
}

TEST_F(MuzixTest, TimerCountsWholeTickBoundaries) {
  muzix.Timer(0);
  EXPECT_EQ(machine.micros(), 0u);
  machine.delay(30);  // in the middle of tick 0
  muzix.Timer(3);
  EXPECT_EQ(machine.micros(), TickStart(3));
  muzix.Timer(0);
  EXPECT_EQ(machine.micros(), TickStart(3));
}

TEST_F(MuzixTest, TimerEndsEarlyWhenTheLowWordOfTheTickCountWraps) {
  machine.waitUntil(TickStart(65'534));
  muzix.Timer(3);
  EXPECT_EQ(machine.micros(), TickStart(65'536)) << "|0 - 65534| counts as enough";
  muzix.Timer(3);
  EXPECT_EQ(machine.micros(), TickStart(65'539)) << "after the wrap it counts as usual";
}

}  // namespace
}  // namespace game
