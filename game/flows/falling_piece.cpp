#include "game/flows/falling_piece.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "game/features/robot.h"
#include "game/flows/close_duty.h"
#include "game/flows/game_over.h"
#include "game/flows/piece.h"
#include "game/flows/play_keys.h"
#include "game/flows/row_check.h"
#include "game/sound/muzix.h"
#include "game/state/game_state.h"
#include "game/state/random.h"
#include "game/toolkit/bevels.h"
#include "game/toolkit/hamster.h"
#include "game/toolkit/keyboard_input.h"
#include "game/well/next_piece.h"
#include "game/well/shapes.h"
#include "game/well/well_drawing.h"
#include "platform/machine/machine.h"

namespace game {

namespace {

// A piece's colours: c = first + step * R(range), by the piece's mode.
struct ColourMode {
  int range;
  int step;
  int first;
};
constexpr std::array<ColourMode, 3> kColourModes{{
    {6, 2, 2},   // even numbers 2..12
    {6, 2, 1},   // odd numbers 1..11
    {12, 1, 1},  // any of 1..12
}};
constexpr int kColourTries = 12;

// The sound of a new piece, by its shape.
constexpr int16_t kSpecialShapes = 100;  // above: the special shapes
constexpr int16_t kLargeShapes = 31;     // from here: the large shapes
constexpr std::array<int16_t, 4> kGappedShapes{17, 18, 21, 22};
constexpr Trill kSpecialTrill{Muzix::E4, Muzix::F4, 6, 1, 2};
constexpr Trill kLargeTrill{Muzix::E3, Muzix::F3, 7, 1, 2};
constexpr Trill kGappedTrill{Muzix::C4, Muzix::D4, 4, 2, 1};

// The previews beside the robot: the next shape and the banked one.
constexpr uint8_t kNextPreviewColour = 14, kBankPreviewColour = 7;

constexpr uint32_t kHiddenRowMillis = 15;  // a fall step above the well
constexpr uint8_t kRestHigh = Muzix::C5, kRestLow = Muzix::C4;

constexpr char kEscape = 27;

// While a piece falls a game pad presses the player's keys of play (see
// platform::PadKeys); outside, as in the menus of the row check, its own.
class PadPlaysKeys {
 public:
  PadPlaysKeys(platform::Machine& machine, const KeyDefRec& k) : machine_(machine) {
    machine_.setPlayKeys(PlayKeyTableOf(k));
  }
  ~PadPlaysKeys() { machine_.setPlayKeys(std::nullopt); }
  PadPlaysKeys(const PadPlaysKeys&) = delete;
  PadPlaysKeys& operator=(const PadPlaysKeys&) = delete;

