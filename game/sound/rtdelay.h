#pragma once

#include <cstdint>

namespace platform {
class Machine;
class Worx;
}  // namespace platform

namespace game {

// Waits `milliseconds` on the sequencer kit's countdown, or with a plain
// delay when the kit has not been started.
void RTDelay(platform::Worx& worx, platform::Machine& machine, uint16_t milliseconds);

}  // namespace game
