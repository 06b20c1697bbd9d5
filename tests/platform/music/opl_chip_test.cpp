#include "platform/music/opl_chip.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/music/fm_synth.h"
#include "platform/music/music_device.h"
#include "tests/platform/music/audio_probe.h"

namespace platform {
namespace {

using test::kAudible;

constexpr size_t kBlock = 512;  // an audio device's buffer
constexpr uint8_t kOrgan = 16;  // sustains as long as its key is held
// Register writes reach the emulated chip a few dozen samples after they are made.
constexpr size_t kChipLatency = 100;

class OplChipRest : public ::testing::Test {
 protected:
  // One device buffer: its sound, and whether the chip made it.
  struct Block {
    test::Stereo sound{kBlock};
    bool generated = false;
  };
  Block next() {
    Block b;
    b.generated = chip.generate(b.sound.samples.data(), kBlock);
    return b;
  }
  void organNote(bool on) { synth.handle({0, static_cast<uint8_t>(on ? 0x90 : 0x80), 60, 100}); }

  OplChip chip{MusicDevice::kSampleRate};
  FmSynth synth{chip};
};

TEST_F(OplChipRest, TheChipRestsOnlyOnceEveryVoiceHasDiedAway) {
  next();
  EXPECT_TRUE(chip.atRest()) << "nothing sounds after the reset";
  const Block idle = next();
  EXPECT_FALSE(idle.generated);
  EXPECT_EQ(idle.sound.peak(), 0);

  synth.handle({0, 0xC0, kOrgan, 0});
  organNote(true);
  EXPECT_FALSE(chip.atRest()) << "a write wakes the chip";
  for (int b = 0; b < 200; ++b) {  // two seconds held
    const Block held = next();
    ASSERT_TRUE(held.generated);
    ASSERT_GT(held.sound.peak(), kAudible) << b;
  }

  organNote(false);
  std::vector<Block> release;
  while (!chip.atRest() && release.size() < 200) release.push_back(next());
  ASSERT_TRUE(chip.atRest()) << "the release dies away";
  EXPECT_GT(release.front().sound.peak(), kAudible);
  EXPECT_TRUE(release.back().sound.silent()) << "only silence is cut short";
  EXPECT_FALSE(next().generated);
}

TEST_F(OplChipRest, ANoteAfterARestSoundsAtOnce) {
  synth.handle({0, 0xC0, kOrgan, 0});
  for (int b = 0; b < 100; ++b) next();
  ASSERT_TRUE(chip.atRest());
  organNote(true);
  const Block first = next();
  EXPECT_TRUE(first.generated);
  ASSERT_TRUE(first.sound.firstSoundingFrame());
  EXPECT_LE(*first.sound.firstSoundingFrame(), kChipLatency);
  EXPECT_GT(first.sound.peak(kChipLatency, kBlock), kAudible);
}

TEST_F(OplChipRest, ObservedWritesCarryTheFrameTheyReachTheEmulatorAt) {
  std::vector<uint64_t> frames;
  chip.observeWrites([&](uint64_t frame, uint16_t, uint8_t) { frames.push_back(frame); });
  for (int b = 0; b < 3; ++b) next();  // the mode is set, then the chip rests
  ASSERT_EQ(frames, std::vector<uint64_t>{0});
  frames.clear();
  synth.handle({0, 0xC0, kOrgan, 0});
  organNote(true);
  next();
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.front(), 3 * kBlock);
  EXPECT_EQ(frames.back(), 3 * kBlock);
}

}  // namespace
}  // namespace platform
