#pragma once

#include <array>
#include <cstdint>

namespace platform {

// One operator of a two-operator OPL3 voice, each field as the chip's
// register bits hold it.
struct FmOperator {
  uint8_t tremolo;        // AM
  uint8_t vibrato;        // VIB
  uint8_t sustained;      // EG: holds the sustain level while the key is down
  uint8_t keyScaleRate;   // KSR
  uint8_t multiple;       // MULT
  uint8_t keyScaleLevel;  // KSL
  uint8_t totalLevel;     // TL: attenuation in 0.75 dB steps
  uint8_t attack;         // AR
  uint8_t decay;          // DR
  uint8_t sustainLevel;   // SL
  uint8_t release;        // RR
  uint8_t waveform;
};

struct FmPatch {
  FmOperator modulator;
  FmOperator carrier;
  uint8_t feedback;
  uint8_t additive;  // connection: both operators sound instead of FM
};

// A General MIDI drum note: the patch and the note it is played at.
struct DrumSound {
  bool mapped;
  uint8_t note;
  FmPatch patch;
};

struct FmBank {
  std::array<FmPatch, 128> programs;
  std::array<DrumSound, 128> drums;
};

// Compiled at build time from assets/music/bank.txt.
extern const FmBank kFmBank;

}  // namespace platform
