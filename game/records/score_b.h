#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "game/state/score_rec.h"

namespace platform {
class Dos;
struct DosDate;
class Machine;
}  // namespace platform

namespace game {

class Muzix;
class NamePage;
class Obj3DGui;
class RecordMessages;
class ScoreObj;

// Every entry named " ", with level 0, score 0 and the date 0/0/2000.
ScoreBType BlankScoreTable();
// The table SCORE.HSC holds, when it holds exactly one.
std::optional<ScoreBType> ReadScoreFile(std::span<const uint8_t> file);
// A short-game table read from its file over `table`: as far as the file
// reaches, one table's worth at most.
ScoreBType ReadShortGameFile(const ScoreBType& table, std::span<const uint8_t> file);
// Entry 13 of a table: the name, the low 16 bits of the level, the score and
// the date.
PlayerInfo NewEntry(std::string_view Name, int32_t Level, int32_t Score,
                    const platform::DosDate& date);
// A selection sort of all 13 entries, highest score first: each place takes
// the first entry after it with a strictly greater score, so a new result
// goes behind every entry with the same score.
void SelectSortScore(ScoreBType& T);

// The regular games' table, SCORE.HSC.
class ScoreB {
 public:
  static constexpr const char* FileName = "SCORE.HSC";

  ScoreB(RecordMessages& messages, platform::Dos& dos) : messages_(messages), dos_(dos) {}

  void InitScore();
  // The table from SCORE.HSC, or the blank table when there is none. A file
  // that cannot be read or is not one table is renamed aside (never over an
  // earlier one) and reported there and then, and the table starts blank;
  // while it cannot be moved away, nothing is saved over it.
  void LoadScore();
  // Writes the table whole or not at all; false (and remembered for
  // TakeSaveFailure) when it could not.
  bool SaveScore();
  // Entry 13 := the result with today's date; then the table is sorted.
  void InsertUser(std::string_view Name, int32_t Level, int32_t Score);
  // Whether the last SaveScore failed and was not told yet; asking tells it.
  bool TakeSaveFailure();
  // Tells the player that the scores were not saved.
  void ReportNotSaved();

  ScoreBType ScoreData = BlankScoreTable();

 private:
  void setAside();

  RecordMessages& messages_;
  platform::Dos& dos_;
  bool keepOffDisk_ = false;  // a damaged SCORE.HSC is still in the way
  bool saveFailed_ = false;
};

// How a short-game table is shown once an entry is made (the score list
// screen); the screens give it.
class ScoreObjDisplay {
 public:
  virtual ~ScoreObjDisplay() = default;
  virtual void Display(ScoreObj& table) = 0;
};

// One short game's table, SG.HS1 ... SG.HS7, with the dialog in which the
// player enters a name for it.
class ScoreObj {
 public:
  // Init: the table blank, its file named; nothing is read.
  ScoreObj(Obj3DGui& gui, platform::Machine& machine, Muzix& muzix, NamePage& page,
           platform::Dos& dos, ScoreObjDisplay& display, std::string_view fileName);

  void InitDat();
  // The table from its file: a missing file is the blank table; a file that
  // cannot be read leaves it as it was, and a short one fills it as far as it
  // reaches.
  void Load();
  // Writes the table whole or not at all; a table that cannot be written is
  // lost without a word.
  bool Save();
  // The name dialog: 1 when the entry was made and saved, -1 when the player
  // cancelled (nothing is written then).
  int16_t Insert(int32_t level, int32_t score);
  void Display() { display_.Display(*this); }

  ScoreBType SData;
  int32_t sScore = 0;
  int32_t sLevel = 0;
  std::string sName;
  std::string FName;

 private:
  Obj3DGui& gui_;
  platform::Machine& machine_;
  Muzix& muzix_;
  NamePage& page_;
  platform::Dos& dos_;
  ScoreObjDisplay& display_;
};

}  // namespace game
