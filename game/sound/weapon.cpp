#include "game/sound/weapon.h"

#include "platform/machine/machine.h"

namespace game {

namespace {

constexpr int kBombSweepTop = 50'000;
constexpr int kBombSweepBottom = 20;
constexpr int kBombRumbleTones = 1000;
constexpr int kBombRumbleBelow = 20;
constexpr uint32_t kBombAfterMillis = 90;

constexpr int kLaserPauseOneIn = 100;
constexpr uint32_t kLaserPauseMillis = 1;
constexpr uint32_t kLaserAfterMillis = 10;
constexpr uint32_t kLaserRepeatedAfterMillis = 30;

constexpr int kWindTop = 32'000;
constexpr int kWindBottom = 1000;

constexpr uint32_t kSwordTop = 12'000;
constexpr uint32_t kSwordOffsets[] = {0, 1000, 3500};

}  // namespace

Weapon::Weapon(platform::Machine& machine, RandomSource& random)
    : machine_(machine), random_(random) {}

void Weapon::Bomb(uint8_t n) {
  for (int i = 0; i < n; ++i) {
    random_.Randomize(ClockSeedOf(machine_));
    for (int below = kBombSweepTop; below >= kBombSweepBottom; --below) {
      machine_.sound(static_cast<uint16_t>(random_.R(below)));
    }
    for (int t = 0; t < kBombRumbleTones; ++t) {
      machine_.sound(static_cast<uint16_t>(random_.R(kBombRumbleBelow)));
    }
    machine_.noSound();
    machine_.delay(kBombAfterMillis);
  }
}

void Weapon::Laser(uint8_t n, uint16_t fromHertz, uint16_t toHertz) {
  const int step = fromHertz <= toHertz ? 1 : -1;
  for (int i = 0; i < n; ++i) {
    for (int hertz = fromHertz;; hertz += step) {
      machine_.sound(static_cast<uint16_t>(hertz));
      if (random_.R(kLaserPauseOneIn) == 0) machine_.delay(kLaserPauseMillis);
      if (hertz == toHertz) break;
    }
    machine_.noSound();
    machine_.delay(n > 1 ? kLaserRepeatedAfterMillis : kLaserAfterMillis);
  }
}

void Weapon::Wind() {
  // The speaker takes a word: near the top of the sweep the first tone wraps
  // round to a low one, as it always did.
  for (int f = kWindTop; f >= kWindBottom; --f) {
    machine_.sound(static_cast<uint16_t>(f + 1200 + random_.R(f + 1000)));
    machine_.sound(static_cast<uint16_t>(f + 700 + random_.R(f + 1000)));
  }
  machine_.noSound();
}

void Weapon::Sword(uint8_t n) {
  for (int i = 0; i < n; ++i) {
    for (uint32_t f = 1; f <= kSwordTop; ++f) {
      for (uint32_t offset : kSwordOffsets) machine_.sound(static_cast<uint16_t>(f + offset));
    }
    machine_.noSound();
  }
}

}  // namespace game
