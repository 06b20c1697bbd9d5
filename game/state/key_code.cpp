#include "game/state/key_code.h"

#include <algorithm>

#include "game/state/string_ops.h"

namespace game {

KDStrType::KDStrType(std::string_view text) {
  assign(text);
}

void KDStrType::assign(std::string_view text) {
  length = static_cast<uint8_t>(std::min<size_t>(text.size(), MaxLength));
  std::copy_n(text.begin(), length, chars.begin());
}

KDStrType KDStrType::Of(platform::Keystroke k) {
  KDStrType code;
  if (k.givesNoCharacter()) {
    code.length = 2;
    code.chars = {static_cast<uint8_t>(ExtendedMark), k.scan};
  } else {
    code.length = 1;
    code.chars[0] = static_cast<uint8_t>(UpCase(static_cast<char>(k.character)));
  }
  return code;
}

std::optional<platform::Keystroke> KDStrType::keystroke() const {
  if (length == 2 && chars[0] == ExtendedMark) return platform::Keystroke{0, chars[1]};
  if (length != 1) return std::nullopt;
  const auto c = static_cast<char>(chars[0]);
  // The game reads letters in upper case only, and no character from a key
  // that gives none.
  if (platform::Keystroke{chars[0], 0}.givesNoCharacter() || UpCase(c) != c) {
    return std::nullopt;
  }
  return platform::Keystroke{static_cast<uint8_t>(LowCase(c)), 0};
}

}  // namespace game
