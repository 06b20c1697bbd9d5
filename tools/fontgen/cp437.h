#pragma once

#include <array>

namespace fontgen {

// The Unicode code point each PC character code (code page 437) shows on
// screen, the control codes included as the display adapter draws them.
extern const std::array<char32_t, 256> kCp437ToUnicode;

}  // namespace fontgen
