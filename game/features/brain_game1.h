#pragma once

#include <cstdint>
#include <string>

#include "game/features/brain_bonus.h"

namespace platform {
class Graph;
class Machine;
}  // namespace platform

namespace game {

class KeyboardInput;
class Muzix;
class Obj3DGui;
class RandomSource;
class ReadFont;

// A sum with one missing term: a + b + ? = total.
struct ArithmeticQuestion {
  int16_t a = 0;
  int16_t b = 0;
  int16_t total = 0;

  int16_t answer() const { return static_cast<int16_t>(total - a - b); }
  // The line shown, e.g. " 2 + 5 + ? = 12".
  std::string line() const;
};

// Draws the form (total 12, 11 or 10, one in three each), then a from 0..4,
// then b from the form's range; the answer is always a digit 1..9.
ArithmeticQuestion DrawQuestion(RandomSource& random);

// What an answer pays: with r the count left when the right digit came
// (12 down to 1; 0 for a wrong or missing answer), (n div 3 + r) * 12 points
// and r energy, or nothing.
struct BrainReward {
  int16_t points = 0;
  int16_t energy = 0;
};
BrainReward RewardFor(int16_t n, int16_t r);

// The quick arithmetic question after three- and four-row clears, in a small
// window over the frozen game.
class ArithmeticGame {
 public:
  ArithmeticGame(Obj3DGui& gui, platform::Machine& machine, platform::Graph& graph, Muzix& muzix,
                 KeyboardInput& keys, ReadFont& font, RandomSource& random);

  // Asks one question with a falling tone of twelve counts; the first key
  // ends it. Points and Energy are set to the reward, both 0 unless the
  // right digit was pressed. N is the caller's weight (the row check's 5).
  void BrainGame1(int16_t& Points, int16_t& Energy, int16_t N);

 private:
  void banner();
  // The count at which the right digit was pressed, or 0.
  int16_t countdown(const ArithmeticQuestion& question);
  void showResult(const BrainReward& reward);

  Obj3DGui& gui_;
  platform::Machine& machine_;
  platform::Graph& graph_;
  Muzix& muzix_;
  KeyboardInput& keys_;
  ReadFont& font_;
  RandomSource& random_;
};

}  // namespace game
