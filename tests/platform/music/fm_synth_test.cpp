#include "platform/music/fm_synth.h"

#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "platform/music/music_device.h"
#include "platform/music/opl_chip.h"
#include "tests/platform/music/audio_probe.h"

namespace platform {
namespace {

using test::kAudible;

class FmSynthTest : public ::testing::Test {
 protected:
  void send(uint8_t status, uint8_t data1, uint8_t data2 = 0) {
    synth.handle({0, status, data1, data2});
  }

  static uint16_t channelRegister(int voice, uint16_t base) {
    return (voice < 9 ? 0 : 0x100) + base + voice % 9;
  }
  static uint16_t carrierLevelRegister(int voice) {
    constexpr uint8_t kCarrierSlot[9] = {3, 4, 5, 11, 12, 13, 19, 20, 21};
    return (voice < 9 ? 0 : 0x100) + 0x40 + kCarrierSlot[voice % 9];
  }

  FNumber frequency(int voice) const {
    const uint8_t high = chip.read(channelRegister(voice, 0xB0));
    return {static_cast<uint16_t>((high & 3) << 8 | chip.read(channelRegister(voice, 0xA0))),
            static_cast<uint8_t>(high >> 2 & 7)};
  }
  bool keyOn(int voice) const { return chip.read(channelRegister(voice, 0xB0)) & 0x20; }
  int carrierAttenuation(int voice) const { return chip.read(carrierLevelRegister(voice)) & 0x3F; }

  // F-number, block and carrier attenuation of each keyed voice, in order.
  std::vector<std::tuple<uint16_t, uint8_t, int>> keyedVoices() const {
    std::vector<std::tuple<uint16_t, uint8_t, int>> keyed;
    for (int voice = 0; voice < FmSynth::kVoices; ++voice) {
      if (!keyOn(voice)) continue;
      keyed.emplace_back(frequency(voice).number, frequency(voice).block,
                         carrierAttenuation(voice));
    }
    std::sort(keyed.begin(), keyed.end());
    return keyed;
  }

  test::Stereo generate(size_t frames) {
    test::Stereo out(frames);
    chip.generate(out.samples.data(), frames);
    return out;
  }

