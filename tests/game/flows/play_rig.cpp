/*
 * Puts a game at the screen of play and watches it while its own flows run. A sampler is a chain
 * of events on the machine's clock: an event takes one sample and books the next, until the flag
 * shared with the returned Sampling turns false.
 */
#include "tests/game/flows/play_rig.h"

#include <algorithm>
#include <utility>

#include "game/well/well.h"

namespace game::test {

void PlayRig::start(uint8_t gameIconX) {
  s.GameIconX = gameIconX;
  setUpPlay();
}

namespace {
void SampleFrom(platform::HeadlessMachine& machine, uint64_t at, uint64_t step,
                std::shared_ptr<bool> on, std::function<void()> sample) {
  // The flag is read when the event fires, so the event still pending after the scope ends takes
  // no sample and books no successor.
  machine.at(at, [&machine, at, step, on, sample] {
    if (!*on) return;
    sample();
    SampleFrom(machine, at + step, step, on, sample);
  });
}
}  // namespace

PlayRig::Sampling PlayRig::sampleEvery(uint64_t step, std::function<void()> sample) {
  auto on = std::make_shared<bool>(true);
  SampleFrom(base.machine, now() + step, step, on, std::move(sample));
  return Sampling(on);
}

void PlayRig::fillRow(int16_t y, BlkNumType n, std::vector<int> gaps) {
  for (int16_t x = 0; x <= s.GameIconX; ++x) {
    if (std::find(gaps.begin(), gaps.end(), x) == gaps.end()) PlotBlock(s, well, x, y, n);
  }
}

std::vector<uint32_t> PlayRig::tonesSince(size_t mark) {
  std::vector<uint32_t> hertz;
  const auto& log = base.machine.toneLog();
  for (size_t i = mark; i < log.size(); ++i) hertz.push_back(log[i].hertz);
  return hertz;
}

int CountRuns(const std::vector<uint32_t>& tones, const std::vector<uint32_t>& pattern) {
  int count = 0;
  for (auto it = tones.begin(); it != tones.end();) {
    it = std::search(it, tones.end(), pattern.begin(), pattern.end());
    if (it == tones.end()) break;
    ++count;
    // Going on past the whole match needs a pattern of at least one tone.
    it += static_cast<std::ptrdiff_t>(pattern.size());
  }
  return count;
}

}  // namespace game::test
