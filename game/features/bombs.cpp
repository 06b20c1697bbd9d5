#include "game/features/bombs.h"

#include "game/features/robot.h"
#include "game/play/status_panel.h"
#include "game/sound/muzix.h"
#include "game/sound/weapon.h"
#include "game/sound/zdelay.h"
#include "game/state/game_state.h"
#include "game/state/random.h"
#include "game/toolkit/bevels.h"
#include "game/toolkit/framed_box.h"
#include "game/toolkit/keyboard_input.h"
#include "game/toolkit/windows.h"
#include "game/well/shapes.h"
#include "game/well/well.h"
#include "game/well/well_drawing.h"
#include "platform/graph/graph.h"
#include "platform/machine/machine.h"

namespace game {

namespace {

namespace bgi = platform::bgi;

// The refusal of an empty stock and the failure sound of the super bomb.
constexpr uint16_t kRefusalTicks = 2;
constexpr uint8_t kFailureHigh = Muzix::F2, kFailureLow = Muzix::E2;
constexpr uint16_t kFailureTicks = 5;

// The regular bomb and its aiming dialog.
constexpr int16_t kAimLeft = 145, kAimUp = 20;  // the dialog's corner from the robot's
constexpr int kAimWidth = 90, kAimHeight = 70;
constexpr uint8_t kAimBorder = 7;
constexpr int8_t kAimFrameColour = 14;
constexpr int16_t kLegendX = 18, kLegendY = 12;
constexpr const char* kBoomText = "BOOM!";

// The robot's charge.
constexpr int kChargeGrowth = 3;
constexpr int kChargeLeft = 2, kChargeRight = 31, kChargeBottom = 41;
constexpr uint16_t kChargeToneFrom = 3000;
constexpr uint32_t kUnchargeMillis = 5;
struct ChargeRule {
  int rectangles;
  uint32_t stepMillis;
  uint16_t toneEnd;
};
constexpr ChargeRule kSuperCharge{29, 9, 8000};
constexpr ChargeRule kMatchCharge{23, 10, 6000};

// Talks of the robot.
constexpr uint8_t kSuperTalkBefore = 5, kSuperTalkAfter = 2;
constexpr uint8_t kMatchTalkBefore = 3, kMatchTalkAfter = 2;

// The match bomb's parts.
constexpr int kBlinks = 12;
constexpr uint32_t kBlinkMillis = 30;
constexpr uint16_t kBlinkPause = 8;
constexpr BlkNumType kMarkedBlock = 13;  // or 14, chosen at random, when marked for removal
constexpr uint16_t kChirpFrom = 1970, kChirpTo = 2070;
constexpr uint16_t kMarkHigh = 5000, kMarkLow = 2500;
constexpr uint32_t kMarkHighMillis = 30, kMarkLowMillis = 15, kMarkGapMillis = 15;
constexpr uint32_t kEraseMillis = 15;
constexpr uint16_t kFallPause = 2;
constexpr uint16_t kLandingHertz = 4000, kLandingTicks = 1;

// ZapScr.
constexpr BlkNumType kZapFillBlock = 5;
constexpr uint32_t kZapGapMillis = 10;
constexpr int kZapHisses = 20;

// The super bomb adds rows back to the level's target.
constexpr int16_t kSuperRows = 2;

}  // namespace

Bombs::Bombs(Obj3DGui& gui, platform::Machine& machine, platform::Graph& graph, Muzix& muzix,
             Weapon& weapon, KeyboardInput& keys, GameState& state, RandomSource& random,
             StatusPanel& panel, RobotObj& robot, WellDrawing& well, RowRemoval& rows)
    : gui_(gui),
      machine_(machine),
      graph_(graph),
      muzix_(muzix),
      weapon_(weapon),
      keys_(keys),
      s_(state),
      random_(random),
      panel_(panel),
      robot_(robot),
      well_(well),
      rows_(rows) {}

bool Bombs::soundOn() const {
  return muzix_.SoundToggle == SOn;
}

void Bombs::refuse() {
  muzix_.Muz(Muzix::C3, kRefusalTicks, true);
  muzix_.Muz(Muzix::C5, kRefusalTicks, false);
}

void Bombs::failureSound() {
  muzix_.Muz(kFailureHigh, 1, true);
  muzix_.Muz(kFailureLow, 1, false);
  muzix_.Timer(kFailureTicks);
}

void Bombs::click(uint16_t hertz, uint16_t ticks) {
  if (soundOn()) machine_.sound(hertz);
  muzix_.Timer(ticks);
  machine_.noSound();
}

void Bombs::takePieceOff() {
  EraseZShape(s_, well_, s_.ZX, s_.ZY, s_.ZShape, static_cast<PhaseType>(s_.Phase));
}

void Bombs::putPieceBack() {
  ZorvantShape(s_, well_, s_.ZX, s_.ZY, s_.ZShape, static_cast<PhaseType>(s_.Phase),
               s_.CurrBlkData);
}

void Bombs::gridOff() {
  if (s_.GridOn) well_.Grid(s_.GameBkColor);
}

void Bombs::gridOn() {
  if (s_.GridOn) well_.Grid(GridColor);
}

void Bombs::payDirectCosts(BombKind kind) {
  s_.ZGame.TScore = AfterDirectCosts(kind, s_.ZGame.TScore, s_.GameIconX);
}

// --- The robot's charge

void Bombs::chargeFrame(int i) {
  const int d = kChargeGrowth * i;
  graph_.Rectangle(robot_.RX - kChargeLeft - d, robot_.RY - kChargeLeft - d,
                   robot_.RX + kChargeRight + d, robot_.RY + kChargeBottom + d);
}

void Bombs::chargeTone(uint16_t toneEnd) {
  robot_.ChargeTone(kChargeToneFrom, toneEnd, false);
}

// The frames go round the robot on the screen, whatever viewport the bomb
// was fired from.
void Bombs::charge(int rectangles, uint32_t stepMillis, uint16_t toneEnd) {
  gui_.FullPort();
  graph_.SetWriteMode(bgi::XORPut);
  for (int i = 1; i <= rectangles; ++i) {
    if (soundOn()) muzix_.Effect(static_cast<uint16_t>(i * i));
    graph_.SetColor(i);
    machine_.delay(stepMillis);
    chargeFrame(i);
  }
  robot_.Put(robot_.RX, robot_.RY, RSB1);
  chargeTone(toneEnd);
  for (int i = 1; i <= rectangles; ++i) {
    graph_.SetColor(i);
    machine_.delay(kUnchargeMillis);
    chargeFrame(i);
  }
  graph_.SetWriteMode(bgi::CopyPut);
  robot_.Put(robot_.RX, robot_.RY, RSB2);
}

void Bombs::FlashRobot() {
  charge(kMatchCharge.rectangles, kMatchCharge.stepMillis, kMatchCharge.toneEnd);
}

// --- The regular bomb

void Bombs::FireWipeBomb() {
  if (!HasBomb(s_.ZGame.RBomb)) {
    refuse();
    return;
  }
  well_.ToGameWin();
  gridOff();
  takePieceOff();
  const int16_t row =
      RunBomb(static_cast<int16_t>(robot_.RX - kAimLeft), static_cast<int16_t>(robot_.RY - kAimUp));
  const BoardType before = s_.Board;
  robot_.Talk(robot_.RX, robot_.RY, 1);
  robot_.Put(robot_.RX, robot_.RY, RSB2);
  rows_.DestroyY(row);
  rows_.WipeY(row, kBoomText);
  rows_.DeleteY(row);
  gui_.FullPort();
  payDirectCosts(BombKind::Regular);
  panel_.UpdateScore();
  panel_.UpdateRBomb(-1);
  well_.ToGameWin();
  robot_.Talk(robot_.RX, robot_.RY, 1);
  putPieceBack();
  well_.UpDateScr(before, s_.Board);
  gridOn();
}

int16_t Bombs::RunBomb(int16_t x, int16_t y) {
  Obj3DWindow dialog(gui_);
  dialog.Init(static_cast<uint16_t>(x), static_cast<uint16_t>(y),
              static_cast<uint16_t>(x + kAimWidth), static_cast<uint16_t>(y + kAimHeight), 0,
              kAimBorder);
  OpenFramedBox(gui_, dialog, NoteFrameInset, kAimFrameColour);
  panel_.DrawArrow(true, kLegendX, kLegendY);
  well_.ToGameWin();
  keys_.ClrKey();
  char key = 0;
  do {
    panel_.FlashBar(AimRow);
    if (keys_.KeyPressed()) {
      key = keys_.ReadKey();
      if (key == 0) {
        key = keys_.ReadKey();
        AimRow = MoveAim(AimRow, static_cast<uint8_t>(key));
      }
    }
  } while (!EndsAim(key) && !panel_.ShootBomb);
  machine_.noSound();
  keys_.ClrKey();
  dialog.Close();
  return AimRow;
}

// --- The match bomb

void Bombs::MatchBomb() {
  if (!HasBomb(s_.ZGame.MBomb)) {
    refuse();
    return;
  }
  robot_.Talk(robot_.RX, robot_.RY, kMatchTalkBefore);
  FlashRobot();
  well_.ToGameWin();
  for (const Cell& cell : CurrZTType(s_.ZX, s_.ZY, s_.ZShape, static_cast<PhaseType>(s_.Phase))) {
    robot_.Put(robot_.RX, robot_.RY, RSB2);
    // A cell an earlier match of this bomb has emptied shows nothing to blink.
    if (s_.Board(cell.x, cell.y) != Empty) BlinkBlock(cell.x, cell.y);
    DestroyBlock(s_.Board(cell.x, cell.y));
  }
  for (int16_t x = 0; x <= s_.GameIconX; ++x) StackX(x);
  s_.NewBlock = true;
  keys_.ClrKey();
  robot_.Talk(robot_.RX, robot_.RY, kMatchTalkAfter);
  payDirectCosts(BombKind::Match);
  s_.BombUsed = true;
  panel_.UpdateMBomb(-1);
  well_.ToGameWin();
}

void Bombs::BlinkBlock(int16_t x, int16_t y) {
  for (int i = 0; i < kBlinks; ++i) {
    well_.DrawZBlock(x, y, s_.Board(x, y));
    machine_.delay(kBlinkMillis);
    well_.EraseZBlock(x, y);
    fxEffectDelay(machine_, kBlinkPause);
  }
  well_.DrawZBlock(x, y, kMarkedBlock);
}

void Bombs::destroyChirp() {
  for (uint16_t f = kChirpFrom; f <= kChirpTo; ++f) {
    if (soundOn()) machine_.sound(f);
    if (random_.R(2) == 0) fxEffectDelay(machine_, 1);
  }
}

void Bombs::markBlocks(int16_t v) {
  for (int16_t x = 0; x <= s_.GameIconX; ++x) {
    for (int16_t y = 0; y <= MaxIconY; ++y) {
      if (s_.Board(x, y) != v) continue;
      well_.DrawZBlock(x, y, static_cast<BlkNumType>(kMarkedBlock + random_.R(2)));
      if (soundOn()) machine_.sound(kMarkHigh);
      machine_.delay(kMarkHighMillis);
      if (soundOn()) machine_.sound(kMarkLow);
      machine_.delay(kMarkLowMillis);
      machine_.noSound();
      machine_.delay(kMarkGapMillis);
    }
  }
}

void Bombs::eraseBlocks(int16_t v) {
  for (int16_t x = 0; x <= s_.GameIconX; ++x) {
    for (int16_t y = BStart; y <= MaxIconY; ++y) {
      if (s_.Board(x, y) != v) continue;
      EraseBlock(s_, well_, x, y);
      machine_.delay(kEraseMillis);
    }
  }
}

void Bombs::DestroyBlock(int16_t v) {
  if (v == Empty) return;
  destroyChirp();
  markBlocks(v);
  eraseBlocks(v);
}

void Bombs::StackX(int16_t x) {
  for (int16_t top = MaxIconY; top >= 0; --top) {
    if (s_.Board(x, top) == Empty) continue;
    int16_t y = top;
    while (y < MaxIconY && s_.Board(x, y + 1) == Empty) {
      const BlkNumType block = s_.Board(x, y);
      EraseBlock(s_, well_, x, y);
      ++y;
      PlotBlock(s_, well_, x, y, block);
      fxEffectDelay(machine_, kFallPause);
    }
    if (y != top) click(kLandingHertz, kLandingTicks);
  }
}

// --- The super bomb

void Bombs::FireSuperBomb() {
  if (!HasBomb(s_.ZGame.SBomb)) {
    refuse();
    return;
  }
  takePieceOff();
  SuperBomb();
  gui_.FullPort();
  keys_.ClrKey();
  payDirectCosts(BombKind::Super);
  failureSound();
  panel_.UpdateSBomb(-1);
  panel_.LineStat.MAdd(kSuperRows);
  panel_.LineStat.Update();
  s_.ZGame.TLine = panel_.LineStat.Curr;
  panel_.UpdateScore();
  muzix_.Timer(1);
  well_.ToGameWin();
  putPieceBack();
}

// ZapScr leaves every cell of the live well's visible rows empty, which is
// all the explosion clears.
void Bombs::SuperBomb() {
  gui_.FullPort();
  robot_.Talk(robot_.RX, robot_.RY, kSuperTalkBefore);
  charge(kSuperCharge.rectangles, kSuperCharge.stepMillis, kSuperCharge.toneEnd);
  ZapScr();
  if (soundOn()) weapon_.Bomb(1);
  gui_.FullPort();
  robot_.Talk(robot_.RX, robot_.RY, kSuperTalkAfter);
}

// --- ZapScr

void Bombs::zapFill(int16_t x, int16_t y) {
  if (s_.Board(x, y) == Empty) PlotBlock(s_, well_, x, y, kZapFillBlock);
}

void Bombs::zapRow(int16_t y) {
  const int16_t last = s_.GameIconX;
  const int16_t middle = static_cast<int16_t>(last / 2);
  for (int16_t i = 0; i <= middle; ++i) {
    PlotBlock(s_, well_, i, y, kMarkedBlock);
    machine_.delay(1);
    PlotBlock(s_, well_, static_cast<int16_t>(last - i), y, kMarkedBlock);
    machine_.delay(1);
  }
  machine_.delay(1);
  for (int16_t i = 0; i <= middle; ++i) {
    EraseBlock(s_, well_, i, y);
    machine_.delay(1);
    EraseBlock(s_, well_, static_cast<int16_t>(last - i), y);
    if (soundOn()) {
      for (int k = 0; k < kZapHisses; ++k) muzix_.Effect(Muzix::Absorb);
    }
    machine_.delay(1);
  }
  machine_.noSound();
}

void Bombs::ZapScr() {
  const int16_t last = s_.GameIconX;
  const int16_t middle = static_cast<int16_t>(last / 2);
  for (int16_t y = 0; y <= MaxIconY; ++y) {
    for (int16_t i = 0; i <= middle; ++i) {
      zapFill(i, y);
      zapFill(static_cast<int16_t>(last - i), y);
      if (random_.R(2) == 0) machine_.delay(1);
    }
  }
  machine_.delay(kZapGapMillis);
  well_.ToGameWin();
  for (int16_t y = 0; y <= MaxIconY; ++y) zapRow(y);
}

}  // namespace game
