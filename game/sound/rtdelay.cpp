#include "game/sound/rtdelay.h"

#include "platform/machine/machine.h"
#include "platform/worx/worx.h"

namespace game {

void RTDelay(platform::Worx& worx, platform::Machine& machine, uint16_t milliseconds) {
  if (!worx.started()) {
    machine.delay(milliseconds);
    return;
  }
  worx.SetRealTime(milliseconds);
  // Each poll of the countdown lets the machine sleep until it runs out.
  while (worx.TimerDone() == 0) {
  }
}

}  // namespace game
