#pragma once

#include <cstdint>

namespace game {

class Muzix;

// What a brain game pays: the caller adds the points to the score and the
// energy to the energy total.
struct BonusWinnings {
  int16_t Points = 0;
  int16_t Energy = 0;
  bool operator==(const BonusWinnings&) const = default;
};

// The result sounds the brain games share: a rising C major arpeggio for a
// win, two low notes for a miss.
void Correct1(Muzix& muzix);
void Wrong2(Muzix& muzix);

}  // namespace game
