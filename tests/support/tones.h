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

inline std::vector<uint32_t> Hertz(const std::vector<platform::ToneChange>& log) {
  std::vector<uint32_t> hertz;
  hertz.reserve(log.size());
  for (const platform::ToneChange& change : log) hertz.push_back(change.hertz);
  return hertz;
}

}  // namespace testsupport
