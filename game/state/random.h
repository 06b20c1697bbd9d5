#pragma once

#include <cstdint>

namespace platform {
class Machine;
}

namespace game {

// The game's one source of chance. R(n) is uniform on 0..n-1 and 0 for n <= 0;
// every call is one draw, so the rules that draw keep their order.
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual int R(int n) = 0;
  virtual void Randomize(uint32_t seed) = 0;
};

// The classic 32-bit linear congruential generator of the DOS-era Pascal
// runtime: seed := seed * 134775813 + 1, and a draw scales the new seed onto
// 0..n-1 by its high bits.
class PascalRandom final : public RandomSource {
 public:
  explicit PascalRandom(uint32_t seed = 0) : RandSeed_(seed) {}

  int R(int n) override;
  void Randomize(uint32_t seed) override { RandSeed_ = seed; }
  uint32_t RandSeed() const { return RandSeed_; }

 private:
  uint32_t RandSeed_;
};

// The seed the runtime takes from the DOS clock: hours, minutes, seconds and
// hundredths packed from the high byte down.
uint32_t ClockSeed(int hour, int minute, int second, int hundredths);

// That seed from the machine's time of day, as Randomize takes it.
uint32_t ClockSeedOf(platform::Machine& machine);

}  // namespace game
