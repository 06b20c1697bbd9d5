#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <optional>
#include <vector>

#include "game/state/random.h"

namespace testsupport {

// Chance under a test's control. The scripted draws come first, in order;
// after them a draw fails the test, unless the generator was made to answer
// every further draw with one value (clamped into the range asked for). It
// records the range of every draw and every seed, so a test sees both the
// results and the order of the rules that drew.
class ScriptedRandom final : public game::RandomSource {
 public:
  ScriptedRandom(std::initializer_list<int> draws = {}) : script_(draws) {}
  template <typename Range>
  explicit ScriptedRandom(const Range& draws) : script_(draws.begin(), draws.end()) {}

  // Every draw gives `value`, or the top of its range when that is lower.
  static ScriptedRandom Always(int value) { return Then({}, value); }
  // The draws given, then `value` as Always gives it.
  static ScriptedRandom Then(std::initializer_list<int> draws, int value) {
    ScriptedRandom random(draws);
    random.afterwards_ = value;
    return random;
  }
  static ScriptedRandom AlwaysHighest() { return Always(INT_MAX); }

  int R(int n) override {
    ranges.push_back(n);
    if (script_.empty()) {
      if (afterwards_) return n > 0 ? std::min(*afterwards_, n - 1) : 0;
      ADD_FAILURE() << "unscripted draw R(" << n << ")";
      return 0;
    }
    const int value = script_.front();
    script_.pop_front();
    EXPECT_TRUE(value >= 0 && value < std::max(n, 1)) << value << " scripted for R(" << n << ")";
    return value;
  }
  void Randomize(uint32_t seed) override { seeds.push_back(seed); }

  bool exhausted() const { return script_.empty(); }
  int draws() const { return static_cast<int>(ranges.size()); }

  std::vector<int> ranges;
  std::vector<uint32_t> seeds;

 private:
  std::deque<int> script_;
  std::optional<int> afterwards_;
};

// Passes every draw on to `source`, so a test can switch between scripted and
// steady draws under units that hold on to one RandomSource.
class ForwardingRandom final : public game::RandomSource {
 public:
  explicit ForwardingRandom(game::RandomSource& to) : source(&to) {}
  int R(int n) override { return source->R(n); }
  void Randomize(uint32_t seed) override { source->Randomize(seed); }
  game::RandomSource* source;
};

}  // namespace testsupport
