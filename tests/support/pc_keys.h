#pragma once

#include "platform/machine/keyboard.h"

// Keys of the PC keyboard by their scan codes, as tests press them.
namespace testsupport::keys {
inline constexpr platform::PcKey Up{0x48, true}, Down{0x50, true}, Left{0x4B, true},
    Right{0x4D, true}, PageDown{0x51, true}, Enter{0x1C, false}, Escape{0x01, false},
    Space{0x39, false}, P{0x19, false}, F1{0x3B, false}, Digit1{0x02, false};
}  // namespace testsupport::keys