  OplChip chip{MusicDevice::kSampleRate};
  FmSynth synth{chip};
};

TEST(FNumber, PicksTheFinestBlockThatFits) {
  EXPECT_EQ(fNumberFor(440.0), (FNumber{580, 4}));
  EXPECT_EQ(fNumberFor(880.0), (FNumber{580, 5}));
  EXPECT_EQ(fNumberFor(27.5), (FNumber{580, 0}));
  EXPECT_EQ(fNumberFor(4186.0), (FNumber{690, 7}));
  EXPECT_EQ(fNumberFor(12543.9), (FNumber{1023, 7})) << "the chip's highest";
}

TEST_F(FmSynthTest, PitchBendMovesTheFNumberOfTheSoundingNote) {
  send(0x90, 69, 100);
  ASSERT_TRUE(keyOn(0));
  EXPECT_EQ(frequency(0), (FNumber{580, 4}));
  send(0xE0, 0x7F, 0x7F);  // two semitones up
  EXPECT_EQ(frequency(0), (FNumber{651, 4}));
  send(0xE0, 0x00, 0x00);  // two down
  EXPECT_EQ(frequency(0), (FNumber{517, 4}));
  send(0xE0, 0x00, 0x40);
  EXPECT_EQ(frequency(0), (FNumber{580, 4}));
  EXPECT_TRUE(keyOn(0));

  // Registered parameter 0 sets the range: an octave.
  send(0xB0, 101, 0);
  send(0xB0, 100, 0);
  send(0xB0, 6, 12);
  send(0xE0, 0x7F, 0x7F);
  EXPECT_EQ(frequency(0), (FNumber{580, 5}));
  send(0xB0, 121, 0);
  EXPECT_EQ(frequency(0), (FNumber{580, 4})) << "reset all controllers centres the bend";
}

TEST_F(FmSynthTest, VolumeAttenuatesTheCarrierAndZeroEndsTheNote) {
  const FmPatch& piano = kFmBank.programs[0];
  ASSERT_EQ(piano.additive, 0) << "the modulator only shapes the tone";
  send(0xB0, 7, 127);
  send(0x90, 60, 127);
  EXPECT_EQ(carrierAttenuation(0), piano.carrier.totalLevel);
  send(0xB0, 7, 64);  // 40 log10(127 / 64) = 11.9 dB
  EXPECT_EQ(carrierAttenuation(0), piano.carrier.totalLevel + 16);
  send(0xB0, 11, 64);
  EXPECT_EQ(carrierAttenuation(0), piano.carrier.totalLevel + 32) << "expression adds";
  EXPECT_TRUE(keyOn(0));
  send(0xB0, 7, 0);
  EXPECT_FALSE(keyOn(0));
  generate(1200);
  EXPECT_TRUE(generate(1200).silent());
}

TEST_F(FmSynthTest, ChannelsStartAfreshWithTheVolumesSetFromOutside) {
  const int piano = kFmBank.programs[0].carrier.totalLevel;
  constexpr int kVolume64 = 16;  // 40 log10(127 / 64) = 11.9 dB in 0.75 dB steps
  constexpr int kVolume100 = 6;  // 4.2 dB
  synth.setChannelVolume(0, 64);
  send(0xB0, 7, 127);  // the tune's own changes
  send(0xB1, 7, 64);
  synth.resetChannels();
  send(0x90, 60, 127);
  send(0x91, 62, 127);
  EXPECT_EQ(carrierAttenuation(0), piano + kVolume64) << "the volume set from outside";
  EXPECT_EQ(carrierAttenuation(1), piano + kVolume100) << "the tune's change is gone";

  synth.reset();
  send(0x90, 60, 127);
  EXPECT_EQ(carrierAttenuation(0), piano + kVolume100) << "a chip reset brings back 100";
}

TEST_F(FmSynthTest, HeldNotesReplayAsTheySoundedAndThePedalHoldsItsNoteAgain) {
  using Held = FmSynth::HeldNote;
  send(0x90, 60, 100);
  send(0x91, 62, 90);
  send(0x81, 62, 0);  // released: not held
  send(0xB2, 64, 127);
  send(0x92, 67, 80);
  send(0x82, 67, 0);  // the pedal holds it
  send(0x99, 38, 70);
  const auto sounding = keyedVoices();
  const auto held = synth.heldNotes();
  EXPECT_THAT(held, ::testing::ElementsAre(Held{0, 60, 100, false}, Held{2, 67, 80, true},
                                           Held{9, 38, 70, false}));

  synth.silence();
  EXPECT_TRUE(keyedVoices().empty());
  synth.replay(held);
  EXPECT_EQ(keyedVoices(), sounding) << "the same pitches at the same levels";

  send(0xB2, 64, 0);
  const FNumber pedalled = fNumberFor(440.0 * std::exp2((67 - 69) / 12.0));
  const auto left = keyedVoices();
  EXPECT_EQ(left.size(), 2u);
  for (const auto& [number, block, attenuation] : left) {
    EXPECT_NE((FNumber{number, block}), pedalled) << "lifting the pedal ends its note";
  }
}

TEST_F(FmSynthTest, AfterAReplayTheOldestHeldNoteIsStillTheFirstStolen) {
  for (uint8_t note = 40; note < 40 + FmSynth::kVoices; ++note) send(0x90, note, 100);
  send(0x80, 40, 0);
  send(0x90, 70, 100);  // the youngest note, on the first voice
  const auto held = synth.heldNotes();
  ASSERT_EQ(held.size(), static_cast<size_t>(FmSynth::kVoices));
  EXPECT_EQ(held.front().key, 41);
  EXPECT_EQ(held.back().key, 70);

  synth.silence();
  synth.replay(held);
  send(0x90, 90, 100);  // takes a voice from the oldest
  const auto sounds = [this](uint8_t key) {
    const FNumber f = fNumberFor(440.0 * std::exp2((key - 69) / 12.0));
    for (int voice = 0; voice < FmSynth::kVoices; ++voice) {
      if (keyOn(voice) && frequency(voice) == f) return true;
    }
    return false;
  };
  EXPECT_FALSE(sounds(41));
  EXPECT_TRUE(sounds(70));
  EXPECT_TRUE(sounds(90));
}

TEST_F(FmSynthTest, PanChoosesTheOutputs) {
  struct Case {
    uint8_t pan;
    bool left;
    bool right;
  };
  for (const Case& c : {Case{0, true, false}, Case{64, true, true}, Case{127, false, true}}) {
    SCOPED_TRACE(static_cast<int>(c.pan));
    send(0xB0, 10, c.pan);
    send(0x90, 60, 100);
    const test::Stereo out = generate(2400);
    EXPECT_EQ(out.peak(0, 2400, 0) > kAudible, c.left);
    EXPECT_EQ(out.peak(0, 2400, 1) > kAudible, c.right);
    synth.silence();
    generate(1200);
  }
}

TEST_F(FmSynthTest, ANoteTakesAFreeVoiceThenTheLongestReleasedThenTheOldest) {
  for (uint8_t note = 40; note < 40 + FmSynth::kVoices; ++note) send(0x90, note, 100);
  for (int voice = 0; voice < FmSynth::kVoices; ++voice) EXPECT_TRUE(keyOn(voice)) << voice;
  send(0x80, 50, 0);  // voice 10
  send(0x80, 45, 0);  // voice 5
  EXPECT_FALSE(keyOn(10));

  const FNumber high = fNumberFor(440.0);
  send(0x90, 69, 100);
  EXPECT_EQ(frequency(10), high);
  EXPECT_TRUE(keyOn(10));
  send(0x91, 69, 100);
  EXPECT_EQ(frequency(5), high);
  send(0x92, 69, 100);
  EXPECT_EQ(frequency(0), high) << "all held: the oldest goes";
  send(0x80, 40, 0);
  EXPECT_TRUE(keyOn(0)) << "the stolen note's end leaves the new one alone";
}

TEST_F(FmSynthTest, SustainPedalHoldsNotesUntilLifted) {
  send(0xB0, 64, 127);
  send(0x90, 60, 100);
  send(0x80, 60, 0);
  EXPECT_TRUE(keyOn(0));
  send(0xB0, 64, 0);
  EXPECT_FALSE(keyOn(0));
}

TEST_F(FmSynthTest, ChannelTenPlaysTheDrumSounds) {
  const DrumSound& snare = kFmBank.drums[38];
  ASSERT_TRUE(snare.mapped);
  send(0x99, 38, 100);
  EXPECT_TRUE(keyOn(0));
  EXPECT_EQ(frequency(0), fNumberFor(440.0 * std::exp2((snare.note - 69) / 12.0)));
  EXPECT_EQ(chip.read(channelRegister(0, 0xC0)) >> 1 & 7, snare.patch.feedback);

  ASSERT_FALSE(kFmBank.drums[100].mapped);
  send(0x99, 100, 100);
  EXPECT_FALSE(keyOn(1));
}

// A bank edit that leaves a program silent (no attack, full attenuation)
// shows here.
TEST(FmBank, EveryProgramAndDrumSounds) {
  const auto sounds = [](auto&& play) {
    OplChip chip(MusicDevice::kSampleRate);
    FmSynth synth(chip);
    play(synth);
    test::Stereo out(12000);
    chip.generate(out.samples.data(), out.frames());
    return out.peak() > kAudible;
  };
  for (uint8_t program = 0; program < 128; ++program) {
    EXPECT_TRUE(sounds([program](FmSynth& synth) {
      synth.handle({0, 0xC0, program, 0});
      synth.handle({0, 0x90, 60, 100});
    })) << "program "
        << int{program};
  }
  for (uint8_t note = 0; note < 128; ++note) {
    if (!kFmBank.drums[note].mapped) continue;
    EXPECT_TRUE(sounds([note](FmSynth& synth) {
      synth.handle({0, 0x99, note, 100});
    })) << "drum "
        << int{note};
  }
}

}  // namespace
}  // namespace platform
