#pragma once

#include <cstdint>

#include "game/state/random.h"

namespace platform {
class Machine;
}

namespace game {

// The frequency sweeps of the bombs, the robot and the transitions. Each tone
// is switched on at once, so rapid tones blend into noise; each change costs
// the machine's port-write time, which gives the sweeps their length. They do
// not look at the sound switch: their callers do.
class Weapon {
 public:
  Weapon(platform::Machine& machine, RandomSource& random);

  // The explosion: a falling noise of random tones, then a rumble.
  void Bomb(uint8_t n);
  // A sweep in steps of 1 Hz from `fromHertz` to `toHertz`, up or down.
  void Laser(uint8_t n, uint16_t fromHertz, uint16_t toHertz);
  // A falling hiss.
  void Wind();
  // A rising triple sweep.
  void Sword(uint8_t n);

 private:
  platform::Machine& machine_;
  RandomSource& random_;
};

}  // namespace game
