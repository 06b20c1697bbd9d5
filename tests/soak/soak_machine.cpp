#include "tests/soak/soak_machine.h"
#include "tests/support/pc_keys.h"

#include <string>

namespace soak {

void SoakMachine::tap(platform::PcKey key, platform::Modifiers mods) {
  hostKeyDown(key, mods);
  hostKeyUp(key);
}

void SoakMachine::typeCode(uint8_t code) {
  // The digit keys of the pad, 0 to 9, by their make codes.
  constexpr uint8_t kPad[] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
  const platform::Modifiers alt{.alt = true};
  hostKeyDown(testsupport::keys::Alt, alt);
  for (const char digit : std::to_string(code)) tap({kPad[digit - '0'], false}, alt);
  hostKeyUp(testsupport::keys::Alt);
}

void SoakMachine::pumpEvents() {
  HeadlessMachine::pumpEvents();
  if (!onService || servicing_) return;
  servicing_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{servicing_};
  onService();
}

void SoakMachine::waitingForInput() {
  HeadlessMachine::waitingForInput();
  if (onWaitingForInput && !typedKeysPending() && !keyboard().waiting()) onWaitingForInput();
}

}  // namespace soak
