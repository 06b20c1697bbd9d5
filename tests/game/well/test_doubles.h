#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "game/well/next_piece.h"
#include "game/well/well.h"
#include "tests/support/scripted_random.h"

namespace game {

using testsupport::ScriptedRandom;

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
