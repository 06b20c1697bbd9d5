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
  return muzix_.SoundToggle == SOn;
}

void RobotObj::WaitTicksUnlessKey(uint16_t ticks) {
  if (!keys_.KeyPressed()) muzix_.Timer(ticks);
}

void RobotObj::WaitMillisUnlessKey(uint32_t millis) {
  if (!keys_.KeyPressed()) machine_.delay(millis);
}

void RobotObj::wipe(int x1, int y1, int x2, int y2, uint8_t colour) {
  graph_.SetFillStyle(bgi::SolidFill, colour);
  graph_.Bar(x1, y1, x2, y2);
}

// --- Picture

void RobotObj::Init() {
  REraseColor = 0;
  gui_.GXErr(static_cast<int16_t>(
      CreateVirtualInAnyMemory(kit_, Picture, Obj3DGui::pcxtype, PictureWidth, PictureHeight)));
  gui_.GXErr(static_cast<int16_t>(kit_.pcxFileVirtual(kPictureFile, Picture, 0, 0)));
}

void RobotObj::Done() {
  gui_.GXErr(static_cast<int16_t>(kit_.gxDestroyVirtual(Picture)));
}

void RobotObj::Put(int16_t x, int16_t y, uint8_t pose) {
  if (pose < RNor || pose > RFIRE) return;
  const PoseSize size = sizeOf(pose);
  gui_.GXErr(static_cast<int16_t>(kit_.gxVirtualDisplay(
      Picture, PosePitch * (pose - 1), 0, x, y, x + size.width - 1, y + size.height - 1, ZRPage)));
}

// --- Talking and hopping

void RobotObj::SPut(int16_t x, int16_t y, uint8_t pose) {
  Put(x, y, pose);
  for (int i = kZapFrom; i <= kZapTo; ++i) {
    const int cube = i * i * i;
    if (soundOn()) machine_.sound(static_cast<uint16_t>(cube + kZapHigh));
    fxEffectDelay(machine_, 1);
    if (soundOn()) machine_.sound(static_cast<uint16_t>(cube + kZapLow));
    fxEffectDelay(machine_, 1);
  }
  machine_.noSound();
}

void RobotObj::Talk(int16_t x, int16_t y, uint8_t n) {
  for (int i = 0; i < n; ++i) {
    Put(x, y, RNor);
    WaitTicksUnlessKey(kTalkTicks);
    Put(x, y, RTalk);
    WaitTicksUnlessKey(kTalkTicks);
  }
  SPut(x, y, RNor);
  machine_.noSound();
  muzix_.Timer(kTalkTicks);
}

void RobotObj::Hop(int16_t x, int16_t y, uint8_t n) {
  for (int i = 0; i < n; ++i) {
    Put(x, y, RJ1);
    muzix_.HClick();
    WaitTicksUnlessKey(kCrouchTicks);
    Put(x, y, RJ2);
    WaitTicksUnlessKey(kAirTicks);
  }
  Put(x, y, RNor);
  machine_.noSound();
  muzix_.Timer(kLandTicks);
}

// --- Walking and flying

void RobotObj::stepSound(int half, int16_t steps) {
  if (!soundOn() || keys_.KeyPressed() || steps <= 0) return;
  if (half == 1) {
    weapon_.Laser(1, kStepLow, kStepHigh);
  } else {
    weapon_.Laser(1, kStepHigh, kStepLow);
  }
  machine_.delay(kStepMillis);
  machine_.noSound();
  machine_.delay(kStepMillis);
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
  machine_.noSound();
  WaitMillisUnlessKey(kWalkEndMillis);
}

void RobotObj::Fly(int16_t& x, int16_t& y, int16_t n) {
  for (int step = 0; step < n; ++step) {
    Put(x, y, RFly);
    machine_.delay(kFlightMillis);
    if (soundOn()) {
      if (keys_.KeyPressed()) {
        machine_.noSound();
      } else {
        for (int i = 0; i < kFlameHisses; ++i) muzix_.Effect(Muzix::Fire);
        if (random_.R(kFlameJitter) == 0) machine_.delay(1);
      }
    }
    wipe(x, y + kFlameTop, x + PosePitch, y + kFlameBottom, REraseColor);
    y = static_cast<int16_t>(y - kFlightStep);
  }
  machine_.delay(kFlightMillis);
  wipe(x, y + kLandingTop, x + PosePitch, y + kLandingBottom, REraseColor);
  Put(x, y, RNor);
  machine_.noSound();
  WaitTicksUnlessKey(kFlightEndTicks);
}

// --- Pointing

void RobotObj::ChargeTone(uint16_t from, uint16_t to, bool cutByKey) {
  if (soundOn()) {
    for (uint16_t f = from; f <= to && !(cutByKey && keys_.KeyPressed()); ++f) {
      machine_.sound(f);
      machine_.sound(f + kChargeSecond);
      machine_.delay(1);
      machine_.sound(f + kChargeThird);
    }
  } else {
    muzix_.Timer(kSilentChargeTicks);
  }
  machine_.noSound();
}

void RobotObj::fireBeam(int16_t x, int16_t y) {
  const auto laser = [&] { weapon_.Laser(2, kBeamFrom, kBeamTo); };
  if (soundOn()) laser();
  for (int i = 0; i < kBeamFlashes; ++i) {
    graph_.Line(x - kBeamReach, y + kBeamHeight, x - kFiringOffset, y + kBeamHeight);
    if (soundOn()) {
      laser();
    } else {
      machine_.delay(kSilentBeamMillis);
    }
    graph_.Line(x - kBeamReach, y + kBeamHeight, x - kFiringOffset, y + kBeamHeight);
    machine_.delay(kBeamGapMillis);
  }
}

void RobotObj::growSquares(int16_t x, int16_t y) {
  const auto square = [&](int i) {
    const int d = kSquareGrowth * i;
    graph_.Rectangle(x - kSquareLeft - d, y + kBeamHeight - d, x - kSquareRight + d,
                     y + kSquareBottom + d);
  };
  for (int i = 1; i <= kSquares; ++i) {
    if (soundOn()) muzix_.Effect(static_cast<uint16_t>(i * i));
    graph_.SetColor(i);
    machine_.delay(kSquareMillis);
    machine_.noSound();
    machine_.delay(kSquareGapMillis);
    square(i);
  }
  for (int i = 1; i <= kSquares; ++i) {
    graph_.SetColor(i);
    machine_.delay(kSquareRemoveMillis);
    square(i);
  }
}

void RobotObj::Point(int16_t x, int16_t y) {
  Put(x, y, RLF);
  muzix_.Timer(kTurnTicks);
  Put(static_cast<int16_t>(x - kFiringOffset), y, RFIRE);
  WaitTicksUnlessKey(kTurnTicks);
  keys_.ClrKey();
  ChargeTone(kChargeFrom, kChargeTo, true);
  graph_.SetWriteMode(bgi::XORPut);
  graph_.SetColor(kBeamColour);
  gui_.FullPort();
  fireBeam(x, y);
  growSquares(x, y);
  graph_.SetWriteMode(bgi::CopyPut);
  wipe(x - kFiringWipe, y, x + kFiringWipe, y + kStripHeight, 0);
  Put(x, y, RNor);
}

}  // namespace game
