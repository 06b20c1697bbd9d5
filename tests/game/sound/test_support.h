#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "game/shell/random.h"
#include "platform/machine/speaker.h"

namespace platform {
inline void PrintTo(const ToneChange& change, std::ostream* out) {
  *out << change.hertz << " Hz at " << change.atMicros << " us";
}
}  // namespace platform

namespace game::testing {

// The first machine time of BIOS tick n: n * 65536 / 1193182 s, rounded up.
constexpr uint64_t TickStart(uint32_t n) {
  return (uint64_t{n} * 65'536'000'000ull + 1'193'181ull) / 1'193'182ull;
}

inline std::vector<uint32_t> Hertz(const std::vector<platform::ToneChange>& log) {
  std::vector<uint32_t> hertz;
  hertz.reserve(log.size());
  for (const platform::ToneChange& change : log) hertz.push_back(change.hertz);
  return hertz;
}

// A generator that always draws the same end of the range, and remembers the
// ranges it was asked for and the seeds it was given.
class FixedRandom final : public RandomSource {
 public:
  enum class End { Lowest, Highest };
  explicit FixedRandom(End end) : end_(end) {}

  int R(int n) override {
    ranges.push_back(n);
    return end_ == End::Highest && n > 0 ? n - 1 : 0;
  }
  void Randomize(uint32_t seed) override { seeds.push_back(seed); }

  std::vector<int> ranges;
  std::vector<uint32_t> seeds;

 private:
  End end_;
};

}  // namespace game::testing
