#pragma once

#include <cstdint>

namespace platform {
class Machine;
}

namespace game {

// The short pause between animation steps: 3 * (n + 1) ms. Returns 0.
int fxEffectDelay(platform::Machine& machine, uint16_t n);

}  // namespace game
