#pragma once

#include "game/well/next_piece.h"

namespace game {

class Muzix;
class Weapon;

// The sounds of piece selection on the speaker: notes and the jingle through
// the sound switch of Muzix, the laser sweep whatever the switch says.
class SpeakerPieceSounds final : public PieceSounds {
 public:
  SpeakerPieceSounds(Muzix& muzix, Weapon& weapon) : muzix_(muzix), weapon_(weapon) {}

  void Muz(int note, int ticks, bool hold) override;
  void EDC() override;
  void Laser(int times, int fromHz, int toHz) override;

 private:
  Muzix& muzix_;
  Weapon& weapon_;
};

}  // namespace game
