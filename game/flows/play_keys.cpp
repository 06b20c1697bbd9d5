#include "game/flows/play_keys.h"

#include <array>
#include <utility>

#include "game/features/bombs.h"
#include "game/features/robot.h"
#include "game/flows/piece.h"
#include "game/flows/save_current_game.h"
#include "game/play/status_panel.h"
#include "game/screens/info_screens.h"
#include "game/sound/muzix.h"
#include "game/sound/zdelay.h"
#include "game/sound/zsb.h"
#include "game/state/field_sums.h"
#include "game/state/game_state.h"
#include "game/state/random.h"
#include "game/toolkit/bevels.h"
#include "game/toolkit/keyboard_input.h"
#include "game/toolkit/windows.h"
#include "game/well/well_drawing.h"
#include "platform/graph/graph.h"
#include "platform/machine/machine.h"

namespace game {

namespace {

namespace bgi = platform::bgi;

struct Binding {
  KDStrType KeyDefRec::*key;
  PlayAction action;
};
constexpr std::array<Binding, 13> kBindings{{
    {&KeyDefRec::KDLeft, PlayAction::MoveLeft},
    {&KeyDefRec::KDRight, PlayAction::MoveRight},
    {&KeyDefRec::KDDown, PlayAction::StepDown},
    {&KeyDefRec::KDDrop, PlayAction::DropPiece},
    {&KeyDefRec::KDRot, PlayAction::RotatePiece},
    {&KeyDefRec::KDBoost, PlayAction::BoostPiece},
    {&KeyDefRec::KDBank, PlayAction::BankPiece},
    {&KeyDefRec::KDGrid, PlayAction::ToggleGrid},
    {&KeyDefRec::KDSound, PlayAction::ToggleSound},
    {&KeyDefRec::KDPause, PlayAction::PauseGame},
    {&KeyDefRec::KDWB, PlayAction::FireWipeBomb},
    {&KeyDefRec::KDSB, PlayAction::FireSuperBomb},
    {&KeyDefRec::KDMB, PlayAction::MatchBomb},
}};
struct FixedBinding {
  std::string_view code;
  PlayAction action;
};
constexpr std::array<FixedBinding, 2> kFixedBindings{{
    {"\x1B", PlayAction::LeaveGame},
    {"~;", PlayAction::Help},
}};

// Raw characters that turn the piece whatever the key table says.
constexpr std::string_view kTurningCharacters = "L \r";

// The debug keys, by their raw character (case counts).
constexpr char kDebugNextBlock = 'b', kDebugNextLevel = 'n', kDebugLevelUp = 'm',
               kDebugFewerRows = 'j', kDebugEnergy = 'e';
constexpr int kDebugClicks = 3;
constexpr int16_t kDebugRows = 3, kDebugEnergyGain = 3;

// Refusals.
constexpr uint8_t kNoFitHigh = Muzix::D1, kNoFitLow = Muzix::C1;
constexpr uint8_t kMissingHigh = Muzix::C2, kMissingLow = Muzix::E2;

constexpr uint16_t kTurnHertz = 4500;

constexpr uint16_t kDropPause = 3;  // fxEffectDelay while the dropping piece shows
constexpr int16_t kDropShownEvery = 3;

// The booster: a rising sweep, then up to nine rows up with a random chirp.
constexpr int kSweepFrom = 570, kSweepTo = 630;
constexpr uint32_t kSweepStepMillis = 1;
constexpr int kLiftSteps = 9;
constexpr uint16_t kLiftHertz = 5000;
constexpr int kLiftHertzRange = 1000;
constexpr uint32_t kLiftMillis = 10;
constexpr int16_t kBoostEnergy = 3;

// The piece previews beside the robot.
constexpr uint8_t kBankPreviewColour = 15;

// The sound key's message and robot.
constexpr uint8_t kMessageColour = 14;
constexpr std::string_view kSoundOff = "  SOUND IS OFF", kSoundOn = "  SOUND IS ON";
constexpr int kSoundOffX = 5, kSoundOnX = 9, kMessageY = 2;
constexpr uint16_t kSoundPoseTicks = 5, kSoundMessageTicks = 20;
constexpr uint8_t kSoundTalks = 3;

// The pause box.
constexpr int kPauseX1 = 135, kPauseY1 = 150, kPauseX2 = 280, kPauseY2 = 170;
constexpr uint8_t kPauseBackground = 0, kPauseBorder = 7;
constexpr uint8_t kPauseTextColour = 15, kPausedOn = 14, kPausedOff = 0;
constexpr std::string_view kPaused = "  GAME PAUSED";
constexpr int kPausedX = 9, kPausedY = 2;
constexpr int kPausedOnTicks = 19, kPausedOffTicks = 7;
constexpr uint16_t kPoseTicks = 7, kAfterPauseTicks = 5;

}  // namespace

std::optional<PlayAction> BoundAction(const KeyDefRec& keys, std::string_view code) {
  for (const Binding& b : kBindings) {
    if ((keys.*b.key).text() == code) return b.action;
  }
  for (const FixedBinding& b : kFixedBindings) {
    if (b.code == code) return b.action;
  }
  return std::nullopt;
}

platform::PlayKeyTable PlayKeyTableOf(const KeyDefRec& keys) {
  platform::PlayKeyTable table;
  const auto bind = [&table](PlayAction action, const KDStrType& code) {
    if (const auto keystroke = code.keystroke()) table.bind(action, *keystroke);
  };
  for (const Binding& b : kBindings) bind(b.action, keys.*b.key);
  for (const FixedBinding& b : kFixedBindings) bind(b.action, KDStrType(b.code));
  return table;
}

PlayKeys::PlayKeys(Obj3DGui& gui, platform::Machine& machine, platform::Graph& graph, Muzix& muzix,
                   KeyboardInput& keys, GameState& state, RandomSource& random, WellDrawing& well,
                   StatusPanel& panel, RobotObj& robot, Bombs& bombs, InfoScreens& screens,
                   SBCls& SB, CurrentGameSave& saver, Obj3DWindow& GMSG,
                   DebugSwitchKeys debugSwitch)
    : gui_(gui),
      machine_(machine),
      graph_(graph),
      muzix_(muzix),
      keys_(keys),
      s_(state),
      random_(random),
      well_(well),
      panel_(panel),
      robot_(robot),
      bombs_(bombs),
      screens_(screens),
      SB_(SB),
      saver_(saver),
      GMSG_(GMSG),
      debugSwitch_(debugSwitch) {}

void PlayKeys::WhenKeyPressed(char& Key) {
  if (!keys_.KeyPressed()) return;
  const char first = keys_.ReadKey();
  Key = first == 0 ? keys_.ReadKey() : first;
  const platform::Keystroke read{static_cast<uint8_t>(first), static_cast<uint8_t>(Key)};
  if (const auto action = BoundAction(s_.ZGame.KeyDef, KDStrType::Of(read).text())) {
    perform(*action);
  } else if (!unboundKey(Key)) {
    return;
  }
  well_.ToGameWin();
}

void PlayKeys::WaitTicksOrKey(int n) {
  for (int i = 0; i < n; ++i) {
    if (keys_.KeyPressed()) return;
    muzix_.Timer(1);
  }
}

void PlayKeys::perform(PlayAction action) {
  switch (action) {
    case PlayAction::MoveLeft:
      return MoveLeft();
    case PlayAction::MoveRight:
      return MoveRight();
    case PlayAction::StepDown:
      return StepDown();
    case PlayAction::DropPiece:
      return DropPiece();
    case PlayAction::RotatePiece:
      return RotatePiece();
    case PlayAction::BoostPiece:
      return BoostPiece();
    case PlayAction::BankPiece:
      return BankPiece();
    case PlayAction::ToggleGrid:
      return ToggleGrid();
    case PlayAction::ToggleSound:
      return ToggleSound();
    case PlayAction::PauseGame:
      return PauseGame();
    case PlayAction::FireWipeBomb:
      return bombs_.FireWipeBomb();
    case PlayAction::FireSuperBomb:
      return bombs_.FireSuperBomb();
    case PlayAction::MatchBomb:
      return bombs_.MatchBomb();
    case PlayAction::LeaveGame:
      return LeaveGame();
    case PlayAction::Help:
      return Help();
  }
}

bool PlayKeys::unboundKey(char& Key) {
  if (static_cast<uint8_t>(Key) == debugSwitch_.first) {
    debugSwitch();
    return true;
  }
  bool endsAtOnce = false;
  if (s_.DebugZ && debugKey(Key, endsAtOnce)) return !endsAtOnce;
  if (kTurningCharacters.find(Key) != std::string_view::npos) {
    RotatePiece();
    return true;
  }
  Help();
  Key = ' ';
  keys_.ClrKey();
  return true;
}

void PlayKeys::debugSwitch() {
  for (int i = 0; i < kDebugClicks; ++i) muzix_.HClick();
  if (static_cast<uint8_t>(keys_.ReadKey()) == debugSwitch_.second) s_.DebugZ = !s_.DebugZ;
}

bool PlayKeys::debugKey(char key, bool& endsAtOnce) {
  switch (key) {
    case kDebugNextBlock:
      s_.NextBlockC = !s_.NextBlockC;
      return true;
    case kDebugNextLevel:
      s_.NextLevel = true;
      endsAtOnce = true;
      return true;
    case kDebugLevelUp:
      AddWrapping(s_.ZGame.GLevel, 1);
      endsAtOnce = true;
      return true;
    case kDebugFewerRows:
      AddWrapping(s_.ZGame.TLine, -kDebugRows);
      panel_.LineStat.Curr = s_.ZGame.TLine;
      panel_.LineStat.Update();
      panel_.LineStat.Refresh();
      return true;
    case kDebugEnergy:
      AddWrapping(s_.ZGame.TEnergy, kDebugEnergyGain);
      return true;
    default:
      return false;
  }
}

// --- Moving and turning

void PlayKeys::MoveLeft() {
  moveSideways(-1);
}

void PlayKeys::MoveRight() {
  moveSideways(1);
}

void PlayKeys::moveSideways(int16_t dx) {
  const auto x = static_cast<int16_t>(s_.ZX + dx);
  if (!PieceMovesTo(s_, x, s_.ZY)) return;
  ErasePiece(s_, well_);
  s_.ZX = x;
  DrawPiece(s_, well_);
}

void PlayKeys::StepDown() {
  if (!PieceMovesTo(s_, s_.ZX, static_cast<int16_t>(s_.ZY + 1))) return;
  ErasePiece(s_, well_);
  ++s_.ZY;
  if (PieceFitsAt(s_, s_.ZX, static_cast<int16_t>(s_.ZY + 1))) ++s_.ZY;
  DrawPiece(s_, well_);
}

void PlayKeys::DropPiece() {
  ErasePiece(s_, well_);
  do {
    if (s_.ZY % kDropShownEvery == 0) {
      DrawPiece(s_, well_);
      fxEffectDelay(machine_, kDropPause);
      ErasePiece(s_, well_);
    }
    ++s_.ZY;
  } while (PieceFitsAt(s_, s_.ZX, s_.ZY));
  --s_.ZY;
  DrawPiece(s_, well_);
}

int16_t PlayKeys::wallShift(int16_t x) {
  Fit fit = PieceFitsAt(s_, x, s_.ZY);
  if (fit.LeftWallFail) {
    for (; !fit && fit.LeftWallFail; fit = PieceFitsAt(s_, x, s_.ZY)) ++x;
  } else if (fit.RightWallFail) {
    for (; !fit && fit.RightWallFail; fit = PieceFitsAt(s_, x, s_.ZY)) --x;
  }
  return x;
}

void PlayKeys::RotatePiece() {
  ErasePiece(s_, well_);
  const int16_t OldPhase = s_.Phase;
  s_.Phase = static_cast<int16_t>(s_.Phase % 4 + 1);
  const int16_t x = wallShift(s_.ZX);
  if (PieceFitsAt(s_, x, s_.ZY)) {
    s_.ZX = x;
  } else {
    s_.Phase = OldPhase;
    refuse();
  }
  DrawPiece(s_, well_);
  if (muzix_.SoundToggle == SOn) {
    machine_.sound(kTurnHertz);
    muzix_.Timer(1);
    machine_.noSound();
  }
}

void PlayKeys::refuse() {
  muzix_.Muz(kNoFitHigh, 1, true);
  muzix_.Muz(kNoFitLow, 1, false);
}

void PlayKeys::refuseMissing() {
  muzix_.Muz(kMissingHigh, 1, true);
  muzix_.Muz(kMissingLow, 1, false);
}

// --- Booster and bank

void PlayKeys::BoostPiece() {
  if (s_.ZGame.Booster < 1) return refuseMissing();
  // With sound off the sweep and the chirps keep their time, silently.
  const bool soundOn = muzix_.SoundToggle == SOn;
  for (int i = kSweepFrom; i <= kSweepTo; ++i) {
    if (soundOn) machine_.sound(static_cast<uint16_t>(2 * i));
    machine_.delay(kSweepStepMillis);
  }
  machine_.noSound();
  for (int step = 0; step < kLiftSteps; ++step) {
    if (!PieceMovesTo(s_, s_.ZX, static_cast<int16_t>(s_.ZY - 1))) continue;
    ErasePiece(s_, well_);
    --s_.ZY;
    DrawPiece(s_, well_);
    const auto chirp = static_cast<uint16_t>(kLiftHertz + random_.R(kLiftHertzRange));
    if (soundOn) machine_.sound(chirp);
    machine_.delay(kLiftMillis);
  }
  machine_.noSound();
  AddWrapping(s_.ZGame.TEnergy, -kBoostEnergy);
  panel_.UpdateBooster(-1);
}

void PlayKeys::BankPiece() {
  if (s_.ZGame.Bank < 1) return refuseMissing();
  if (!s_.BankFull) {
    s_.BShape = s_.ZShape;
    ErasePiece(s_, well_);
    s_.NewBlock = true;
    s_.BankFull = true;
  } else {
    exchangeWithBank();
  }
  showBankPreview(kBankPreviewColour);
  muzix_.HClick();
  panel_.UpdateBank(-1);
  keys_.ClrKey();
}

void PlayKeys::exchangeWithBank() {
  ErasePiece(s_, well_);
  showBankPreview(0);
  std::swap(s_.ZShape, s_.BShape);
  const int16_t x = wallShift(s_.ZX);
  if (PieceFitsAt(s_, x, s_.ZY)) {
    s_.ZX = x;
  } else {
    std::swap(s_.ZShape, s_.BShape);
    refuse();
  }
  DrawPiece(s_, well_);
}

void PlayKeys::showBankPreview(uint8_t colour) {
  gui_.FullPort();
  well_.PreView(BankPreviewX, static_cast<int16_t>(robot_.RY - PreviewAboveRobot), s_.BShape,
                colour);
  well_.ToGameWin();
}

// --- Switches

void PlayKeys::ToggleGrid() {
  s_.GridOn = !s_.GridOn;
  well_.Grid(s_.GridOn ? GridColor : s_.GameBkColor);
}

void PlayKeys::ToggleSound() {
  ErasePiece(s_, well_);
  GMSG_.Select();
  graph_.SetColor(kMessageColour);
  if (muzix_.SoundToggle == SOn) {
    SB_.Stop();
    graph_.OutTextXY(graph_.GetX() + kSoundOffX, graph_.GetY() + kMessageY, kSoundOff);
    muzix_.SoundToggle = SOff;
  } else {
    SB_.Continue();
    graph_.OutTextXY(graph_.GetX() + kSoundOnX, graph_.GetY() + kMessageY, kSoundOn);
    muzix_.SoundToggle = SOn;
  }
  gui_.FullPort();
  robot_.SPut(robot_.RX, robot_.RY, RLF);
  muzix_.Timer(kSoundPoseTicks);
  robot_.Talk(robot_.RX, robot_.RY, kSoundTalks);
  WaitTicksOrKey(kSoundMessageTicks);
  GMSG_.Close();
  DrawPiece(s_, well_);
}

void PlayKeys::PauseGame() {
  ErasePiece(s_, well_);
  if (s_.GridOn) well_.Grid(s_.GameBkColor);
  graph_.SetTextStyle(bgi::DefaultFont, bgi::HorizDir, 1);
  graph_.SetColor(kPauseTextColour);
  gui_.FullPort();
  robotPoses({RSB2, RTR2, RTR1});

  Obj3DWindow box(gui_);
  box.Init(kPauseX1, kPauseY1, kPauseX2, kPauseY2, kPauseBackground, kPauseBorder);
  box.Select();
  muzix_.EDC();
  blinkPaused(static_cast<int16_t>(graph_.GetX() + kPausedX),
              static_cast<int16_t>(graph_.GetY() + kPausedY));
  machine_.noSound();
  keys_.ClrKey();
  muzix_.EDC();
  box.Close();
  muzix_.Timer(kAfterPauseTicks);

  robotPoses({RTR2, RSB2, RNor});
  well_.ToGameWin();
  if (s_.GridOn) well_.Grid(GridColor);
  DrawPiece(s_, well_);
}

void PlayKeys::blinkPaused(int16_t x, int16_t y) {
  do {
    graph_.SetColor(kPausedOn);
    graph_.OutTextXY(x, y, kPaused);
    WaitTicksOrKey(kPausedOnTicks);
    graph_.SetColor(kPausedOff);
    graph_.OutTextXY(x, y, kPaused);
    WaitTicksOrKey(kPausedOffTicks);
  } while (!keys_.KeyPressed());
}

void PlayKeys::robotPoses(std::initializer_list<uint8_t> poses) {
  for (const uint8_t pose : poses) {
    robot_.SPut(robot_.RX, robot_.RY, pose);
    muzix_.Timer(kPoseTicks);
  }
}

// --- Leaving and help

void PlayKeys::LeaveGame() {
  s_.BankFull = false;
  ErasePiece(s_, well_);
  s_.Escaped = true;
  if (s_.ZorvRegGame) saver_.SaveCurrGame();
  machine_.noSound();
}

void PlayKeys::Help() {
  screens_.ToHelp(false);
}

}  // namespace game
