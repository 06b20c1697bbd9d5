#include "platform/music/music_device.h"

#include <gtest/gtest.h>

#include "tests/platform/music/audio_probe.h"
#include "tests/platform/music/midi_builder.h"

namespace platform {
namespace {

using test::kAudible;
using test::Stereo;
using test::TwoTrackTune;

// Register writes reach the emulated chip a few dozen samples after their event.
constexpr size_t kChipLatency = 100;
// Long enough for the piano patch's release to die away.
constexpr size_t kReleaseTail = 48000;

class MusicDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(device.play(tune)); }

  Stereo render(size_t frames) {
    Stereo out(frames);
    device.render(out.samples.data(), frames);
    return out;
  }

  std::vector<uint8_t> tune = TwoTrackTune::bytes();
  MusicDevice device;
};

TEST_F(MusicDeviceTest, SoundsWhileEachTracksNoteHoldsAndFallsSilentAfter) {
  const Stereo out = render(TwoTrackTune::kSecondOff + kReleaseTail);
  EXPECT_LE(out.firstSoundingFrame().value_or(SIZE_MAX), kChipLatency);
  EXPECT_GT(out.peak(kChipLatency, TwoTrackTune::kFirstOff), kAudible);
  EXPECT_TRUE(out.silent(TwoTrackTune::kFirstOff + kReleaseTail, TwoTrackTune::kSecondOn));
  EXPECT_GT(out.peak(TwoTrackTune::kSecondOn + kChipLatency, TwoTrackTune::kSecondOff), kAudible)
      << "the second track's note";
  EXPECT_TRUE(render(4800).silent());
}

TEST_F(MusicDeviceTest, BetweenNotesTheChipRestsAndTheNextNoteStillStartsAtItsTime) {
  constexpr size_t kBlock = 512;
  size_t frame = 0, restingBlocks = 0;
  Stereo sound(TwoTrackTune::kSecondOn + 4 * kBlock);
  for (; frame + kBlock <= sound.frames(); frame += kBlock) {
    if (!device.render(sound.samples.data() + 2 * frame, kBlock)) ++restingBlocks;
  }
  EXPECT_GT(restingBlocks,
            (TwoTrackTune::kSecondOn - TwoTrackTune::kFirstOff - kReleaseTail) / kBlock)
      << "silence costs no synthesis";
  EXPECT_TRUE(sound.silent(TwoTrackTune::kFirstOff + kReleaseTail, TwoTrackTune::kSecondOn));
  const size_t second =
      sound.firstSoundingFrame(TwoTrackTune::kFirstOff + kReleaseTail).value_or(0);
  EXPECT_GE(second, TwoTrackTune::kSecondOn);
  EXPECT_LE(second, TwoTrackTune::kSecondOn + kChipLatency);
}

TEST_F(MusicDeviceTest, WithoutLoopPlayingEndsAtTheLastEndOfTrack) {
  device.advance(TwoTrackTune::kEnd - 1);
  EXPECT_TRUE(device.playing());
  device.advance(1);
  EXPECT_FALSE(device.playing());
  device.setChannelVolume(0, 90);
  EXPECT_FALSE(device.playing()) << "before the audio side has the volume too";
  device.resume();
  device.advance(1);
  EXPECT_FALSE(device.playing()) << "nothing is left to resume";
}

TEST_F(MusicDeviceTest, LoopRestartsAtTheBeginning) {
  device.setLoop(true);
  device.advance(TwoTrackTune::kEnd - 1000);
  const Stereo restart = render(3000);
  EXPECT_TRUE(device.playing());
  ASSERT_TRUE(restart.firstSoundingFrame());
  EXPECT_GE(*restart.firstSoundingFrame(), 1000u) << "skipped notes do not sound";
  EXPECT_LE(*restart.firstSoundingFrame(), 1000u + kChipLatency);

  // The second pass keeps the timing of the first.
  EXPECT_TRUE(render(TwoTrackTune::kSecondOn - 3000).silent(kReleaseTail));
  const Stereo second = render(2000);
  ASSERT_TRUE(second.firstSoundingFrame());
  EXPECT_GE(*second.firstSoundingFrame(), 1000u);
  EXPECT_LE(*second.firstSoundingFrame(), 1000u + kChipLatency);
}

