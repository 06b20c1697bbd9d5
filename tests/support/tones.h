#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "platform/machine/speaker.h"

namespace platform {
inline void PrintTo(const ToneChange& change, std::ostream* out) {
  *out << change.hertz << " Hz at " << change.atMicros << " us";
}
}  // namespace platform

namespace testsupport {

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

}  // namespace testsupport
