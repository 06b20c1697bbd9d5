#include "game/features/robot.h"

#include <cstdlib>
#include <iterator>

#include "game/sound/muzix.h"
#include "game/sound/weapon.h"
#include "game/sound/zdelay.h"
#include "game/state/random.h"
#include "game/toolkit/bevels.h"
#include "game/toolkit/keyboard_input.h"
#include "game/toolkit/memory_kinds.h"
#include "platform/graph/graph.h"
#include "platform/machine/machine.h"

namespace game {

namespace {

namespace bgi = platform::bgi;

constexpr const char* kPictureFile = "ROBOT.ZIM";

struct PoseSize {
  int width, height;
};
constexpr PoseSize kStanding{31, 41};
constexpr PoseSize kFlying{30, 51};
constexpr PoseSize kFiring{61, 41};

PoseSize sizeOf(uint8_t pose) {
  if (pose == RFly) return kFlying;
  if (pose == RFIRE) return kFiring;
  return kStanding;
}

// Talking and hopping.
constexpr uint16_t kTalkTicks = 3;
constexpr uint16_t kCrouchTicks = 2, kAirTicks = 4, kLandTicks = 3;
constexpr int kZapFrom = 4, kZapTo = 7;  // tones i^3 + 4000 and i^3 + 2000 Hz
constexpr uint16_t kZapHigh = 4000, kZapLow = 2000;

// Walking: two half-steps of 5 pixels per step.
constexpr int kHalfStep = 5;
constexpr int kStripHeight = 40;
constexpr int kLeftStrip = 25;  // a walk to the left wipes the robot's right edge
constexpr uint16_t kStepLow = 370, kStepHigh = 750;
constexpr uint32_t kStepMillis = 35;
constexpr uint32_t kWalkEndMillis = 200;

// Flying.
constexpr int kFlightStep = 4;
constexpr uint32_t kFlightMillis = 5;
constexpr int kFlameHisses = 500;
constexpr int kFlameJitter = 5;  // one step in this many waits a millisecond more
constexpr int kFlameTop = 30, kFlameBottom = 51;
constexpr int kLandingTop = 35, kLandingBottom = 50;
constexpr uint16_t kFlightEndTicks = 2;

// Pointing.
constexpr uint16_t kTurnTicks = 5;
constexpr int kFiringOffset = 19;
constexpr uint16_t kChargeFrom = 4500, kChargeTo = 6000;
constexpr uint16_t kChargeSecond = 1000, kChargeThird = 3500;
constexpr uint16_t kSilentChargeTicks = 7;
constexpr int kBeamColour = 14;
constexpr int kBeamReach = 330, kBeamHeight = 25;
constexpr uint16_t kBeamFrom = 5000, kBeamTo = 2700;
constexpr int kBeamFlashes = 3;
constexpr uint32_t kSilentBeamMillis = 4, kBeamGapMillis = 2;
constexpr int kSquares = 28;
constexpr int kSquareGrowth = 3;
constexpr int kSquareLeft = 335, kSquareRight = 325, kSquareBottom = 35;
constexpr uint32_t kSquareMillis = 1, kSquareGapMillis = 2, kSquareRemoveMillis = 4;
constexpr int kFiringWipe = 18;

}  // namespace

bool RobotObj::soundOn() const {
  return gui_.muzix().SoundToggle == SOn;
}

void RobotObj::WaitTicksUnlessKey(uint16_t ticks) {
  if (!gui_.keys().KeyPressed()) gui_.muzix().Timer(ticks);
}

void RobotObj::WaitMillisUnlessKey(uint32_t millis) {
  if (!gui_.keys().KeyPressed()) gui_.machine().delay(millis);
}

void RobotObj::wipe(int x1, int y1, int x2, int y2, uint8_t colour) {
  platform::Graph& graph = gui_.graph();
  graph.SetFillStyle(bgi::SolidFill, colour);
  graph.Bar(x1, y1, x2, y2);
}

// --- Picture

void RobotObj::Init() {
  REraseColor = 0;
  platform::PictureKit& kit = gui_.kit();
  gui_.GXErr(static_cast<int16_t>(
      CreateVirtualInAnyMemory(kit, Picture, Obj3DGui::pcxtype, PictureWidth, PictureHeight)));
  gui_.GXErr(static_cast<int16_t>(kit.pcxFileVirtual(kPictureFile, Picture, 0, 0)));
}

void RobotObj::Done() {
  gui_.GXErr(static_cast<int16_t>(gui_.kit().gxDestroyVirtual(Picture)));
}

void RobotObj::Put(int16_t x, int16_t y, uint8_t pose) {
  if (pose < RNor || pose > RFIRE) return;
  const PoseSize size = sizeOf(pose);
  gui_.GXErr(static_cast<int16_t>(gui_.kit().gxVirtualDisplay(
      Picture, PosePitch * (pose - 1), 0, x, y, x + size.width - 1, y + size.height - 1, ZRPage)));
}

// --- Talking and hopping

void RobotObj::SPut(int16_t x, int16_t y, uint8_t pose) {
  platform::Machine& machine = gui_.machine();
  Put(x, y, pose);
  for (int i = kZapFrom; i <= kZapTo; ++i) {
    const int cube = i * i * i;
    if (soundOn()) machine.sound(static_cast<uint16_t>(cube + kZapHigh));
    fxEffectDelay(machine, 1);
    if (soundOn()) machine.sound(static_cast<uint16_t>(cube + kZapLow));
    fxEffectDelay(machine, 1);
  }
  machine.noSound();
}

void RobotObj::Talk(int16_t x, int16_t y, uint8_t n) {
  for (int i = 0; i < n; ++i) {
    Put(x, y, RNor);
    WaitTicksUnlessKey(kTalkTicks);
    Put(x, y, RTalk);
    WaitTicksUnlessKey(kTalkTicks);
  }
  SPut(x, y, RNor);
  gui_.machine().noSound();
  gui_.muzix().Timer(kTalkTicks);
}

void RobotObj::Hop(int16_t x, int16_t y, uint8_t n) {
  for (int i = 0; i < n; ++i) {
    Put(x, y, RJ1);
    gui_.muzix().HClick();
    WaitTicksUnlessKey(kCrouchTicks);
    Put(x, y, RJ2);
    WaitTicksUnlessKey(kAirTicks);
  }
  Put(x, y, RNor);
  gui_.machine().noSound();
  gui_.muzix().Timer(kLandTicks);
}

// --- Walking and flying

void RobotObj::stepSound(int half, int16_t steps) {
  if (!soundOn() || gui_.keys().KeyPressed() || steps <= 0) return;
  platform::Machine& machine = gui_.machine();
  if (half == 1) {
    gui_.weapon().Laser(1, kStepLow, kStepHigh);
  } else {
    gui_.weapon().Laser(1, kStepHigh, kStepLow);
  }
  machine.delay(kStepMillis);
  machine.noSound();
  machine.delay(kStepMillis);
}

void RobotObj::Move(int16_t& x, int16_t& y, bool right, int16_t steps) {
  const int direction = right ? 1 : -1;
  const int strip = right ? 0 : kLeftStrip;
  for (int step = 0; step < std::abs(steps); ++step) {
    for (int half = 1; half <= 2; ++half) {
      Put(x, y, half == 1 ? RNor : RWalk);
      stepSound(half, steps);
      wipe(x + strip, y, x + strip + kHalfStep, y + kStripHeight, REraseColor);
      x = static_cast<int16_t>(x + direction * kHalfStep);
    }
  }
  Put(x, y, RNor);
  gui_.machine().noSound();
  WaitMillisUnlessKey(kWalkEndMillis);
}

void RobotObj::Fly(int16_t& x, int16_t& y, int16_t n) {
  platform::Machine& machine = gui_.machine();
  for (int step = 0; step < n; ++step) {
    Put(x, y, RFly);
    machine.delay(kFlightMillis);
    if (soundOn()) {
      if (gui_.keys().KeyPressed()) {
        machine.noSound();
      } else {
        for (int i = 0; i < kFlameHisses; ++i) gui_.muzix().Effect(Muzix::Fire);
        if (random_.R(kFlameJitter) == 0) machine.delay(1);
      }
    }
    wipe(x, y + kFlameTop, x + PosePitch, y + kFlameBottom, REraseColor);
    y = static_cast<int16_t>(y - kFlightStep);
  }
  machine.delay(kFlightMillis);
  wipe(x, y + kLandingTop, x + PosePitch, y + kLandingBottom, REraseColor);
  Put(x, y, RNor);
  machine.noSound();
  WaitTicksUnlessKey(kFlightEndTicks);
}

// --- Pointing

void RobotObj::ChargeTone(uint16_t from, uint16_t to, bool cutByKey) {
  platform::Machine& machine = gui_.machine();
  if (soundOn()) {
    for (uint16_t f = from; f <= to && !(cutByKey && gui_.keys().KeyPressed()); ++f) {
      machine.sound(f);
      machine.sound(f + kChargeSecond);
      machine.delay(1);
      machine.sound(f + kChargeThird);
    }
  } else {
    gui_.muzix().Timer(kSilentChargeTicks);
  }
  machine.noSound();
}

void RobotObj::fireBeam(int16_t x, int16_t y) {
  platform::Graph& graph = gui_.graph();
  const auto laser = [&] { gui_.weapon().Laser(2, kBeamFrom, kBeamTo); };
  if (soundOn()) laser();
  for (int i = 0; i < kBeamFlashes; ++i) {
    graph.Line(x - kBeamReach, y + kBeamHeight, x - kFiringOffset, y + kBeamHeight);
    if (soundOn()) {
      laser();
    } else {
      gui_.machine().delay(kSilentBeamMillis);
    }
    graph.Line(x - kBeamReach, y + kBeamHeight, x - kFiringOffset, y + kBeamHeight);
    gui_.machine().delay(kBeamGapMillis);
  }
}

void RobotObj::growSquares(int16_t x, int16_t y) {
  platform::Graph& graph = gui_.graph();
  platform::Machine& machine = gui_.machine();
  const auto square = [&](int i) {
    const int d = kSquareGrowth * i;
    graph.Rectangle(x - kSquareLeft - d, y + kBeamHeight - d, x - kSquareRight + d,
                    y + kSquareBottom + d);
  };
  for (int i = 1; i <= kSquares; ++i) {
    if (soundOn()) gui_.muzix().Effect(static_cast<uint16_t>(i * i));
    graph.SetColor(i);
    machine.delay(kSquareMillis);
    machine.noSound();
    machine.delay(kSquareGapMillis);
    square(i);
  }
  for (int i = 1; i <= kSquares; ++i) {
    graph.SetColor(i);
    machine.delay(kSquareRemoveMillis);
    square(i);
  }
}

void RobotObj::Point(int16_t x, int16_t y) {
  platform::Graph& graph = gui_.graph();
  Put(x, y, RLF);
  gui_.muzix().Timer(kTurnTicks);
  Put(static_cast<int16_t>(x - kFiringOffset), y, RFIRE);
  WaitTicksUnlessKey(kTurnTicks);
  gui_.keys().ClrKey();
  ChargeTone(kChargeFrom, kChargeTo, true);
  graph.SetWriteMode(bgi::XORPut);
  graph.SetColor(kBeamColour);
  gui_.FullPort();
  fireBeam(x, y);
  growSquares(x, y);
  graph.SetWriteMode(bgi::CopyPut);
  wipe(x - kFiringWipe, y, x + kFiringWipe, y + kStripHeight, 0);
  Put(x, y, RNor);
}

}  // namespace game
