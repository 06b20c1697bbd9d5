#include "game/screens/score_list.h"

#include "game/sound/muzix.h"
#include "game/state/game_state.h"
#include "game/state/string_ops.h"
#include "game/toolkit/bevels.h"
#include "game/toolkit/hamster.h"
#include "game/toolkit/keyboard_input.h"
#include "game/toolkit/read_font.h"
#include "game/toolkit/windows.h"
#include "platform/graph/graph.h"

namespace game {

namespace {

// The grid's rules in the box-drawing characters of the PC character set.
constexpr std::string_view kTop =
    "\xD5\xCD\xCD\xCD\xCD\xCD\xCD\xD1\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xD1\xCD\xCD\xCD\xCD"
    "\xCD\xCD\xCD\xCD\xCD\xCD\xD1\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xD1\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCD\xCD\xCD\xCD\xCD\xCD\xB8";
constexpr std::string_view kHeading =
    "\xB3 Rank \xB3 Name     \xB3  Score   \xB3  Level  \xB3  Date      \xB3";
constexpr std::string_view kSeparator =
    "\xC6\xCD\xCD\xCD\xCD\xCD\xCD\xD8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xD8\xCD\xCD\xCD\xCD"
    "\xCD\xCD\xCD\xCD\xCD\xCD\xD8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xD8\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCD\xCD\xCD\xCD\xCD\xCD\xB5";
constexpr std::string_view kBottom =
    "\xD4\xCD\xCD\xCD\xCD\xCD\xCD\xCF\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCF\xCD\xCD\xCD\xCD"
    "\xCD\xCD\xCD\xCD\xCD\xCD\xCF\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCF\xCD\xCD\xCD\xCD\xCD\xCD"
    "\xCD\xCD\xCD\xCD\xCD\xCD\xBE";
constexpr std::string_view kRule = "\xB3";
constexpr std::string_view kRightArrow = "\x1A";
constexpr std::string_view kMiddleDot = "\xFA";

constexpr int kWhite = 15;
constexpr int kYellow = 14;
constexpr int kLineStepUp = 2;
constexpr uint16_t kLastLevelOfWorld2 = 23;
constexpr std::string_view kLastLevelCell = "W2.11 M";

constexpr const char* kMainCaption = "Main Game Zorvant Scores";
constexpr const char* kShortCaption = "Score Board : Short Games";
constexpr uint16_t kShortX1 = 65, kShortY1 = 30, kShortX2 = 502, kShortY2 = 210;
constexpr uint8_t kShortBackGround = 0, kShortBorder = 7;
constexpr uint16_t kHissBand = 20000;

std::string Cell(std::string_view text) {
  return std::string(text) + " " + std::string(kRule) + " ";
}

}  // namespace

std::string FS(std::string_view S, int W) {
  const int missing = W - static_cast<int>(S.size());
  const std::string spaces(missing > 0 ? static_cast<size_t>(missing) : 0, ' ');
  return W > 7 ? std::string(S) + spaces : spaces + std::string(S);
}

ScoreLists::ScoreLists(Obj3DGui& gui, platform::Graph& graph, Muzix& muzix, KeyboardInput& keys,
                       HamsObj& hams, ReadFont& font, const GameState& state, ScoreB& scores,
                       const std::string& UserName, Obj3DWindowHead& InfoWin)
    : gui_(gui),
      graph_(graph),
      muzix_(muzix),
      keys_(keys),
      hams_(hams),
      font_(font),
      state_(state),
      scores_(scores),
      userName_(UserName),
      infoWin_(InfoWin) {}

void ScoreLists::lineStep() {
  font_.OutTextLn("");
  graph_.MoveTo(graph_.GetX(), graph_.GetY() - kLineStepUp);
}

void ScoreLists::drawLevel(uint16_t level, LevelCell levels) {
  if (levels == LevelCell::Worlds && level == kLastLevelOfWorld2) {
    graph_.SetColor(kYellow);
    font_.Font(FS(kLastLevelCell, 7));
    graph_.SetColor(kWhite);
    font_.Font(" " + std::string(kRule) + " ");
    return;
  }
  const bool secondWorld = levels == LevelCell::Worlds && level > MaxLevel;
  const std::string text = secondWorld ? "W2." + ToStr(level - MaxLevel) : ToStr(level);
  font_.Font(Cell(FS(text, 7)));
}

void ScoreLists::drawRow(int place, const PlayerInfo& entry, LevelCell levels) {
  font_.Font(std::string(kRule) + " " + Cell(FS(ToStr(place), 4)));
  font_.Font(Cell(FS(entry.Name, 8)));
  font_.Font(Cell(FS(ToStr(entry.Score), 8)));
  drawLevel(entry.Level, levels);
  const DateRec& date = entry.RecTime;
  font_.Font(FS(ToStr(date.Month), 2) + "/" + FS(ToStr(date.Day), 2) + "/" +
             FS(ToStr(date.Year), 2) + " " + std::string(kRule));
}

void ScoreLists::drawGrid(const ScoreBType& table, LevelCell levels) {
  for (std::string_view rule : {kTop, kHeading, kSeparator}) {
    font_.Font(rule);
    lineStep();
  }
  for (int place = 1; place <= MaxPlayer; ++place) {
    drawRow(place, table[static_cast<size_t>(place - 1)], levels);
    lineStep();
  }
  font_.Font(kBottom);
}

void ScoreLists::startSummary() {
  graph_.SetColor(kYellow);
  font_.OutTextLn("");
  graph_.SetTextStyle(platform::bgi::DefaultFont, platform::bgi::HorizDir, 0);
}

void ScoreLists::waitThenClose(ObjWindow& window, bool hiss) {
  window.Select();
  hams_.Show();
  if (keys_.KeyPressed()) keys_.ReadKey();
  while (!keys_.KeyPressed() && !hams_.AnyKey()) {
    if (hiss && muzix_.SoundToggle == SOn) muzix_.Effect(kHissBand);
  }
  keys_.ClrKey();
  hams_.Hide();
  window.Close();
  hams_.Show();
}

void ScoreLists::ToScoreList() {
  hams_.Hide();
  infoWin_.SetHeader(kMainCaption);
  infoWin_.Select();
  graph_.SetColor(kWhite);
  scores_.InitScore();
  scores_.LoadScore();
  font_.Shadow = false;
  drawGrid(scores_.ScoreData, LevelCell::Worlds);
  if (state_.Escaped) {
    const int32_t level = state_.ZGame.GLevel;
    startSummary();
    font_.Font(" " + Capital(userName_) + " " + std::string(kRightArrow));
    font_.Font(" Score: " + ToStr(state_.ZGame.TScore) + " ");
    font_.Font(level > MaxLevel ? "Level: Wld.2 " + ToStr(level - MaxLevel)
                                : "Level: " + ToStr(level));
    font_.GlbEffect = EffectType::None;
  }
  waitThenClose(infoWin_, false);
  if (scores_.TakeSaveFailure()) scores_.ReportNotSaved();
}

void ScoreLists::Display(ScoreObj& table) {
  hams_.Hide();
  Obj3DWindowHead window(gui_);
  window.Init(kShortX1, kShortY1, kShortX2, kShortY2, kShortBackGround, kShortBorder);
  window.SetHeader(kShortCaption);
  window.Select();
  graph_.SetColor(kWhite);
  table.Load();
  font_.Shadow = false;
  drawGrid(table.SData, LevelCell::Number);
  startSummary();
  font_.Font(" " + Capitalize(table.sName) + " " + std::string(kRightArrow));
  font_.Font(" Score: " + ToStr(table.sScore) + " ");
  font_.Font(" " + std::string(kMiddleDot) + "  Short Game ");
  font_.Font("Level: " + ToStr(table.sLevel));
  waitThenClose(window, true);
}

}  // namespace game
