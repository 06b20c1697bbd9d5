#pragma once

#include <cstdint>

namespace platform {

// The machine and its hosts count time in microseconds.
inline constexpr uint64_t kMicrosPerSecond = 1'000'000;

}  // namespace platform
