#include "game/state/save_game_rec.h"

#include <algorithm>

namespace game {

KDStrType::KDStrType(std::string_view text)
    : length(static_cast<uint8_t>(std::min<size_t>(text.size(), MaxLength))) {
  std::copy_n(text.begin(), length, chars.begin());
}

}  // namespace game