TEST_F(MusicDeviceTest, StopSilencesAndResumeSoundsTheHeldNoteAtOnceAndGoesOn) {
  constexpr size_t kStopAt = 12000;  // inside the first note
  render(kStopAt);
  device.stop();
  device.stop();  // finds nothing sounding, and keeps what the first stop held
  EXPECT_FALSE(device.playing());
  EXPECT_TRUE(render(2400).silent(1200, 2400)) << "the held note stops at once";
  EXPECT_TRUE(render(96000).silent()) << "and time stands still while stopped";

  device.resume();
  EXPECT_TRUE(device.playing());
  constexpr size_t kFirstOff = TwoTrackTune::kFirstOff - kStopAt;
  constexpr size_t kSecondOn = TwoTrackTune::kSecondOn - kStopAt;
  const Stereo out = render(kSecondOn + 1000);
  EXPECT_LE(out.firstSoundingFrame().value_or(SIZE_MAX), kChipLatency)
      << "the note still held at the position sounds again";
  EXPECT_GT(out.peak(kChipLatency, kFirstOff), kAudible);
  EXPECT_TRUE(out.silent(kFirstOff + kReleaseTail, kSecondOn)) << "until the tune ends it";
  EXPECT_GT(out.peak(kSecondOn + kChipLatency, kSecondOn + 1000), kAudible)
      << "the second note comes at its time from the position";
}

TEST_F(MusicDeviceTest, ResumeOfANewTuneDoesNotBringBackTheOldOnesNotes) {
  render(TwoTrackTune::kSecondOn + 6000);  // channel 1's note is held
  device.stop();
  ASSERT_TRUE(device.play(tune));
  device.setChannelVolume(0, 0);
  device.resume();
  EXPECT_TRUE(render(TwoTrackTune::kSecondOn - 1000).silent(1200)) << "past the stop's release";
}

TEST_F(MusicDeviceTest, AVolumeSetBeforeATuneHoldsThroughItsStart) {
  device.setChannelVolume(0, 0);
  ASSERT_TRUE(device.play(tune));
  const Stereo out = render(TwoTrackTune::kSecondOff);
  EXPECT_TRUE(out.silent(0, TwoTrackTune::kFirstOff));
  EXPECT_GT(out.peak(TwoTrackTune::kSecondOn + kChipLatency, TwoTrackTune::kSecondOff), kAudible);
}

TEST_F(MusicDeviceTest, OperationsBeyondWhatTheQueueHoldsFollowInOrder) {
  for (int i = 0; i < 5000; ++i) device.setChannelVolume(0, static_cast<uint8_t>(i % 2 ? 100 : 90));
  device.setChannelVolume(0, 0);
  for (int buffer = 0; buffer < 10; ++buffer) {
    render(512);
    device.deliverHeldBack();  // as the machine does from every wait and poll
  }
  ASSERT_TRUE(device.play(tune));
  const Stereo out = render(TwoTrackTune::kSecondOff);
  EXPECT_TRUE(out.silent(0, TwoTrackTune::kFirstOff)) << "the last volume given holds";
  EXPECT_GT(out.peak(TwoTrackTune::kSecondOn + kChipLatency, TwoTrackTune::kSecondOff), kAudible);
}

TEST_F(MusicDeviceTest, ChannelVolumeZeroSilencesItsChannelOnly) {
  device.setChannelVolume(0, 0);
  const Stereo out = render(TwoTrackTune::kSecondOff);
  EXPECT_TRUE(out.silent(0, TwoTrackTune::kFirstOff));
  EXPECT_GT(out.peak(TwoTrackTune::kSecondOn + kChipLatency, TwoTrackTune::kSecondOff), kAudible);
}

TEST_F(MusicDeviceTest, ChannelVolumeZeroSilencesASoundingNote) {
  ASSERT_GT(render(12000).peak(6000, 12000), kAudible);
  device.setChannelVolume(0, 0);
  EXPECT_TRUE(render(2400).silent(1200, 2400));
  device.setChannelVolume(0, 100);
  EXPECT_TRUE(render(2400).silent()) << "the note is over, not paused";
}

TEST_F(MusicDeviceTest, ResetSilencesAndStops) {
  render(12000);
  device.reset();
  EXPECT_FALSE(device.playing());
  EXPECT_TRUE(render(2400).silent());
}

TEST_F(MusicDeviceTest, PlayStopsTheOldNotesAndStartsFromTheBeginning) {
  render(TwoTrackTune::kSecondOn + 1000);
  ASSERT_TRUE(device.play(tune));
  device.setChannelVolume(0, 0);
  EXPECT_TRUE(render(TwoTrackTune::kSecondOn - 1000).silent(1200));
  const Stereo out = render(2000);
  ASSERT_TRUE(out.firstSoundingFrame());
  EXPECT_GE(*out.firstSoundingFrame(), 1000u);
  EXPECT_LE(*out.firstSoundingFrame(), 1000u + kChipLatency);
}

}  // namespace
}  // namespace platform
