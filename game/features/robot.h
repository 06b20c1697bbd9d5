#pragma once

#include <cstdint>

#include "platform/graph/picture_kit.h"

namespace platform {
class Graph;
class Machine;
}  // namespace platform

namespace game {

class KeyboardInput;
class Muzix;
class Obj3DGui;
class RandomSource;
class Weapon;

// The robot's poses in ROBOT.ZIM, side by side 30 pixels apart.
enum RobotPose : uint8_t {
  RNor = 1,  // standing
  RWalk,     // mid-step
  RTalk,     // mouth open
  RFly,      // flying, with flame: 30 x 51
  RSB1,      // bomb charge
  RSB2,      // after a bomb
  RTR1,      // arrival, first frame
  RTR2,      // arrival, second frame
  RLF,       // facing left
  RRT,       // facing right
  RJ1,       // hop, crouched
  RJ2,       // hop, in the air
  RFIRE,     // firing the laser: 61 x 41, drawn 19 pixels left of the robot
};

// The game's mascot beside the status panel: it hops, talks, walks, flies and
// fires a laser at the well. Positions are its top-left corner on screen.
// Waits described as made unless a key waits are skipped while the keyboard
// holds a key, so that a player can hurry it along.
class RobotObj {
 public:
  static constexpr int PictureWidth = 410;
  static constexpr int PictureHeight = 50;
  static constexpr int PosePitch = 30;

  RobotObj(Obj3DGui& gui, platform::Machine& machine, platform::Graph& graph,
           platform::PictureKit& kit, Muzix& muzix, Weapon& weapon, KeyboardInput& keys,
           RandomSource& random)
      : gui_(gui),
        machine_(machine),
        graph_(graph),
        kit_(kit),
        muzix_(muzix),
        weapon_(weapon),
        keys_(keys),
        random_(random) {}

  // Creates the picture in the first memory kind that takes it and loads
  // ROBOT.ZIM into it; frees it. Failures are shown with GXErr.
  void Init();
  void Done();

  // The pose at (x, y) on page ZRPage; a pose outside 1..13 draws nothing.
  void Put(int16_t x, int16_t y, uint8_t pose);
  // Put with a short zap.
  void SPut(int16_t x, int16_t y, uint8_t pose);
  void Talk(int16_t x, int16_t y, uint8_t n);  // n mouth movements
  void Hop(int16_t x, int16_t y, uint8_t n);   // n hops on the spot
  // |steps| steps of 10 pixels, wiping the strips left behind; a negative
  // count walks silently and without the step pauses.
  void Move(int16_t& x, int16_t& y, bool right, int16_t steps);
  // n steps of 4 pixels upwards, with the flame's hiss.
  void Fly(int16_t& x, int16_t& y, int16_t n);
  // Charges up and fires the laser across the well, with the growing squares
  // at its end; everything drawn by exclusive-or goes again.
  void Point(int16_t x, int16_t y);

  // The rising triple tone of a charge, from `from` to `to` Hz in 1 ms steps,
  // ended early by a waiting key when `cutByKey`; with sound off a short
  // silent pause instead.
  void ChargeTone(uint16_t from, uint16_t to, bool cutByKey);

  // N clock ticks / milliseconds, unless a key waits.
  void WaitTicksUnlessKey(uint16_t ticks);
  void WaitMillisUnlessKey(uint32_t millis);

  uint8_t REraseColor = 0;  // wipes the strips of a walk or a flight
  int16_t RX = 0, RY = 0;   // where the game keeps its robot
  int16_t ZRPage = 0;       // the display page poses go to
  platform::GXHEADER Picture;

 private:
  bool soundOn() const;
  void stepSound(int half, int16_t steps);
  void wipe(int x1, int y1, int x2, int y2, uint8_t colour);
  void fireBeam(int16_t x, int16_t y);
  void growSquares(int16_t x, int16_t y);

  Obj3DGui& gui_;
  platform::Machine& machine_;
  platform::Graph& graph_;
  platform::PictureKit& kit_;
  Muzix& muzix_;
  Weapon& weapon_;
  KeyboardInput& keys_;
  RandomSource& random_;
};

}  // namespace game
