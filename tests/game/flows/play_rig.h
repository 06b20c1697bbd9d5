#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "game/state/game_state.h"
#include "tests/game/features/features_rig.h"

namespace game::test {

// A whole game on the headless machine at the screen of play. The flows
// under test, and the features they call, are the Game's own.
struct PlayRig : FeaturesRig {
  using FeaturesRig::FeaturesRig;

  // The screen of play for a well of gameIconX + 1 columns.
  void start(uint8_t gameIconX);

  // Calls `sample` at every `step` of machine time from now on, from the
  // waits and polls of whatever runs meanwhile, until the returned scope
  // ends.
  class Sampling {
   public:
    explicit Sampling(std::shared_ptr<bool> on) : on_(std::move(on)) {}
    ~Sampling() { *on_ = false; }
    Sampling(const Sampling&) = delete;
    Sampling& operator=(const Sampling&) = delete;

   private:
    std::shared_ptr<bool> on_;
  };
  [[nodiscard]] Sampling sampleEvery(uint64_t step, std::function<void()> sample);

  // Rows of resting blocks: every live column of row y holds `n` except
  // those listed.
  void fillRow(int16_t y, BlkNumType n, std::vector<int> gaps = {});
  // The tones from log entry `mark` on.
  std::vector<uint32_t> tonesSince(size_t mark);
  size_t toneMark() { return base.machine.toneLog().size(); }

  Game& game = base.game;
};

// Pictures of a row banner and the pause box over a game in play, as PNG
// files in `directory`. The pictures come from `gameDirectory` when one is
// given, else from the stand-ins. False when a file was not written.
bool WriteFlowsGallery(const std::filesystem::path& directory,
                       const std::filesystem::path& gameDirectory = {});

// How often `pattern` occurs in `tones`, without overlaps.
int CountRuns(const std::vector<uint32_t>& tones, const std::vector<uint32_t>& pattern);

}  // namespace game::test
