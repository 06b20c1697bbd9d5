#include "game/records/saved_games.h"

#include "game/records/key_def.h"
#include "game/state/record_codec.h"
#include "platform/dos/dos.h"

namespace game {

namespace {
constexpr int32_t kFirstLevel = 1;
constexpr uint8_t kFirstWidth = 10;
constexpr int16_t kFirstRows = 20;
constexpr int16_t kFirstCredits = 1;
}  // namespace

std::optional<std::string> SaveFileName(std::string_view name) {
  std::string file = std::string(name) + ".SAV";
  if (name.empty() || !platform::isPlainFileName(file)) return std::nullopt;
  return file;
}

std::optional<SaveGameRec> ReadSaveFile(std::span<const uint8_t> file) {
  if (file.size() < SaveGameRecSize) return std::nullopt;
  return decodeRecord<SaveGameRec>(file.first(SaveGameRecSize));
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

bool ZSaveG::SaveGame(SaveGameRec G) {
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
