#include "platform/music/fm_synth.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/music/opl_chip.h"

namespace platform {
namespace {

constexpr double kChipRate = 49716.0;  // 14.31818 MHz / 288
constexpr uint16_t kMaxFNumber = 1023;
constexpr uint8_t kMaxBlock = 7;
constexpr int kMaxAttenuation = 63;
constexpr double kDecibelsPerStep = 0.75;
constexpr int kBendCentre = 8192;
constexpr uint8_t kMaxBendRange = 24;

// Operator registers: the modulator's slot of each voice in a bank; the
// carrier sits three slots further.
constexpr std::array<uint8_t, 9> kModulatorSlot{0, 1, 2, 8, 9, 10, 16, 17, 18};
constexpr uint8_t kCarrierDistance = 3;

enum Register : uint8_t {
  kFlags = 0x20,        // AM VIB EG KSR MULT
  kLevel = 0x40,        // KSL TL
  kAttackDecay = 0x60,  // AR DR
  kSustainRelease = 0x80,
  kWaveform = 0xE0,
  kFNumberLow = 0xA0,
  kKeyBlock = 0xB0,  // key on, block, F-number high bits
  kOutput = 0xC0,    // outputs, feedback, connection
};
constexpr uint8_t kKeyOn = 0x20;
constexpr uint8_t kLeft = 0x10;
constexpr uint8_t kRight = 0x20;

uint16_t bankBase(int voice) {
  return voice < 9 ? 0x000 : 0x100;
}

uint16_t channelRegister(int voice, Register reg) {
  return bankBase(voice) + reg + voice % 9;
}

uint16_t operatorRegister(int voice, bool carrier, Register reg) {
  return bankBase(voice) + reg + kModulatorSlot[voice % 9] + (carrier ? kCarrierDistance : 0);
}

// The General MIDI curve: 40 log10 of each of velocity, volume and expression.
double attenuationDecibels(uint8_t value) {
  return -40.0 * std::log10(value / 127.0);
}

// Each OPL3 output is on or off: a pan well off centre takes one side.
uint8_t outputsForPan(uint8_t pan) {
  if (pan < 32) return kLeft;
  if (pan > 95) return kRight;
  return kLeft | kRight;
}

}  // namespace

FNumber fNumberFor(double hertz) {
  // The smallest block that fits gives the finest steps.
  for (uint8_t block = 0; block <= kMaxBlock; ++block) {
    const long number = std::lround(hertz * (1 << (20 - block)) / kChipRate);
    if (number <= kMaxFNumber) return {static_cast<uint16_t>(number), block};
  }
  return {kMaxFNumber, kMaxBlock};
}

void FmSynth::reset() {
  voices_.fill(Voice{});
  setVolumes_.fill(kPowerOnVolume);
  resetChannels();
}

void FmSynth::resetChannels() {
  channels_.fill(Channel{});
  for (int channel = 0; channel < kChannels; ++channel) {
    channels_[channel].volume = setVolumes_[channel];
  }
}

void FmSynth::handle(const MidiEvent& message) {
  const uint8_t channel = message.status & 0x0F;
  switch (message.status & 0xF0) {
    case 0x80:
      noteOff(channel, message.data1);
      break;
    case 0x90:
      if (message.data2 == 0) {
        noteOff(channel, message.data1);
      } else {
        noteOn(channel, message.data1, message.data2);
      }
      break;
    case 0xB0:
      controlChange(channel, message.data1, message.data2);
      break;
    case 0xC0:
      channels_[channel].program = message.data1;
      break;
    case 0xE0:
      channels_[channel].bend = (message.data2 << 7 | message.data1) - kBendCentre;
      forEachVoiceOf(channel, [this](int voice) { writeFrequency(voice); });
      break;
    default:
      break;
  }
}

void FmSynth::setChannelVolume(uint8_t channel, uint8_t level) {
  if (channel >= kChannels) return;
  setVolumes_[channel] = std::min<uint8_t>(level, 127);
  controlChange(channel, 7, setVolumes_[channel]);
}

void FmSynth::releaseAll() {
  for (int voice = 0; voice < kVoices; ++voice) {
    if (keyed(voices_[voice].state)) release(voice);
  }
}

void FmSynth::silence() {
  for (int voice = 0; voice < kVoices; ++voice) {
    if (voices_[voice].state != VoiceState::Idle) cut(voice);
  }
}

FmSynth::HeldNotes FmSynth::heldNotes() const {
  std::array<const Voice*, kVoices> held{};
  size_t count = 0;
  for (const Voice& v : voices_) {
    if (keyed(v.state)) held[count++] = &v;
  }
  std::sort(held.begin(), held.begin() + static_cast<std::ptrdiff_t>(count),
            [](const Voice* a, const Voice* b) { return a->stamp < b->stamp; });
  HeldNotes notes;
  for (size_t i = 0; i < count; ++i) {
    const Voice& v = *held[i];
    notes.push_back({v.channel, v.key, v.velocity, v.state == VoiceState::Sustained});
  }
  return notes;
}

void FmSynth::replay(std::span<const HeldNote> notes) {
  for (const HeldNote& note : notes) {
    noteOn(note.channel, note.key, note.velocity);
    // With the pedal down the key's release leaves the note to the pedal.
    if (note.pedalHeld) noteOff(note.channel, note.key);
  }
}

void FmSynth::noteOn(uint8_t channel, uint8_t key, uint8_t velocity) {
  const FmPatch* patch = &kFmBank.programs[channels_[channel].program];
  uint8_t pitch = key;
  if (channel == kPercussionChannel) {
    const DrumSound& drum = kFmBank.drums[key];
    if (!drum.mapped) return;
    patch = &drum.patch;
    pitch = drum.note;
  }
  forEachVoiceOf(channel, [this, key](int voice) {
    if (voices_[voice].key == key && keyed(voices_[voice].state)) release(voice);
  });
  const auto attenuation = attenuationSteps(channel, velocity);
  if (!attenuation) return;

  const int voice = pickVoice();
  if (keyed(voices_[voice].state)) release(voice);  // a key-off first, so the new note attacks
  voices_[voice] = {VoiceState::Held, channel, key, pitch, velocity, patch, ++clock_};
  writePatch(voice);
  writeLevels(voice, *attenuation);
  writeOutput(voice);
  writeFrequency(voice);
}

void FmSynth::noteOff(uint8_t channel, uint8_t key) {
  const bool sustain = channels_[channel].sustain;
  forEachVoiceOf(channel, [this, key, sustain](int voice) {
    Voice& v = voices_[voice];
    if (v.key != key || v.state != VoiceState::Held) return;
    if (sustain) {
      v.state = VoiceState::Sustained;
    } else {
      release(voice);
    }
  });
}

void FmSynth::controlChange(uint8_t channel, uint8_t controller, uint8_t value) {
  Channel& c = channels_[channel];
  switch (controller) {
    case 6:  // data entry: the pitch bend range is registered parameter 0
      if (c.rpnMsb == 0 && c.rpnLsb == 0) {
        c.bendRange = std::min(value, kMaxBendRange);
        forEachVoiceOf(channel, [this](int voice) { writeFrequency(voice); });
      }
      break;
    case 7:
      c.volume = value;
      updateLevels(channel);
      break;
    case 10:
      c.pan = value;
      forEachVoiceOf(channel, [this](int voice) { writeOutput(voice); });
      break;
    case 11:
      c.expression = value;
      updateLevels(channel);
      break;
    case 64:
      setSustain(channel, value >= 64);
      break;
    case 100:
      c.rpnLsb = value;
      break;
    case 101:
      c.rpnMsb = value;
      break;
    case 120:  // all sound off
      forEachVoiceOf(channel, [this](int voice) { cut(voice); });
      break;
    case 121:
      resetControllers(channel);
      break;
    case 123:  // all notes off
      forEachVoiceOf(channel, [this](int voice) {
        if (keyed(voices_[voice].state)) release(voice);
      });
      break;
    default:
      break;
  }
}

void FmSynth::setSustain(uint8_t channel, bool down) {
  channels_[channel].sustain = down;
  if (down) return;
  forEachVoiceOf(channel, [this](int voice) {
    if (voices_[voice].state == VoiceState::Sustained) release(voice);
  });
}

// Volume and pan stay, as General MIDI asks.
void FmSynth::resetControllers(uint8_t channel) {
  Channel& c = channels_[channel];
  c.expression = 127;
  c.bend = 0;
  c.rpnMsb = c.rpnLsb = 127;
  setSustain(channel, false);
  forEachVoiceOf(channel, [this](int voice) { writeFrequency(voice); });
  updateLevels(channel);
}

int FmSynth::pickVoice() const {
  const auto preference = [](const Voice& v) {
    const int order = keyed(v.state) ? 2 : v.state == VoiceState::Released ? 1 : 0;
    return std::pair{order, v.stamp};
  };
  const auto best = std::min_element(
      voices_.begin(), voices_.end(),
      [&](const Voice& a, const Voice& b) { return preference(a) < preference(b); });
  return static_cast<int>(best - voices_.begin());
}

void FmSynth::release(int voice) {
  voices_[voice].state = VoiceState::Released;
  voices_[voice].stamp = ++clock_;
  writeFrequency(voice);
}

// Full attenuation and the fastest release bring the envelopes down in a few
// milliseconds.
void FmSynth::cut(int voice) {
  for (const bool carrier : {false, true}) {
    const uint16_t levelRegister = operatorRegister(voice, carrier, kLevel);
    chip_.write(levelRegister, chip_.read(levelRegister) | kMaxAttenuation);
    const uint16_t releaseRegister = operatorRegister(voice, carrier, kSustainRelease);
    chip_.write(releaseRegister, chip_.read(releaseRegister) | 0x0F);
  }
  voices_[voice].state = VoiceState::Idle;
  writeFrequency(voice);
}

template <typename Action>
void FmSynth::forEachVoiceOf(uint8_t channel, Action action) {
  for (int voice = 0; voice < kVoices; ++voice) {
    if (voices_[voice].state != VoiceState::Idle && voices_[voice].channel == channel) {
      action(voice);
    }
  }
}

bool FmSynth::keyed(VoiceState state) {
  return state == VoiceState::Held || state == VoiceState::Sustained;
}

std::optional<int> FmSynth::attenuationSteps(uint8_t channel, uint8_t velocity) const {
  const Channel& c = channels_[channel];
  if (velocity == 0 || c.volume == 0 || c.expression == 0) return std::nullopt;
  const double decibels = attenuationDecibels(velocity) + attenuationDecibels(c.volume) +
                          attenuationDecibels(c.expression);
  return static_cast<int>(std::lround(decibels / kDecibelsPerStep));
}

void FmSynth::writePatch(int voice) {
  const FmPatch& patch = *voices_[voice].patch;
  for (const bool carrier : {false, true}) {
    const FmOperator& op = carrier ? patch.carrier : patch.modulator;
    chip_.write(operatorRegister(voice, carrier, kFlags), op.tremolo << 7 | op.vibrato << 6 |
                                                              op.sustained << 5 |
                                                              op.keyScaleRate << 4 | op.multiple);
    chip_.write(operatorRegister(voice, carrier, kAttackDecay), op.attack << 4 | op.decay);
    chip_.write(operatorRegister(voice, carrier, kSustainRelease),
                op.sustainLevel << 4 | op.release);
    chip_.write(operatorRegister(voice, carrier, kWaveform), op.waveform);
  }
}

// The carrier sets the loudness; the modulator too when both operators sound.
void FmSynth::writeLevels(int voice, int attenuation) {
  const FmPatch& patch = *voices_[voice].patch;
  for (const bool carrier : {false, true}) {
    const FmOperator& op = carrier ? patch.carrier : patch.modulator;
    const int added = carrier || patch.additive ? attenuation : 0;
    const int level = std::min(op.totalLevel + added, kMaxAttenuation);
    chip_.write(operatorRegister(voice, carrier, kLevel), op.keyScaleLevel << 6 | level);
  }
}

void FmSynth::writeOutput(int voice) {
  const Voice& v = voices_[voice];
  chip_.write(channelRegister(voice, kOutput),
              outputsForPan(channels_[v.channel].pan) | v.patch->feedback << 1 | v.patch->additive);
}

void FmSynth::writeFrequency(int voice) {
  const Voice& v = voices_[voice];
  const Channel& c = channels_[v.channel];
  const double semitones = v.pitch - 69 + static_cast<double>(c.bend) * c.bendRange / kBendCentre;
  const FNumber f = fNumberFor(440.0 * std::exp2(semitones / 12.0));
  chip_.write(channelRegister(voice, kFNumberLow), f.number & 0xFF);
  chip_.write(channelRegister(voice, kKeyBlock),
              (keyed(v.state) ? kKeyOn : 0) | f.block << 2 | f.number >> 8);
}

void FmSynth::updateLevels(uint8_t channel) {
  forEachVoiceOf(channel, [this, channel](int voice) {
    if (const auto attenuation = attenuationSteps(channel, voices_[voice].velocity)) {
      writeLevels(voice, *attenuation);
    } else {
      cut(voice);
    }
  });
}

}  // namespace platform
