#pragma once

#include <cstdint>

// The BIOS clock's ticks in machine time: 65536 periods of the 1193182 Hz
// timer each, about 54.9 ms.
namespace testsupport {

// One tick in microseconds, exactly and rounded down.
inline constexpr double kTickMicrosExact = 65'536.0 * 1e6 / 1'193'182.0;
inline constexpr uint64_t kTick = 54'925;

// The first machine time of BIOS tick n: n * 65536 / 1193182 s, rounded up.
constexpr uint64_t TickStart(uint32_t n) {
  return (uint64_t{n} * 65'536'000'000ull + 1'193'181ull) / 1'193'182ull;
}

}  // namespace testsupport
