#include <cstdlib>

#include "fuzz/targets.h"
#include "game/records/score_b.h"
#include "game/state/record_codec.h"

namespace fuzz {

// SCORE.HSC and a short-game table as the game reads them; whatever they
// hold reads back the same once written.
int scoresTarget(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> file(data, size);
  const game::ScoreBType blank = game::BlankScoreTable();
  for (const game::ScoreBType& table :
       {game::ReadScoreFile(file).value_or(blank), game::ReadShortGameFile(blank, file)}) {
    if (game::ReadScoreFile(game::encodeRecord(table)) != table) std::abort();
  }
  return 0;
}

}  // namespace fuzz
