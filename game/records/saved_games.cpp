#include "game/records/saved_games.h"

#include <algorithm>

#include "game/records/key_def.h"
#include "game/state/game_state.h"
#include "game/state/record_codec.h"
#include "platform/dos/dos.h"

namespace game {

namespace {
constexpr int32_t kFirstLevel = 1;
constexpr uint8_t kFirstWidth = 10;
constexpr int16_t kFirstRows = 20;
constexpr int16_t kFirstCredits = 1;

// The least of what the game's levels deal: a well of 5 columns, pieces
// falling a row a tick at most.
constexpr uint8_t kNarrowestWell = 4, kShortestDelay = 1;

// The most of each stock that the panel's caps let it reach.
struct StockRange {
  int16_t SaveGameRec::*stock;
  int16_t most;
};
constexpr StockRange kStocks[] = {
    {&SaveGameRec::Bank, 3},   {&SaveGameRec::Booster, 11}, {&SaveGameRec::RBomb, 7},
    {&SaveGameRec::MBomb, 10}, {&SaveGameRec::SBomb, 11},
};

bool IsPlayable(const SaveGameRec& G) {
  if (G.GLevel < kFirstLevel) return false;
  if (CarriesItsWell(G) && (G.Width < kNarrowestWell || G.BSpeed < kShortestDelay)) return false;
  return std::ranges::all_of(kStocks, [&G](const StockRange& range) {
    const int16_t count = G.*range.stock;
    return count >= 0 && count <= range.most;
  });
}

}  // namespace

std::optional<std::string> SaveFileName(std::string_view name) {
  std::string file = std::string(name) + ".SAV";
  if (name.empty() || !platform::isPlainFileName(file)) return std::nullopt;
  return file;
}

bool CarriesItsWell(const SaveGameRec& G) {
  return G.GLevel > MaxLevel;
}

std::optional<SaveGameRec> ReadSaveFile(std::span<const uint8_t> file) {
  if (file.size() < SaveGameRecSize) return std::nullopt;
  auto record = decodeRecord<SaveGameRec>(file.first(SaveGameRecSize));
  if (record && !IsPlayable(*record)) return std::nullopt;
  return record;
}

void InitGame2Start(SaveGameRec& G) {
  G.GLevel = kFirstLevel;
  G.Width = kFirstWidth;
  G.TEnergy = 0;
  G.TLine = kFirstRows;
  G.TScore = 0;
  G.Bank = 0;
  G.Booster = 0;
  G.RBomb = 0;
  G.MBomb = 0;
  G.SBomb = 0;
  G.ContinueCred = kFirstCredits;
  G.Board.fill(Empty);
}

bool ZSaveG::SaveGame(const SaveGameRec& G) {
  const auto file = SaveFileName(userName_);
  return file && dos_.writeFile(*file, encodeRecord(G));
}

GameLoad ZSaveG::LoadGame(std::string_view Name, SaveGameRec& G) {
  const auto file = SaveFileName(Name);
  if (!file || !dos_.fileExists(*file)) {
    InitGame2Start(G);
    ResetKeyDef(G.KeyDef);
    return GameLoad::NewGame;
  }
  const auto bytes = dos_.readFile(*file);
  const auto record = bytes ? ReadSaveFile(*bytes) : std::nullopt;
  if (!record) return GameLoad::Damaged;
  G = *record;
  return GameLoad::Loaded;
}

bool ZSaveG::WipeGame(std::string_view Name) {
  const auto file = SaveFileName(Name);
  return file && dos_.emptyFile(*file) && dos_.deleteFile(*file);
}

}  // namespace game
