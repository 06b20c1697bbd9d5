#include "game/flows/row_check.h"

#include <algorithm>

#include "game/features/brain_game1.h"
#include "game/features/energy.h"
#include "game/features/robot.h"
#include "game/features/warp.h"
#include "game/play/status_panel.h"
#include "game/sound/muzix.h"
#include "game/state/field_sums.h"
#include "game/state/game_state.h"
#include "game/state/random.h"
#include "game/state/string_ops.h"
#include "game/toolkit/bevels.h"
#include "game/well/well.h"
#include "game/well/well_drawing.h"
#include "platform/graph/graph.h"
#include "platform/machine/machine.h"

namespace game {

namespace {

namespace bgi = platform::bgi;

constexpr std::array<int16_t, 5> kRowPoints{33, 55, 77, 111, 122};
constexpr int kTextedRows = 2;  // up to this many removed rows show their points
constexpr int16_t kTwoRowExtra = 30;
constexpr int kBrainWeight = 5;

// The rewards of the bonus step, as the message box names them.
constexpr ClearReward kRBombReward{"<BONUS>", "+1 R.BOMB!", {{{&StatusPanel::UpdateRBomb, 1}}}};
constexpr ClearReward kBoosterReward{
    "<BONUS>", "+1 BOOSTER!", {{{&StatusPanel::UpdateBooster, 1}}}};
constexpr ClearReward kBankReward{"<BONUS>", "+1 BANK!", {{{&StatusPanel::UpdateBank, 1}}}};
// By the count of three-row clears mod 3.
constexpr std::array<const ClearReward*, 3> kThreeRowCycle{&kRBombReward, &kBoosterReward,
                                                           &kBankReward};
constexpr ClearReward kMatchBombReward{
    "+1 MATCH BOMB!",
    "+1 BANK!",
    {{{&StatusPanel::UpdateMBomb, 1}, {&StatusPanel::UpdateBank, 1}}}};
constexpr ClearReward kSuperBombReward{
    "+1 SUPER BOMB!",
    "+1 BANK!",
    {{{&StatusPanel::UpdateSBomb, 1}, {&StatusPanel::UpdateBank, 1}}}};
constexpr ClearReward kTwoBanksReward{"<BONUS>", "+2 BANK!", {{{&StatusPanel::UpdateBank, 2}}}};
constexpr int16_t kSuperBombsForMatch = 9;  // past this many, a four-row clear gives a match bomb

constexpr int32_t kTogWrap = 100;

// The message box of the rewards.

// DestroyY: three passes over the row, each from both walls to the middle.
struct DestroyPass {
  bool erase;
  BlkNumType picture;
  uint32_t cellMillis;
};
constexpr std::array<DestroyPass, 3> kDestroyPasses{{{false, 5, 4}, {false, 13, 5}, {true, 0, 5}}};
constexpr uint32_t kBetweenPassesMillis = 12;
constexpr uint16_t kDestroyEffect = 900;

// WipeY.
constexpr uint8_t kRowTextColour = 14;
constexpr int kTextTop = 2;
constexpr int kTextCentreOffset = 5;
constexpr char kBannerText[] = "\xAF ZORVANT! \xAE";
constexpr int kBannerBlinks = 7;
constexpr uint32_t kBannerOnMillis = 24, kBannerOffMillis = 14;
constexpr uint16_t kTextTicks = 3, kSilentTextTicks = 6;

// The match bomb's penalty: the failure sound, then the row back on the target.
constexpr uint8_t kFailureHigh = Muzix::F2, kFailureLow = Muzix::E2;
constexpr uint16_t kPenaltyPauseTicks = 5, kPenaltyEndTicks = 1;

constexpr std::array<uint8_t, 3> kCeg2Notes{Muzix::C5, Muzix::E5, Muzix::G5};
constexpr uint16_t kCeg2Ticks = 2;
constexpr int kCeg2Times = 2;

}  // namespace

int16_t RowPoints(int position) {
  const size_t index = static_cast<size_t>(std::clamp<int>(position, 1, kRowPoints.size()) - 1);
  return kRowPoints[index];
}

std::vector<int16_t> FullRows(const GameState& s) {
  std::vector<int16_t> rows;
  for (int16_t y = 0; y <= MaxIconY; ++y) {
    bool full = true;
    for (int x = 0; x <= s.GameIconX && full; ++x) full = s.Board(x, y) != Empty;
    if (full) rows.push_back(y);
  }
  return rows;
}

std::string_view Banner() {
  return kBannerText;
}

std::string RowText(int rows, int16_t points) {
  if (rows > kTextedRows) return std::string(BannerRequest);
  return ToStr(points) + " (ZX)";
}

int16_t ExtraPointsFor(int rows) {
  return rows == 2 ? kTwoRowExtra : 0;
}

bool BrainGameDue(int rows, int32_t tog) {
  return rows == 4 || (rows == 3 && tog % 2 == 0);
}

int32_t AdvanceTog(int32_t tog) {
  ++tog;
  return tog > kTogWrap ? 1 : tog;
}

const ClearReward& ThreeRowReward(int32_t tog, bool regularGame) {
  if (!regularGame) return kBankReward;
  return *kThreeRowCycle[static_cast<size_t>(tog % 3)];
}

const ClearReward& FourRowReward(bool regularGame, int draw, int16_t sBomb) {
  if (!regularGame) return kTwoBanksReward;
  return draw == 1 || sBomb > kSuperBombsForMatch ? kMatchBombReward : kSuperBombReward;
}

RowCheck::RowCheck(Obj3DGui& gui, platform::Machine& machine, platform::Graph& graph, Muzix& muzix,
                   GameState& state, RandomSource& random, WellDrawing& well, StatusPanel& panel,
                   RobotObj& robot, ArithmeticGame& arithmetic, EnergyConversion& energy,
                   Warps& warps)
    : gui_(gui),
      machine_(machine),
      graph_(graph),
      muzix_(muzix),
      s_(state),
      random_(random),
      well_(well),
      panel_(panel),
      robot_(robot),
      arithmetic_(arithmetic),
      energy_(energy),
      warps_(warps) {}

void RowCheck::CheckRow() {
  const std::vector<int16_t> rows = FullRows(s_);
  const int n = static_cast<int>(rows.size());
  if (n > 0) removeRows(rows);
  if (n == 3) CEG2();
  if (n >= 1) robot_.Hop(robot_.RX, robot_.RY, static_cast<uint8_t>(n));
  if (s_.ZGame.TLine <= 0) s_.NextLevel = true;
  if (s_.BombUsed) {
    settleMatchBombPenalty();
    return;
  }
  const int16_t extra = bonusStep(n);
  warps_.CheckWarps();
  gui_.FullPort();
  AddWrapping(s_.ZGame.TScore, extra);
  panel_.UpdateScore();
}

void RowCheck::removeRows(const std::vector<int16_t>& rows) {
  const BoardType before = s_.Board;
  const int n = static_cast<int>(rows.size());
  for (int k = 1; k <= n; ++k) {
    const int16_t y = rows[static_cast<size_t>(k - 1)];
    DestroyY(y);
    const int16_t points = s_.BombUsed ? 0 : RowPoints(k);
    WipeY(y, RowText(n, points));
    if (!s_.BombUsed) scoreRow(points);
    well_.ToGameWin();
  }
  // Top row first, so that the rows further down keep their numbers.
  for (int16_t y : rows) DeleteY(y);
  well_.UpDateScr(before, s_.Board);
}

void RowCheck::scoreRow(int16_t points) {
  AddWrapping(s_.ZGame.TScore, points);
  panel_.UpdateScore();
  panel_.LineStat.Sub(1);
  s_.ZGame.TLine = panel_.LineStat.Curr;
  panel_.LineStat.Update();
}

void RowCheck::settleMatchBombPenalty() {
  muzix_.Muz(kFailureHigh, 1, true);
  muzix_.Muz(kFailureLow, 1, false);
  muzix_.Timer(kPenaltyPauseTicks);
  gui_.FullPort();
  panel_.LineStat.MAdd(1);
  panel_.LineStat.Update();
  AddWrapping(s_.ZGame.TLine, 1);
  panel_.LineStat.Refresh();
  panel_.UpdateScore();
  muzix_.Timer(kPenaltyEndTicks);
  s_.BombUsed = false;
}

int16_t RowCheck::bonusStep(int rows) {
  int16_t extra = ExtraPointsFor(rows);
  if (BrainGameDue(rows, tog)) extra = playBrainGame();
  if (rows == 3) {
    tog = AdvanceTog(tog);
    grant(ThreeRowReward(tog, s_.ZorvRegGame));
    warps_.CountClear();
  } else if (rows == 4) {
    warps_.CountClear();
    const int draw = s_.ZorvRegGame ? random_.R(2) : 0;
    grant(FourRowReward(s_.ZorvRegGame, draw, s_.ZGame.SBomb));
  }
  return extra;
}

int16_t RowCheck::playBrainGame() {
  int16_t points = 0, energy = 0;
  arithmetic_.BrainGame1(points, energy, kBrainWeight);
  AddWrapping(s_.ZGame.TEnergy, energy);
  energy_.Ener2Weap();
  return points;
}

void RowCheck::grant(const ClearReward& reward) {
  panel_.Flash(StatusPanel::NoteX, StatusPanel::NoteY, StatusPanel::NoteWidth, reward.line1,
               reward.line2);
  for (const StockGrant& g : reward.grants) {
    if (g.update != nullptr) (panel_.*g.update)(g.n);
  }
}

void RowCheck::gridOff() {
  if (s_.GridOn) well_.Grid(s_.GameBkColor);
}

void RowCheck::gridOn() {
  if (s_.GridOn) well_.Grid(GridColor);
}

void RowCheck::DestroyY(int16_t y) {
  gridOff();
  well_.ToGameWin();
  const int m = s_.GameIconX / 2;
  for (size_t pass = 0; pass < kDestroyPasses.size(); ++pass) {
    const DestroyPass& p = kDestroyPasses[pass];
    for (int i = 0; i <= m; ++i) {
      for (const int x : {i, s_.GameIconX - i}) {
        if (p.erase) {
          EraseBlock(s_, well_, static_cast<int16_t>(x), y);
        } else {
          well_.DrawZBlock(static_cast<int16_t>(x), y, p.picture);
        }
        if (muzix_.SoundToggle == SOn) muzix_.Effect(kDestroyEffect);
        machine_.delay(p.cellMillis);
      }
    }
    machine_.noSound();
    if (pass + 1 < kDestroyPasses.size()) machine_.delay(kBetweenPassesMillis);
  }
  gridOn();
}

void RowCheck::showRowText(int16_t y, std::string_view text, uint8_t colour) {
  graph_.SetColor(colour);
  graph_.OutTextXY(s_.GameIconX * WellDrawing::IconSizeX / 2 + kTextCentreOffset,
                   y * WellDrawing::IconSizeY + kTextTop, text);
}

void RowCheck::WipeY(int16_t y, std::string_view text) {
  gridOff();
  well_.ToGameWin();
  for (int16_t x = 0; x <= s_.GameIconX; ++x) EraseBlock(s_, well_, x, y);
  graph_.SetTextJustify(bgi::CenterText, bgi::TopText);
  const bool banner = text == BannerRequest;
  const std::string_view shown = banner ? Banner() : text;
  if (banner) {
    for (int i = 0; i < kBannerBlinks; ++i) {
      showRowText(y, shown, kRowTextColour);
      machine_.delay(kBannerOnMillis);
      showRowText(y, shown, s_.GameBkColor);
      machine_.delay(kBannerOffMillis);
    }
    showRowText(y, shown, kRowTextColour);
    CEG2();
  } else {
    showRowText(y, shown, kRowTextColour);
    muzix_.EDC();
  }
  muzix_.Timer(muzix_.SoundToggle == SOn ? kTextTicks : kSilentTextTicks);
  showRowText(y, shown, s_.GameBkColor);
  graph_.SetTextJustify(bgi::LeftText, bgi::TopText);
  gridOn();
}

void RowCheck::DeleteY(int16_t y) {
  for (int16_t r = y; r >= 0; --r) {
    for (int x = 0; x <= s_.GameIconX; ++x) s_.Board(x, r) = s_.Board(x, r - 1);
  }
  for (int x = 0; x <= s_.GameIconX; ++x) s_.Board(x, 0) = Empty;
}

void RowCheck::CEG2() {
  for (int i = 0; i < kCeg2Times; ++i) {
    for (size_t note = 0; note < kCeg2Notes.size(); ++note) {
      muzix_.Muz(kCeg2Notes[note], kCeg2Ticks, note + 1 < kCeg2Notes.size());
    }
  }
}

}  // namespace game
