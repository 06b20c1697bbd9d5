#include "game/records/score_b.h"

#include <utility>

#include "game/records/name_page.h"
#include "game/records/record_messages.h"
#include "game/sound/muzix.h"
#include "game/state/record_codec.h"
#include "game/toolkit/bevels.h"
#include "game/toolkit/windows.h"
#include "platform/dos/dos.h"
#include "platform/machine/machine.h"

namespace game {

namespace {

constexpr uint16_t kBlankYear = 2000;
constexpr const char* kAsideSuffix = ".damaged";
constexpr uint8_t kYellow = 14;
constexpr uint8_t kWhite = 15;

constexpr std::string_view kNameLines[] = {" ", " Enter your name for the short",
                                           " game high score list.", " ", " "};
constexpr std::string_view kNamePrompt = " Enter player's name : ";
constexpr uint16_t kRefusalHertz = 3000;
constexpr uint32_t kRefusalMillis = 500;

constexpr MessageLine kNotSaved[] = {
    {kYellow, " "},
    {kYellow, "  High scores NOT SAVED!"},
    {kYellow, "  SCORE.HSC cannot be written."},
    {kYellow, ""},
    {kWhite, "  Check the game's folder."},
};
constexpr MessageLine kStuck[] = {
    {kYellow, " "},
    {kYellow, "  High scores are damaged!"},
    {kYellow, "  SCORE.HSC cannot be moved"},
    {kYellow, "  aside: no scores are saved"},
    {kWhite, "  over it."},
};

}  // namespace

ScoreBType BlankScoreTable() {
  ScoreBType table;
  table.fill({" ", 0, 0, {kBlankYear, 0, 0}});
  return table;
}

std::optional<ScoreBType> ReadScoreFile(std::span<const uint8_t> file) {
  return decodeRecord<ScoreBType>(file);
}

ScoreBType ReadShortGameFile(const ScoreBType& table, std::span<const uint8_t> file) {
  return decodeRecordOver(table, file).value_or(table);
}

PlayerInfo NewEntry(std::string_view Name, int32_t Level, int32_t Score,
                    const platform::DosDate& date) {
  return {
      std::string(Name), static_cast<uint16_t>(Level), Score, {date.year, date.month, date.day}};
}

void SelectSortScore(ScoreBType& T) {
  for (size_t i = 0; i + 1 < T.size(); ++i) {
    size_t best = i;
    for (size_t j = i + 1; j < T.size(); ++j) {
      if (T[j].Score > T[best].Score) best = j;
    }
    std::swap(T[best], T[i]);
  }
}

// --- ScoreB

void ScoreB::InitScore() {
  ScoreData = BlankScoreTable();
}

void ScoreB::LoadScore() {
  keepOffDisk_ = false;
  if (!dos_.fileExists(FileName)) return InitScore();
  const auto bytes = dos_.readFile(FileName);
  const auto table = bytes ? ReadScoreFile(*bytes) : std::nullopt;
  if (table) {
    ScoreData = *table;
    return;
  }
  InitScore();
  setAside();
}

void ScoreB::setAside() {
  const auto aside = dos_.renameAside(FileName, kAsideSuffix);
  if (!aside) {
    keepOffDisk_ = true;
    messages_.InfoMessage(kStuck);
    return;
  }
  const std::string kept = "  " + *aside;
  const MessageLine lines[] = {
      {kYellow, " "},
      {kYellow, "  High scores were damaged!"},
      {kYellow, "  The file is kept aside as"},
      {kYellow, kept},
      {kWhite, "  A new table is started."},
  };
  messages_.InfoMessage(lines);
}

bool ScoreB::SaveScore() {
  saveFailed_ = keepOffDisk_ || !dos_.writeFile(FileName, encodeRecord(ScoreData));
  return !saveFailed_;
}

void ScoreB::InsertUser(std::string_view Name, int32_t Level, int32_t Score) {
  ScoreData[MaxPlayer] = NewEntry(Name, Level, Score, dos_.today());
  SelectSortScore(ScoreData);
}

bool ScoreB::TakeSaveFailure() {
  return std::exchange(saveFailed_, false);
}

void ScoreB::ReportNotSaved() {
  messages_.InfoMessage(kNotSaved);
}

// --- ScoreObj

ScoreObj::ScoreObj(Obj3DGui& gui, platform::Machine& machine, Muzix& muzix, NamePage& page,
                   platform::Dos& dos, ScoreObjDisplay& display, std::string_view fileName)
    : FName(fileName),
      gui_(gui),
      machine_(machine),
      muzix_(muzix),
      page_(page),
      dos_(dos),
      display_(display) {
  InitDat();
}

void ScoreObj::InitDat() {
  SData = BlankScoreTable();
}

void ScoreObj::Load() {
  if (!dos_.fileExists(FName)) return InitDat();
  if (const auto bytes = dos_.readFile(FName)) SData = ReadShortGameFile(SData, *bytes);
}

bool ScoreObj::Save() {
  return dos_.writeFile(FName, encodeRecord(SData));
}

int16_t ScoreObj::Insert(int32_t level, int32_t score) {
  Obj3DWindow box(gui_);
  InitInfoA(box);
  box.Select();
  box.ClearAll();
  std::string name;
  Load();
  const auto refusalTone = [this] {
    // Silent with the sound off, but as long.
    const bool audible = muzix_.SoundToggle == SOn;
    if (audible) machine_.sound(kRefusalHertz);
    machine_.delay(kRefusalMillis);
    if (audible) machine_.noSound();
  };
  for (;;) {
    const KeyType end = page_.ReadNameOnPage(box, kNameLines, kNamePrompt, name);
    if (end == KeyType::ESC || name.empty()) {
      box.Close();
      return -1;
    }
    if (IsValidName(name)) break;
    page_.ShowInvalidName(box, refusalTone);
  }
  box.Close();
  SData[MaxPlayer] = NewEntry(name, level, score, dos_.today());
  SelectSortScore(SData);
  sName = name;
  sScore = score;
  sLevel = level;
  Save();
  return 1;
}

}  // namespace game
