#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/machine/keyboard.h"

namespace game {

// A key code string: how the game names a key, a length byte and room for
// two characters. An ordinary key is the character it gives in upper case,
// an extended key (one that gives no character) "~" and its scan code.
struct KDStrType {
  static constexpr uint8_t MaxLength = 2;
  static constexpr char ExtendedMark = '~';

  KDStrType() = default;
  explicit KDStrType(std::string_view text);

  // The code of a keystroke as the game reads it.
  static KDStrType Of(platform::Keystroke k);

  // The keystroke a player gives the code with (a letter's key unshifted);
  // none for a code that no keystroke gives.
  std::optional<platform::Keystroke> keystroke() const;

  // As the game assigns a string: the length and its characters; the bytes
  // past the length keep what they held.
  void assign(std::string_view text);

  std::string_view text() const { return {reinterpret_cast<const char*>(chars.data()), length}; }

  uint8_t length = 0;
  std::array<uint8_t, MaxLength> chars{};  // bytes past `length` are kept as they are

  bool operator==(const KDStrType&) const = default;
};

}  // namespace game
