#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "game/shell/random.h"
#include "game/well/next_piece.h"
#include "game/well/well.h"

namespace game {

// Plays back a script of draws and records the range of every draw asked
// for, so a test sees both the results and the order of the rules that drew.
class ScriptedRandom final : public RandomSource {
 public:
  explicit ScriptedRandom(std::initializer_list<int> draws = {}) : script_(draws) {}

  int R(int n) override {
    ranges.push_back(n);
    if (script_.empty()) {
      ADD_FAILURE() << "unscripted draw R(" << n << ")";
      return 0;
    }
    const int value = script_.front();
    script_.pop_front();
    EXPECT_TRUE(value >= 0 && value < std::max(n, 1)) << value << " scripted for R(" << n << ")";
    return value;
  }
  void Randomize(uint32_t) override {}

  bool exhausted() const { return script_.empty(); }

  std::vector<int> ranges;

 private:
  std::deque<int> script_;
};

// Draws the same value, clamped into every range asked for.
class ConstantRandom final : public RandomSource {
 public:
  explicit ConstantRandom(int value) : value_(value) {}
  int R(int n) override {
    ++draws;
    return n > 0 ? std::min(value_, n - 1) : 0;
  }
  void Randomize(uint32_t) override {}
  int draws = 0;

 private:
  int value_;
};

class RecordingPainter final : public CellPainter {
 public:
  void DrawZBlock(int16_t x, int16_t y, BlkNumType n) override {
    calls.push_back("draw " + std::to_string(x) + "," + std::to_string(y) + "=" +
                    std::to_string(n));
  }
  void EraseZBlock(int16_t x, int16_t y) override {
    calls.push_back("erase " + std::to_string(x) + "," + std::to_string(y));
  }
  void RedrawWell() override { calls.push_back("redraw"); }

  std::vector<std::string> calls;
};

class RecordingSounds final : public PieceSounds {
 public:
  void Muz(int note, int ticks, bool hold) override {
    calls.push_back("Muz " + std::to_string(note) + "," + std::to_string(ticks) + "," +
                    std::to_string(hold ? 1 : 0));
  }
  void EDC() override { calls.push_back("EDC"); }
  void Laser(int times, int fromHz, int toHz) override {
    calls.push_back("Laser " + std::to_string(times) + "," + std::to_string(fromHz) + "," +
                    std::to_string(toHz));
  }

  std::vector<std::string> calls;
};

}  // namespace game
