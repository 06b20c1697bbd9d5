#include <algorithm>
#include <cstdlib>

#include "fuzz/targets.h"
#include "game/records/saved_games.h"
#include "game/state/record_codec.h"

namespace fuzz {

// A save file as the game reads it: what it accepts writes back as the
// first record's worth of the file.
int saveTarget(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> file(data, size);
  const auto record = game::ReadSaveFile(file);
  if (record && !std::ranges::equal(game::encodeRecord(*record), file.first(game::SaveGameRecSize)))
    std::abort();
  return 0;
}

}  // namespace fuzz
