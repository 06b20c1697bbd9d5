#pragma once

#include <cstdint>
#include <string>

#include "game/records/key_def.h"
#include "game/records/score_b.h"
#include "game/state/save_game_rec.h"

namespace game::test {

// The records the kill test's writer saves, generation after generation:
// every field of each tells its generation, so a file made of two
// generations, or cut short, shows.
inline SaveGameRec SaveOfGeneration(uint32_t g) {
  SaveGameRec r;
  r.GLevel = static_cast<int32_t>(g);
  r.Width = static_cast<uint8_t>(4 + g % 22);
  r.RBuf = static_cast<uint8_t>(g);
  r.BSpeed = static_cast<uint8_t>(1 + (g >> 8) % 255);
  r.Bank = static_cast<int16_t>(g % 4);
  r.Booster = static_cast<int16_t>(g % 12);
  r.TEnergy = static_cast<int16_t>(g);
  r.TLine = static_cast<int16_t>(g >> 3);
  r.TScore = static_cast<int32_t>(g * 7);
  for (int x = 0; x < BoardColumns; ++x) {
    for (int y = BStart; y <= MaxIconY; ++y)
      r.Board(x, y) = static_cast<BlkNumType>((g + static_cast<uint32_t>(x * 31 + y)) % 17) - 1;
  }
  ResetKeyDef(r.KeyDef);
  r.KeyDef.KDPause = KDStrType(std::string(1, static_cast<char>('A' + g % 26)));
  r.ContinueCred = static_cast<int16_t>(g % 3);
  r.RBomb = static_cast<int16_t>(g % 8);
  r.MBomb = static_cast<int16_t>(g % 11);
  r.SBomb = static_cast<int16_t>(g % 12);
  return r;
}

inline ScoreBType TableOfGeneration(uint32_t g) {
  ScoreBType table;
  for (size_t i = 0; i < table.size(); ++i) {
    table[i] = {"G" + std::to_string(g) + std::string(i * 19, 'x'),
                static_cast<uint16_t>(g + i),
                static_cast<int32_t>(g) - static_cast<int32_t>(i),
                {2000, 1, 1}};
  }
  return table;
}

inline std::string NameOfGeneration(uint32_t g) {
  return "P" + std::to_string(g);
}

}  // namespace game::test
