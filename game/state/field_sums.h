#pragma once

#include <concepts>
#include <cstdint>

namespace game {

// A field of the game changed by n as the game's own arithmetic changed it:
// the sum is taken wide, then kept to the field's width, so it wraps as the
// field's type wraps (a score of 2147483647 with 33 points more is
// -2147483616, a counter of 32767 and one more is -32768) and never
// overflows, whatever a saved game brought in.
template <std::signed_integral Field>
constexpr void AddWrapping(Field& field, int64_t n) {
  field = static_cast<Field>(static_cast<int64_t>(field) + n);
}

}  // namespace game
