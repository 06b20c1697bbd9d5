#include "game/features/brain_bonus.h"

#include <span>

#include "game/sound/muzix.h"

namespace game {

namespace {

struct Note {
  uint8_t note;
  uint16_t ticks;
};

constexpr Note kCorrect[] = {{Muzix::C4, 1}, {Muzix::E4, 1}, {Muzix::G4, 1}, {Muzix::C5, 3}};
constexpr Note kWrong[] = {{Muzix::C1, 2}, {Muzix::D1, 2}};

void Play(Muzix& muzix, std::span<const Note> tune) {
  for (const Note& n : tune) muzix.Muz(n.note, n.ticks, false);
}

}  // namespace

void Correct1(Muzix& muzix) {
  Play(muzix, kCorrect);
}

void Wrong2(Muzix& muzix) {
  Play(muzix, kWrong);
}

}  // namespace game
