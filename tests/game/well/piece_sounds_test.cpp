#include "game/well/piece_sounds.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/sound/muzix.h"
#include "tests/game/toolkit/gui_test_rig.h"
#include "tests/game/well/test_doubles.h"

namespace game {
namespace {

class PieceSoundsTest : public ::testing::Test {
 protected:
  std::vector<uint32_t> tones() const {
    std::vector<uint32_t> hertz;
    for (const auto& change : rig.machine.toneLog()) hertz.push_back(change.hertz);
    return hertz;
  }
  // The first piece of a level counted `weloop` pieces in, with a draw of 0.
  void chooseAt(int32_t level, int16_t weloop) {
    s.ZGame.GLevel = level;
    s.rbuf = 7;
    s.weloop = weloop;
    ScriptedRandom random = ScriptedRandom::Always(0);
    ChooseNextShape(s, random, sounds);
  }
  static std::vector<uint32_t> laserSweeps(int times) {
    std::vector<uint32_t> hertz;
    for (int i = 0; i < times; ++i) {
      for (uint32_t h = 3000; h <= 4000; ++h) hertz.push_back(h);
      hertz.push_back(0);
    }
    return hertz;
  }

  test::GuiRig rig;
  SpeakerPieceSounds sounds{rig.muzix, rig.weapon};
  GameState s;
};

TEST_F(PieceSoundsTest, TheSixteenthPieceOfLevelOnePlaysTheTrill) {
  chooseAt(1, 15);
  const uint32_t a = NoteTable[27], b = NoteTable[28];
  EXPECT_EQ(tones(), (std::vector<uint32_t>{a, b, a, b, a, b, a, b, a, b, a, b, a, 0}));
  // Each pair held for i div 3 ticks, i from 6 down: 2 1 1 1 0 0, then 2 ticks: 12 in all.
  const auto& log = rig.machine.toneLog();
  const uint64_t tick = 65'536'000'000ull / 1'193'182;
  EXPECT_NEAR(static_cast<double>(log.back().atMicros - log.front().atMicros), 12 * tick, tick);
}

TEST_F(PieceSoundsTest, TheSpeedUpPlaysTheJingleTwiceAndSweepsTheLaser) {
  chooseAt(1001, 24);
  std::vector<uint32_t> expected;
  for (int i = 0; i < 2; ++i) {
    for (uint32_t note : {NoteTable[Muzix::E5], NoteTable[Muzix::D5], NoteTable[Muzix::C5], 0u})
      expected.push_back(note);
  }
  const auto laser = laserSweeps(7);
  expected.insert(expected.end(), laser.begin(), laser.end());
  EXPECT_EQ(tones(), expected);
  EXPECT_EQ(s.GlbDelay, 3);
}

TEST_F(PieceSoundsTest, WithSoundOffOnlyTheLaserSounds) {
  rig.muzix.SoundToggle = SOff;
  chooseAt(1001, 24);
  EXPECT_EQ(tones(), laserSweeps(7));
  const size_t before = tones().size();
  chooseAt(1, 15);
  EXPECT_EQ(tones().size(), before) << "the trill is silent";
}

}  // namespace
}  // namespace game
