#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "platform/machine/headless_machine.h"

namespace testsupport {

// A headless machine that keeps every picture it presents after video memory
// changed: when the display showed it (by the clock, so a picture presented
// while charged work is paid for counts from the start of that work), in
// which mode, in which colours, and the page shown.
class RecordingMachine : public platform::HeadlessMachine {
 public:
  explicit RecordingMachine(platform::MachineSettings settings = defaultSettings())
      : HeadlessMachine(settings) {}

  struct Shown {
    uint64_t atMicros;
    platform::VideoMode mode;
    std::array<platform::Rgb6, 256> dac;
    int width;
    std::vector<uint8_t> pixels;  // the visual page
    uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
    const platform::Rgb6& colourAt(int x, int y) const { return dac[at(x, y)]; }
  };

  const std::vector<Shown>& shown() const { return shown_; }

  // The picture on the screen at a machine time: the last one presented by
  // then, or none before the first.
  const Shown* shownAt(uint64_t micros) const {
    const auto after = std::ranges::upper_bound(shown_, micros, {}, &Shown::atMicros);
    return after == shown_.begin() ? nullptr : &*(after - 1);
  }

 protected:
  void present() override {
    HeadlessMachine::present();
    if (video().generation() == generation_) return;
    generation_ = video().generation();
    const auto page = video().page(video().visualPage());
    shown_.push_back({clockMicros(),
                      video().mode(),
                      video().dac(),
                      video().width(),
                      {page.begin(), page.end()}});
  }

 private:
  uint64_t generation_ = 0;
  std::vector<Shown> shown_;
};

}  // namespace testsupport
