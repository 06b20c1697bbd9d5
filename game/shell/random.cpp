#include "game/shell/random.h"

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

}  // namespace game
