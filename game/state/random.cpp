#include "game/state/random.h"

#include "platform/machine/machine.h"

namespace game {

int PascalRandom::R(int n) {
  RandSeed_ = RandSeed_ * 134775813u + 1u;
  if (n <= 0) return 0;
  return static_cast<int>((static_cast<uint64_t>(RandSeed_) * static_cast<uint32_t>(n)) >> 32);
}

uint32_t ClockSeed(int hour, int minute, int second, int hundredths) {
  const auto byte = [](int v) { return static_cast<uint32_t>(v) & 0xFFu; };
  return byte(hour) << 24 | byte(minute) << 16 | byte(second) << 8 | byte(hundredths);
}

uint32_t ClockSeedOf(platform::Machine& machine) {
  const uint64_t hundredths = machine.timeOfDayMicros() / 10'000;
  const uint64_t seconds = hundredths / 100;
  return ClockSeed(static_cast<int>(seconds / 3600 % 24), static_cast<int>(seconds / 60 % 60),
                   static_cast<int>(seconds % 60), static_cast<int>(hundredths % 100));
}

}  // namespace game
