#pragma once

#include <cstdint>

#include "game/state/game_state.h"
#include "game/state/random.h"

namespace game {

// The speaker sounds that piece selection makes; the sound toolkit and the
// weapon effects implement them.
class PieceSounds {
 public:
  virtual ~PieceSounds() = default;
  // Note `note` of the note table for `ticks` clock ticks; with `hold` the
  // tone is left sounding for the next sound to replace.
  virtual void Muz(int note, int ticks, bool hold) = 0;
  // The falling jingle E5, D5, C5.
  virtual void EDC() = 0;
  // `times` sweeps of the tone from fromHz to toHz.
  virtual void Laser(int times, int fromHz, int toHz) = 0;
};

// A trill: for i from `from` down to `to`, noteA and then noteB held for
// i div 3 ticks each; it ends on noteA for lastTicks ticks.
struct Trill {
  int noteA;
  int noteB;
  int from;
  int to;
  int lastTicks;
};
void PlayTrill(PieceSounds& sounds, const Trill& trill);

// Chooses NeXTShape after ZShape has become current, running the selection
// rules of the level in their order and advancing the piece counters
// (W40LOOP, W2LOOP, weloop, weloop2). The scripted sequences of the short
// games 1001-1003 end in a speed-up that sets GlbDelay to 3.
void ChooseNextShape(GameState& s, RandomSource& random, PieceSounds& sounds);

}  // namespace game
