#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/state/random.h"

namespace platform {
class Machine;
}

namespace game {

enum OnOffType : uint8_t { SOn = 0, SOff = 1 };

inline constexpr size_t kNoteCount = 58;

// Frequencies in Hz. Entry 0 is an inaudible 1 Hz rest; entries 1..7 are
// C D E F G A B of octave 1, and every further entry is the one seven places
// before it an octave up.
inline constexpr std::array<uint32_t, kNoteCount> NoteTable = [] {
  std::array<uint32_t, kNoteCount> table{1, 130, 146, 164, 174, 196, 220, 246};
  for (size_t i = 8; i < kNoteCount; ++i) table[i] = 2 * table[i - 7];
  return table;
}();

// The speaker effects of the game: notes, short tunes, clicks and hisses.
// Every effect holds the program until its sound is over, except those that
// leave a tone sounding for the caller to stop.
class Muzix {
 public:
  // Note number = 7 * (octave - 1) + position of the letter in C D E F G A B.
  // C7 is entry 48, the highest note Muz plays.
  enum Note : uint8_t {
    // clang-format off
    C1 = 1, D1, E1, F1, G1, A1, B1,
    C2, D2, E2, F2, G2, A2, B2,
    C3, D3, E3, F3, G3, A3, B3,
    C4, D4, E4, F4, G4, A4, B4,
    C5, D5, E5, F5, G5, A5, B5,
    C6, D6, E6, F6, G6, A6, B6,
    C7 = 48,
    // clang-format on
  };

  // Pitch bands of Effect and SClick used by the game.
  enum EffectParameter : uint16_t {
    Tunnel = 12,
    Engine = 207,
    Absorb = 464,
    Gas = 2024,
    Winds = 10000,
    Spread = 24369,
    Fire = 24941,
  };

  Muzix(platform::Machine& machine, RandomSource& random);

  // Mutes Muz, HClick, EDC, CEG, SClick, Wrong and Crazy; Effect and Timer
  // leave that to their callers.
  OnOffType SoundToggle = SOn;

  // Waits until the low 16 bits of the BIOS tick count differ from their
  // value at the call by at least `ticks`.
  void Timer(uint16_t ticks);

  // Sounds a note for `ticks` clock ticks; then, unless `hold` is set, silence
  // and a short gap. A held note sounds on into the next one (legato).
  void Muz(uint8_t note, uint16_t ticks, bool hold);

  void HClick();  // the menu and key click
  void EDC();     // falling three-note phrase
  void CEG();     // rising three-note phrase

  // Two quick random tones in a band that rises with `n`; the second keeps
  // sounding, so repeated calls make a hiss.
  void Effect(uint16_t n);
  void SClick(uint16_t n);  // a short burst of Effect noise
  void Wrong();             // the buzz for a wrong answer, about 0.6 s
  // One Effect(1000) and a pause of n + 1 ms, the tone left sounding.
  void Crazy(uint8_t n);

 private:
  bool muted() const { return SoundToggle == SOff; }

  platform::Machine& machine_;
  RandomSource& random_;
};

}  // namespace game
