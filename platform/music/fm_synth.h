#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/music/fm_bank.h"
#include "platform/music/smf.h"

namespace platform {

class OplChip;

// The chip's frequency setting for a pitch: F-number (10 bits) and block.
struct FNumber {
  uint16_t number;
  uint8_t block;
  bool operator==(const FNumber&) const = default;
};
FNumber fNumberFor(double hertz);

// Plays MIDI channel messages on the OPL3's 18 two-operator voices with the
// instrument bank. A note takes a free voice, else the one released longest
// ago, else the oldest sounding one. Channel 10 plays the bank's drum sounds.
class FmSynth {
 public:
  static constexpr int kVoices = 18;
  static constexpr int kChannels = 16;
  static constexpr uint8_t kPercussionChannel = 9;
  static constexpr uint8_t kPowerOnVolume = 100;

  // A note whose key is down, or that only the sustain pedal holds.
  struct HeldNote {
    uint8_t channel;
    uint8_t key;
    uint8_t velocity;
    bool pedalHeld;
    bool operator==(const HeldNote&) const = default;
  };

  explicit FmSynth(OplChip& chip) : chip_(chip) { setVolumes_.fill(kPowerOnVolume); }

  // For a chip that has just been reset: no voice sounds, channels at their
  // power-on state, volumes at 100.
  void reset();
  // Program 0, full expression, centre pan and pitch bend on every channel,
  // and the volume setChannelVolume last gave it (100 until then).
  void resetChannels();
  void handle(const MidiEvent& message);
  // Sets the channel's volume now and for every later resetChannels(); the
  // volume changes of a tune itself last only until then.
  void setChannelVolume(uint8_t channel, uint8_t level);
  // Every note ends and rings out through its release.
  void releaseAll();
  // Every voice stops at once.
  void silence();

  // The notes held on sounding voices, the oldest first: at most one a voice,
  // so they fit in place (the audio side takes them without allocating).
  class HeldNotes {
   public:
    using value_type = HeldNote;
    using const_iterator = const HeldNote*;
    void push_back(const HeldNote& note) { notes_[count_++] = note; }
    void clear() { count_ = 0; }
    const_iterator begin() const { return notes_.data(); }
    const_iterator end() const { return notes_.data() + count_; }
    size_t size() const { return count_; }
    const HeldNote& front() const { return notes_[0]; }
    const HeldNote& back() const { return notes_[count_ - 1]; }
    operator std::span<const HeldNote>() const { return {begin(), end()}; }

   private:
    std::array<HeldNote, kVoices> notes_{};
    size_t count_ = 0;
  };
  HeldNotes heldNotes() const;
  // Starts those notes again with the channels as they are now; a note the
  // pedal held is held by it again while the pedal is still down.
  void replay(std::span<const HeldNote> notes);

 private:
  struct Channel {
    uint8_t program = 0;
    uint8_t volume = kPowerOnVolume;
    uint8_t expression = 127;
    uint8_t pan = 64;
    int bend = 0;  // -8192..8191
    uint8_t bendRange = 2;
    bool sustain = false;
    uint8_t rpnMsb = 127;  // no parameter selected
    uint8_t rpnLsb = 127;
  };

  enum class VoiceState : uint8_t { Idle, Released, Held, Sustained };

  struct Voice {
    VoiceState state = VoiceState::Idle;
    uint8_t channel = 0;
    uint8_t key = 0;    // the note as sent
    uint8_t pitch = 0;  // the note sounded: drums have their own
    uint8_t velocity = 0;
    const FmPatch* patch = nullptr;
    uint64_t stamp = 0;  // when it started, or when it was released
  };

  void noteOn(uint8_t channel, uint8_t key, uint8_t velocity);
  void noteOff(uint8_t channel, uint8_t key);
  void controlChange(uint8_t channel, uint8_t controller, uint8_t value);
  void setSustain(uint8_t channel, bool down);
  void resetControllers(uint8_t channel);

  static bool keyed(VoiceState state);
  int pickVoice() const;
  void release(int voice);
  void cut(int voice);
  template <typename Action>
  void forEachVoiceOf(uint8_t channel, Action action);

  std::optional<int> attenuationSteps(uint8_t channel, uint8_t velocity) const;
  void writePatch(int voice);
  void writeLevels(int voice, int attenuation);
  void writeOutput(int voice);
  void writeFrequency(int voice);
  // Applies a channel's volume to its voices; at zero they stop.
  void updateLevels(uint8_t channel);

  OplChip& chip_;
  std::array<Channel, kChannels> channels_{};
  std::array<uint8_t, kChannels> setVolumes_{};
  std::array<Voice, kVoices> voices_{};
  uint64_t clock_ = 0;
};

}  // namespace platform
