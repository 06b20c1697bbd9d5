#include "platform/music/opl_chip.h"

#include <gtest/gtest.h>

#include <latch>
#include <thread>
#include <vector>

#include "platform/music/fm_synth.h"
#include "platform/music/music_device.h"
#include "tests/platform/music/audio_probe.h"

namespace platform {
namespace {

using test::kAudible;

constexpr size_t kBlock = 512;  // an audio device's buffer
constexpr uint8_t kOrgan = 16;  // sustains as long as its key is held
// Register writes reach the emulated chip at most a few dozen samples after
// they are made.
constexpr size_t kChipLatency = 100;

// Each emulation of the chip.
class EmulatedChip : public ::testing::TestWithParam<OplEmulator> {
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

  OplChip chip{MusicDevice::kSampleRate, GetParam()};
  FmSynth synth{chip};
};

TEST_P(EmulatedChip, TheChipRestsOnlyOnceEveryVoiceHasDiedAway) {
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

TEST_P(EmulatedChip, ANoteAfterARestSoundsAtOnce) {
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

TEST_P(EmulatedChip, ObservedWritesCarryTheFrameTheyReachTheEmulatorAt) {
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

// Time passing without sound (a headless run): the writes made meanwhile
// reach the emulator as their last values only, each settling after the
// writes before it.
TEST_P(EmulatedChip, WritesMadeWhileTimePassesSilentlyReachTheEmulatorAsTheirLastValues) {
  std::vector<std::pair<uint16_t, uint8_t>> reached;
  chip.observeWrites(
      [&](uint64_t, uint16_t reg, uint8_t value) { reached.emplace_back(reg, value); });
  next();
  reached.clear();
  chip.write(0xA0, 1);
  chip.settle();
  chip.write(0xA0, 2);
  chip.write(0xB0, 5);
  chip.settle();
  chip.settle();
  chip.write(0xA0, 3);
  chip.settle();
  next();
  using Writes = std::vector<std::pair<uint16_t, uint8_t>>;
  EXPECT_EQ(reached, (Writes{{0xA0, 3}, {0xB0, 5}}));
}

// A voice with deep vibrato and tremolo, held: two seconds of its sound in
// buffers, the chip started when `start` opens.
std::vector<int16_t> wavering(OplEmulator emulator, uint8_t pitch, std::latch& start) {
  OplChip chip{MusicDevice::kSampleRate, emulator};
  const std::pair<uint16_t, uint8_t> voice[] = {
      {0xBD, 0xC0}, {0x20, 0xC1}, {0x23, 0xC1}, {0x40, 0x10},  {0x43, 0x00}, {0x60, 0xF0},
      {0x63, 0xF0}, {0x80, 0x77}, {0x83, 0x77}, {0xA0, pitch}, {0xC0, 0x30}, {0xB0, 0x31}};
  for (const auto& [reg, value] : voice) chip.write(reg, value);
  constexpr size_t kBlocks = 2 * MusicDevice::kSampleRate / kBlock;
  std::vector<int16_t> sound(2 * kBlocks * kBlock);
  start.arrive_and_wait();
  for (size_t b = 0; b < kBlocks; ++b) chip.generate(&sound[2 * b * kBlock], kBlock);
  return sound;
}

TEST_P(EmulatedChip, ChipsSoundingAtOnceInTheirOwnThreadsSoundAsEachAlone) {
  constexpr int kChips = 4;
  std::vector<std::vector<int16_t>> alone, together(kChips);
  for (int i = 0; i < kChips; ++i) {
    std::latch open{1};
    alone.push_back(wavering(GetParam(), static_cast<uint8_t>(0x80 + 16 * i), open));
  }
  std::latch start{kChips};
  std::vector<std::thread> threads;
  for (int i = 0; i < kChips; ++i) {
    threads.emplace_back(
        [&, i] { together[i] = wavering(GetParam(), static_cast<uint8_t>(0x80 + 16 * i), start); });
  }
  for (auto& thread : threads) thread.join();
  for (int i = 0; i < kChips; ++i) EXPECT_TRUE(together[i] == alone[i]) << "chip " << i;
}

INSTANTIATE_TEST_SUITE_P(Emulators, EmulatedChip,
                         ::testing::Values(OplEmulator::Woody, OplEmulator::Nuked),
                         [](const auto& test) {
                           return test.param == OplEmulator::Woody ? "Woody" : "Nuked";
                         });

}  // namespace
}  // namespace platform
