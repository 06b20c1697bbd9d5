#include "game/play/status_panel.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>

#include "game/sound/muzix.h"
#include "game/state/field_sums.h"
#include "game/state/game_state.h"
#include "game/state/string_ops.h"
#include "game/toolkit/bevels.h"
#include "game/toolkit/framed_box.h"
#include "game/toolkit/keyboard_input.h"
#include "game/toolkit/letter_tiles.h"
#include "game/toolkit/read_font.h"
#include "platform/graph/graph.h"
#include "platform/machine/machine.h"

namespace game {

namespace {

namespace bgi = platform::bgi;

// The Status window and the rows bar.
constexpr uint16_t kStatusX1 = 364, kStatusY1 = 200, kStatusX2 = 633, kStatusY2 = 344;
constexpr uint8_t kStatusBorder = 7;
constexpr const char* kStatusCaption = "PUSH \"F1\" FOR HELP";
constexpr int16_t kBarX = 395, kBarY = 272, kBarCellWidth = 7, kBarHeight = 7, kBarCells = 30;
constexpr uint8_t kBarFilledColour = 1;

constexpr int kTextColour = 15;
constexpr int kNumberColour = 14;
constexpr int kNumberHeight = 9;
constexpr uint8_t kOpeningSpeed = 5;
constexpr Coordinate kLevelLine{375, 250};
constexpr Coordinate kScoreLabel{375, 210};
constexpr Coordinate kScoreLine{375, 225};
constexpr int kScoreRight = 617;
constexpr int kScoreHeight = 18;
constexpr int kUnitDrop = 5;  // the unit sits this far below the digits' top
constexpr const char* kScoreUnit = "(ZX)";

// The counters: where each number goes, its cap and what a gain at the cap
// and a use are worth.
struct CounterRule {
  int16_t SaveGameRec::*value;
  Coordinate StatusPanel::*position;
  int width;         // of the number's cleared place, less one (see placeWidth)
  int16_t capLimit;  // the cap test compares the value with this...
  bool capAtLimit;   // ...reaching it (>=) or passing it (>)
  bool gainCounted;  // ...with the gain added first
  int16_t capBonus;  // points for a gain at the cap; 0 drops it
  int16_t usePenalty;
  bool withFont;
};
constexpr std::array<CounterRule, 5> kCounters{{
    {&SaveGameRec::Bank, &StatusPanel::baxy, 20, StatusPanel::MaxBank, false, true, 0, 20, false},
    {&SaveGameRec::Booster, &StatusPanel::boxy, 20, 10, true, false, 5, 4, false},
    {&SaveGameRec::RBomb, &StatusPanel::rbxy, 10, MaxRB, true, false, 20, 55, false},
    {&SaveGameRec::MBomb, &StatusPanel::mbxy, 10, 10, true, false, 40, 177, false},
    {&SaveGameRec::SBomb, &StatusPanel::sbxy, 10, 10, false, false, 0, 199, true},
}};

// Boosters reach 11 and M-bombs and S-bombs 10 and 11 within their caps, and a
// saved game may hold any count, so every number's place is at least as wide
// as two digits and, for a number written with Font, their shadow: a narrower
// place would leave part of the old number standing.
constexpr const char* kWidestCount = "00";
int placeWidth(const CounterRule& rule, platform::Graph& graph, uint8_t shadowWidth) {
  const int shadow = rule.withFont ? shadowWidth : 0;
  return std::max(rule.width, graph.TextWidth(kWidestCount) - 1 + shadow);
}

bool atCap(const CounterRule& rule, int16_t value, int16_t gain) {
  const int tested = value + (rule.gainCounted ? gain : 0);
  return rule.capAtLimit ? tested >= rule.capLimit : tested > rule.capLimit;
}

// The labels of the counters, line by line below the rows bar; each piece is
// written with Font and may mark where a number goes.
struct LabelPiece {
  int colour;
  const char* text;
  Coordinate StatusPanel::*marks;
};
struct LabelLine {
  int drop;  // from the line below the previous one
  std::initializer_list<LabelPiece> pieces;
};
constexpr int kLabelX = 395;
const LabelLine kLabelLines[] = {
    {17,
     {{kNumberColour, "\x02 ", nullptr},
      {kTextColour, "Bank   :", &StatusPanel::baxy},
      {kTextColour, "    1\x1d R.Bomb:", &StatusPanel::rbxy}}},
    {3,
     {{kTextColour, "\x1e Boostr.:", &StatusPanel::boxy},
      {kTextColour, "    2\xec M.Bomb:", &StatusPanel::mbxy}}},
    {3, {{kTextColour, "              3\xec S.Bomb:", &StatusPanel::sbxy}}},
};
constexpr Coordinate kRowsLabel{395, 262};

// The message box.
constexpr int kBoxHalfHeight = 35;
constexpr uint8_t kBoxBackground = 2, kBoxBorder = 7;
constexpr int8_t kBoxFrameColour = 14;
constexpr int kBoxTextIndent = 7;  // left of the box's middle
constexpr int kBoxLine1 = 16, kBoxLine2 = 36;
constexpr uint8_t kBoxNotes[] = {19, 22};
constexpr int16_t kFlashTicks = 12;

// The aiming bar.
constexpr int kCellPitch = 13;
constexpr int kHighlightColour = 7;
constexpr int8_t kHighlightFrame = 15;
constexpr uint16_t kSweepFrom = 7500, kSweepTo = 100;
constexpr uint16_t kSweepSecond = 1000, kSweepThird = 3500;  // above the sweep's tone

// The key legend.
constexpr int kBlinks = 4;
constexpr uint16_t kBlinkHertz = 500;
constexpr uint16_t kBlinkTicks = 2;
constexpr int kLegendLine1 = 10, kLegendLine2 = 20, kLegendIndent = 10;

}  // namespace

std::string LevelTitle(int32_t choice, int32_t level, std::string_view prefix) {
  if (choice == MaxLevel) return "Final Level?";
  if (choice == MaxW2Level) return "Final Level";
  if (choice > MaxLevel && choice < MaxW2Level) return "World 2 Level " + ToStr(level - MaxLevel);
  return std::string(prefix) + ToStr(level);
}

StatusPanel::StatusPanel(Obj3DGui& gui, platform::Machine& machine, platform::Graph& graph,
                         Muzix& muzix, KeyboardInput& keys, ReadFont& font, GameState& state,
                         TypeText crazyText)
    : Status(gui),
      LineStat(gui, machine, graph, muzix),
      gui_(gui),
      machine_(machine),
      graph_(graph),
      muzix_(muzix),
      keys_(keys),
      font_(font),
      s_(state),
      crazyText_(std::move(crazyText)) {
  Status.Init(kStatusX1, kStatusY1, kStatusX2, kStatusY2, ScoreBkColor, kStatusBorder);
  Status.SetHeader(kStatusCaption);
  LineStat.Init(kBarX, kBarY, kBarCellWidth, kBarHeight, kBarCells);
  LineStat.FC = kBarFilledColour;
}

void StatusPanel::textSize(int size) {
  const platform::TextSettingsType text = graph_.GetTextSettings();
  graph_.SetTextStyle(text.font, text.direction, size);
}

// --- The whole panel

void StatusPanel::DrawWholePanel() {
  Status.Opened = true;
  Status.DrawOpen(kOpeningSpeed);
  Status.Draw();
  gui_.FullPort();
  graph_.SetColor(kTextColour);
  textSize(0);
  graph_.MoveTo(kLevelLine.x, kLevelLine.y);
  writeLevelLine();
  textSize(0);
  graph_.SetColor(kTextColour);
  graph_.MoveTo(kScoreLabel.x, kScoreLabel.y);
  font_.Font("SCORE:");
  graph_.SetColor(kNumberColour);
  textSize(2);
  graph_.MoveTo(kScoreLine.x, kScoreLine.y);
  SCOREP = {static_cast<int16_t>(graph_.GetX()), static_cast<int16_t>(graph_.GetY())};
  UpdateScore();
  SetupScoreBoard();
}

void StatusPanel::writeLevelLine() {
  // The level logic compares the low word of the level only.
  const uint16_t choice = static_cast<uint16_t>(s_.ZGame.GLevel);
  const std::string title = LevelTitle(choice, s_.ZGame.GLevel, "Level ");
  if (choice == MaxLevel) {
    crazyText_(title);
  } else {
    graph_.OutText(title);
  }
}

void StatusPanel::SetupScoreBoard() {
  LineStat.Refresh();
  textSize(0);
  graph_.SetColor(kTextColour);
  graph_.MoveTo(kRowsLabel.x, kRowsLabel.y);
  font_.Font("Rows to destroy: ");
  LineStat.Pos = {static_cast<int16_t>(graph_.GetX()), static_cast<int16_t>(graph_.GetY())};
  graph_.SetColor(kNumberColour);
  graph_.OutText(ToStr(s_.ZGame.TLine));
  graph_.SetColor(kTextColour);
  LineStat.Curr = s_.ZGame.TLine;
  LineStat.Refresh();
  for (const LabelLine& line : kLabelLines) {
    font_.OutTextLn("");
    graph_.MoveTo(kLabelX, graph_.GetY() + line.drop);
    for (const LabelPiece& piece : line.pieces) {
      graph_.SetColor(piece.colour);
      font_.Font(piece.text);
      if (piece.marks != nullptr) {
        this->*piece.marks = {static_cast<int16_t>(graph_.GetX()),
                              static_cast<int16_t>(graph_.GetY())};
      }
    }
  }
  UpdateRBomb(0);
  UpdateMBomb(0);
  UpdateSBomb(0);
  UpdateBank(0);
  UpdateBooster(0);
}

// --- Score and counters

void StatusPanel::UpdateScore() {
  gui_.FullPort();
  textSize(2);
  graph_.SetColor(kNumberColour);
  gui_.ClearArea(SCOREP.x - 1, SCOREP.y - 1, kScoreRight, SCOREP.y + kScoreHeight, ScoreBkColor);
  graph_.MoveTo(SCOREP.x, SCOREP.y);
  graph_.OutText(ToStr(s_.ZGame.TScore));
  textSize(1);
  graph_.OutTextXY(graph_.GetX(), graph_.GetY() + kUnitDrop, kScoreUnit);
}

void StatusPanel::UpdateScore2(int16_t n) {
  AddWrapping(s_.ZGame.TScore, n);
  UpdateScore();
}

void StatusPanel::UpdatePenalty(int16_t p) {
  const int64_t score = int64_t{s_.ZGame.TScore} - p;
  s_.ZGame.TScore = score < 0 ? 0 : static_cast<int32_t>(score);
  UpdateScore();
}

void StatusPanel::UpdateBank(int16_t n) {
  update(Counter::Bank, n);
}
void StatusPanel::UpdateBooster(int16_t n) {
  update(Counter::Booster, n);
}
void StatusPanel::UpdateRBomb(int16_t n) {
  update(Counter::RBomb, n);
}
void StatusPanel::UpdateMBomb(int16_t n) {
  update(Counter::MBomb, n);
}
void StatusPanel::UpdateSBomb(int16_t n) {
  update(Counter::SBomb, n);
}

void StatusPanel::update(Counter counter, int16_t n) {
  const CounterRule& rule = kCounters[static_cast<size_t>(counter)];
  int16_t& value = s_.ZGame.*rule.value;
  if (n > 0 && atCap(rule, value, n)) {
    if (rule.capBonus != 0) UpdateScore2(rule.capBonus);
    return;
  }
  gui_.FullPort();
  AddWrapping(value, n);
  writeCounter(counter);
  if (n < 0) UpdatePenalty(rule.usePenalty);
  gui_.FullPort();
}

void StatusPanel::writeCounter(Counter counter) {
  const CounterRule& rule = kCounters[static_cast<size_t>(counter)];
  const Coordinate at = this->*rule.position;
  const std::string number = ToStr(s_.ZGame.*rule.value);
  textSize(1);
  graph_.SetColor(kNumberColour);
  gui_.ClearIn(at.x, at.y, at.x + placeWidth(rule, graph_, font_.ShadowWidth), at.y + kNumberHeight,
               ScoreBkColor);
  graph_.MoveTo(at.x, at.y);
  if (rule.withFont) {
    font_.Font(number);
  } else {
    graph_.OutText(number);
  }
}

// --- Message box

void StatusPanel::Flash(int16_t x, int16_t y, int16_t w, std::string_view s1, std::string_view s2) {
  flashBox(x, y, w, s1, s2, kFlashTicks);
}

void StatusPanel::FlashD(int16_t x, int16_t y, int16_t w, std::string_view s1, std::string_view s2,
                         int16_t ticks) {
  flashBox(x, y, w, s1, s2, ticks);
}

void StatusPanel::flashBox(int16_t x, int16_t y, int16_t w, std::string_view s1,
                           std::string_view s2, int16_t ticks) {
  const int h = w / 2;
  Obj3DWindow box(gui_);
  box.Init(static_cast<uint16_t>(x - h), static_cast<uint16_t>(y - kBoxHalfHeight),
           static_cast<uint16_t>(x + h), static_cast<uint16_t>(y + kBoxHalfHeight), kBoxBackground,
           kBoxBorder);
  OpenFramedBox(gui_, box, NoteFrameInset, kBoxFrameColour);
  box.GoViewPort();
  graph_.SetTextJustify(bgi::CenterText, bgi::TopText);
  graph_.MoveTo(0, 0);
  graph_.SetColor(kTextColour);
  TextXY(graph_, static_cast<int16_t>(h - kBoxTextIndent), kBoxLine1, s1);
  TextXY(graph_, static_cast<int16_t>(h - kBoxTextIndent), kBoxLine2, s2);
  for (uint8_t note : kBoxNotes) muzix_.Muz(note, 1, false);
  keys_.Pause(ticks);
  keys_.ClrKey();
  muzix_.HClick();
  box.Close();
}

// --- Aiming bar and key legend

void StatusPanel::drawRowHighlight(uint8_t row) {
  const int top = kCellPitch * row;
  const int right = kCellPitch * (s_.GameIconX + 1);
  graph_.SetColor(kHighlightColour);
  for (int y = top + 2; y <= top + 11; ++y) graph_.Line(2, y, right - 2, y);
  gui_.Frame3D(1, top + 1, right - 1, top + 12, kHighlightFrame);
}

bool StatusPanel::sweepUntilKey() {
  uint16_t f = kSweepFrom;
  while (!keys_.KeyPressed() && f != kSweepTo) {
    machine_.sound(f);
    machine_.sound(f + kSweepSecond);
    --f;
    machine_.delay(1);
    machine_.sound(f + kSweepThird);
  }
  return f == kSweepTo;
}

void StatusPanel::FlashBar(uint8_t row) {
  graph_.SetWriteMode(bgi::XORPut);
  do {
    drawRowHighlight(row);
    if (muzix_.SoundToggle == SOn) {
      ShootBomb = sweepUntilKey();
    } else {
      while (!keys_.KeyPressed()) {
      }
      ShootBomb = false;
    }
    drawRowHighlight(row);
  } while (!keys_.KeyPressed() && !ShootBomb);
  machine_.noSound();
  graph_.SetLineStyle(bgi::SolidLn, 0, bgi::NormWidth);
  graph_.SetWriteMode(bgi::CopyPut);
  graph_.SetTextStyle(bgi::DefaultFont, bgi::HorizDir, 0);
}

void StatusPanel::DrawArrow(bool on, int16_t x, int16_t y) {
  const auto arrows = [&] {
    graph_.OutTextXY(x, y + kLegendLine1, "\x18");
    graph_.OutTextXY(x, y + kLegendLine2, "\x19");
  };
  gui_.GetScrSet();
  textSize(1);
  graph_.SetColor(kTextColour);
  if (on) {
    for (int i = 1; i <= kBlinks; ++i) {
      graph_.SetColor(i % 2 == 1 ? kTextColour : 0);
      arrows();
      if (muzix_.SoundToggle == SOn) machine_.sound(kBlinkHertz);
      muzix_.Timer(kBlinkTicks);
      machine_.noSound();
      muzix_.Timer(kBlinkTicks);
    }
  }
  graph_.SetColor(on ? kTextColour : 0);
  arrows();
  graph_.OutTextXY(x + kLegendIndent, y + kLegendLine1, "Move");
  graph_.OutTextXY(x + kLegendIndent, y + kLegendLine2, "Bomb");
  gui_.RestoreScrSet();
}

}  // namespace game