 private:
  platform::Machine& machine_;
};

const Trill* TrillOf(int16_t shape) {
  if (shape > kSpecialShapes) return &kSpecialTrill;
  if (shape >= kLargeShapes) return &kLargeTrill;
  if (std::find(kGappedShapes.begin(), kGappedShapes.end(), shape) != kGappedShapes.end()) {
    return &kGappedTrill;
  }
  return nullptr;
}

}  // namespace

void PickColors(RandomSource& random, int cells, BlockNumDataType& colours) {
  const ColourMode& mode = kColourModes[static_cast<size_t>(random.R(3))];
  for (int i = 0; i < cells; ++i) {
    const auto before = colours.begin();
    const auto upTo = colours.begin() + i;
    int8_t c = 0;
    for (int attempt = 1; attempt <= kColourTries; ++attempt) {
      c = static_cast<int8_t>(mode.first + mode.step * random.R(mode.range));
      if (std::find(before, upTo, c) == upTo) break;
    }
    colours[static_cast<size_t>(i)] = c;
  }
}

int16_t SpawnColumn(uint8_t gameIconX) {
  return static_cast<int16_t>(gameIconX / 2 - 1);
}

FallingPiece::FallingPiece(Obj3DGui& gui, platform::Machine& machine, Muzix& muzix,
                           KeyboardInput& keys, HamsObj& hams, GameState& state,
                           RandomSource& random, WellDrawing& well, RobotObj& robot,
                           PieceSounds& sounds, PlayKeys& playKeys, RowCheck& rows,
                           GameOverFlow& gameOver, CloseDuty& closeDuty)
    : gui_(gui),
      machine_(machine),
      muzix_(muzix),
      keys_(keys),
      hams_(hams),
      s_(state),
      random_(random),
      well_(well),
      robot_(robot),
      sounds_(sounds),
      playKeys_(playKeys),
      rows_(rows),
      gameOver_(gameOver),
      closeDuty_(closeDuty) {}

void FallingPiece::OpenWell() {
  s_.BankFull = false;
  well_.InitGameWin();
  well_.ToGameWin();
  s_.BlockDelay = s_.GlbDelay;
  s_.GameOver = false;
  HHide(hams_);
  well_.RefreshScr();
}

void FallingPiece::StartBlock() {
  char Key = ' ';
  for (;;) {
    NewPiece(Key);
    if (!PieceFitsAt(s_, s_.ZX, s_.ZY)) {
      gameOver_.PieceGameOver(Key);
      return;
    }
    DrawPiece(s_, well_);
    do {
      oweGameWithoutPiece();
      {
        const PadPlaysKeys pad(machine_, s_.ZGame.KeyDef);
        TimeDelay();
        if (keys_.KeyPressed()) playKeys_.WhenKeyPressed(Key);
      }
      if (s_.NewBlock) {
        rows_.CheckRow();
        if (s_.NextLevel) {
          s_.Escaped = false;
          return;
        }
        oweGameAsItIs();
      }
    } while (Key != kEscape && !s_.NewBlock);
    // Once more for the same piece: the row check is safe to repeat.
    rows_.CheckRow();
    if (!s_.NextLevel) oweGameAsItIs();
    if (Key == kEscape) {
      s_.Escaped = true;
      return;
    }
  }
}

void FallingPiece::NewPiece(char& Key) {
  ++pieces_;
  s_.ZShape = s_.NeXTShape;
  PickColors(random_, CurrBlkNum(s_.ZShape), s_.CurrBlkData);
  s_.NewBlock = false;
  Key = ' ';
  ChooseNextShape(s_, random_, sounds_);
  newPieceSound();
  s_.ZX = SpawnColumn(s_.GameIconX);
  s_.ZY = SpawnRow;
  s_.Phase = 1;
  showPreviews();
  // Debug: the colours stay those of the shape that was chosen.
  if (s_.NextBlockC) s_.ZShape = 1;
}

void FallingPiece::newPieceSound() {
  if (const Trill* trill = TrillOf(s_.ZShape)) PlayTrill(sounds_, *trill);
}

void FallingPiece::showPreviews() {
  const auto y = static_cast<int16_t>(robot_.RY - PreviewAboveRobot);
  gui_.FullPort();
  well_.PreView(NextPreviewX, y, s_.ZShape, 0);  // it showed the shape now current
  well_.PreView(NextPreviewX, y, s_.NeXTShape, kNextPreviewColour);
  if (s_.BankFull) well_.PreView(BankPreviewX, y, s_.BShape, kBankPreviewColour);
  well_.ToGameWin();
}

void FallingPiece::TimeDelay() {
  falling_ = true;
  machine_.setPieceFalling(true);
  const struct Landed {
    bool& falling;
    platform::Machine& machine;
    ~Landed() {
      falling = false;
      machine.setPieceFalling(false);
    }
  } landed{falling_, machine_};
  for (;;) {
    if (keys_.KeyPressed() && s_.BlockDelay >= 1) return;
    --s_.BlockDelay;
    if (s_.ZY >= 0) muzix_.Timer(1);
    if (s_.BlockDelay != 0) continue;
    if (!fallStep()) return;
  }
}

bool FallingPiece::fallStep() {
  s_.BlockDelay = s_.GlbDelay;
  if (!PieceMovesTo(s_, s_.ZX, static_cast<int16_t>(s_.ZY + 1))) {
    comeToRest();
    return false;
  }
  ErasePiece(s_, well_);
  ++s_.ZY;
  DrawPiece(s_, well_);
  if (s_.ZY < 0) machine_.delay(kHiddenRowMillis);
  return true;
}

void FallingPiece::comeToRest() {
  s_.NewBlock = true;
  oweGameAsItIs();
  muzix_.Muz(kRestHigh, 1, false);
  muzix_.Muz(kRestLow, 1, false);
  keys_.ClrKey();
}

void FallingPiece::oweGameWithoutPiece() {
  if (!s_.ZorvRegGame) return;
  SaveGameRec game = s_.ZGame;
  game.Board = WellWithoutPiece(s_);
  closeDuty_.OweSave(game);
}

void FallingPiece::oweGameAsItIs() {
  if (!s_.ZorvRegGame) return;
  SaveGameRec game = s_.ZGame;
  game.Board = s_.Board;
  closeDuty_.OweSave(game);
}

}  // namespace game
