#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

namespace platform::test {

// The emulated chip's voices leave a least-significant-bit hum (-1 on the
// negative half of their waveform) after they fall silent; this is well below
// it, more than 60 dB down.
inline constexpr int kSilence = 24;
// Sound clearly above the emulator's quietest output.
inline constexpr int kAudible = 200;

// Interleaved stereo samples, looked at by frame.
struct Stereo {
  std::vector<int16_t> samples;

  explicit Stereo(size_t frames) : samples(2 * frames) {}
  size_t frames() const { return samples.size() / 2; }

  // The largest magnitude over frames [from, to) of both sides, or of one.
  int peak(size_t from, size_t to, std::optional<int> side = std::nullopt) const {
    int largest = 0;
    for (size_t frame = from; frame < std::min(to, frames()); ++frame) {
      for (int s = 0; s < 2; ++s) {
        if (!side || *side == s) largest = std::max(largest, std::abs(samples[2 * frame + s]));
      }
    }
    return largest;
  }
  int peak() const { return peak(0, frames()); }

  bool silent(size_t from = 0, size_t to = SIZE_MAX) const { return peak(from, to) <= kSilence; }

  std::optional<size_t> firstSoundingFrame(size_t from = 0) const {
    const auto it = std::find_if(samples.begin() + static_cast<std::ptrdiff_t>(2 * from),
                                 samples.end(), [](int16_t s) { return std::abs(s) > kSilence; });
    if (it == samples.end()) return std::nullopt;
    return static_cast<size_t>(it - samples.begin()) / 2;
  }
};

}  // namespace platform::test
