#include "game/sound/weapon.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/machine/headless_machine.h"
#include "tests/support/scripted_random.h"
#include "tests/support/tones.h"

namespace game {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testsupport::Hertz;
using testsupport::ScriptedRandom;

// The random draws always take the top of their range, so every tone is the
// highest the sweep allows and Laser never pauses.
class WeaponTest : public ::testing::Test {
 protected:
  uint64_t ToneCost() const { return machine.settings().toneChangeMicros; }

  platform::HeadlessMachine machine;
  ScriptedRandom random = ScriptedRandom::AlwaysHighest();
  Weapon weapon{machine, random};
};

TEST_F(WeaponTest, BombFallsThroughRandomTonesThenRumblesAndPauses) {
  weapon.Bomb(0);
  EXPECT_TRUE(machine.toneLog().empty());

  weapon.Bomb(1);
  std::vector<uint32_t> expected;
  for (uint32_t below = 50'000; below >= 20; --below) expected.push_back(below - 1);
  expected.insert(expected.end(), 1000, 19);
  expected.push_back(0);
  EXPECT_THAT(Hertz(machine.toneLog()), ElementsAreArray(expected));
  const uint64_t oneBomb = expected.size() * ToneCost() + 90'000;
  EXPECT_EQ(machine.micros(), oneBomb);  // about 0.6 s

  weapon.Bomb(2);
  EXPECT_EQ(machine.micros(), 3 * oneBomb);
  // Each explosion re-seeds from the clock: at 0, 0.60 s and 1.20 s.
  EXPECT_THAT(random.seeds,
              ElementsAre(ClockSeed(0, 0, 0, 0), ClockSeed(0, 0, 0, 59), ClockSeed(0, 0, 1, 19)));
}

TEST_F(WeaponTest, LaserSweepsInStepsOfOneHertzEitherWay) {
  struct Case {
    uint8_t n;
    uint16_t from, to;
    std::vector<uint32_t> tones;
    uint64_t pauseMicros;
  };
  const std::vector<Case> cases = {
      {1, 1000, 1004, {1000, 1001, 1002, 1003, 1004, 0}, 10'000},
      {2, 800, 798, {800, 799, 798, 0, 800, 799, 798, 0}, 2 * 30'000},
      {1, 440, 440, {440, 0}, 10'000},
      {0, 100, 200, {}, 0},
  };
  for (const Case& laser : cases) {
    SCOPED_TRACE(std::to_string(laser.from) + " to " + std::to_string(laser.to));
    platform::HeadlessMachine m;
    Weapon w{m, random};
    w.Laser(laser.n, laser.from, laser.to);
    EXPECT_THAT(Hertz(m.toneLog()), ElementsAreArray(laser.tones));
    EXPECT_EQ(m.micros(), laser.tones.size() * ToneCost() + laser.pauseMicros);
  }
}

TEST_F(WeaponTest, LaserPausesAMillisecondOnOneStepInAHundred) {
  ScriptedRandom alwaysPause = ScriptedRandom::Always(0);
  Weapon w{machine, alwaysPause};
  w.Laser(1, 300, 302);
  EXPECT_THAT(alwaysPause.ranges, ElementsAre(100, 100, 100));
  EXPECT_EQ(machine.micros(), 4 * ToneCost() + 3 * 1'000 + 10'000);
}

TEST_F(WeaponTest, WindHissesDownFromHighBands) {
  weapon.Wind();
  const auto tones = Hertz(machine.toneLog());
  ASSERT_EQ(tones.size(), 2u * 31'001 + 1);
  // The speaker's frequency is a word: the top of the sweep wraps round.
  for (uint32_t i = 0, f = 32'000; f >= 1000; --f, i += 2) {
    ASSERT_EQ(tones[i], (f + 1200 + f + 999) & 0xFFFF) << f;
    ASSERT_EQ(tones[i + 1], (f + 700 + f + 999) & 0xFFFF) << f;
  }
  EXPECT_EQ(tones[0], 663u);
  EXPECT_EQ(tones.back(), 0u);
  EXPECT_EQ(machine.micros(), tones.size() * ToneCost());  // about 0.62 s
}

TEST_F(WeaponTest, SwordSweepsThreeTonesUpTogether) {
  weapon.Sword(2);
  const auto tones = Hertz(machine.toneLog());
  ASSERT_EQ(tones.size(), 2u * (3 * 12'000 + 1));
  for (uint32_t sweep = 0; sweep < 2; ++sweep) {
    const uint32_t base = sweep * (3 * 12'000 + 1);
    for (uint32_t f = 1; f <= 12'000; ++f) {
      const uint32_t i = base + 3 * (f - 1);
      ASSERT_EQ(tones[i], f);
      ASSERT_EQ(tones[i + 1], f + 1000);
      ASSERT_EQ(tones[i + 2], f + 3500);
    }
    EXPECT_EQ(tones[base + 3 * 12'000], 0u);
  }
  EXPECT_EQ(machine.micros(), tones.size() * ToneCost());  // about 0.36 s a sweep
  EXPECT_TRUE(random.ranges.empty());
}

}  // namespace
}  // namespace game
