#include "game/sound/zdelay.h"

#include "platform/machine/machine.h"

namespace game {

int fxEffectDelay(platform::Machine& machine, uint16_t n) {
  machine.delay(3 * (uint32_t{n} + 1));
  return 0;
}

}  // namespace game
