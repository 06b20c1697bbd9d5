#include "platform/machine/speaker.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/machine/time_units.h"

namespace platform {

namespace {

constexpr uint32_t kLowestAudibleHertz = 20;  // the game's 1 Hz "note" is meant to be silent
constexpr uint32_t kNyquistHertz = Speaker::kSampleRate / 2;
constexpr double kConeCutoffHertz = 7000.0;
constexpr double kConeAtRest = 1e-6;  // well below a 16-bit sample's step

// One-pole low-pass, y += k (x - y), with its cut-off where a small speaker
// cone stops following the square's edges.
const double kConeCoefficient =
    1.0 - std::exp(-2.0 * std::numbers::pi * kConeCutoffHertz / Speaker::kSampleRate);

bool audible(uint32_t hertz) {
  return hertz >= kLowestAudibleHertz && hertz < kNyquistHertz;
}

// PolyBLEP: the difference between a band-limited unit step and the naive one,
// for a step at phase 0 of a wave advancing `increment` per sample.
double stepResidual(double phase, double increment) {
  if (phase < increment) {
    const double t = phase / increment;
    return t + t - t * t - 1.0;
  }
  if (phase > 1.0 - increment) {
    const double t = (phase - 1.0) / increment;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

// The square wave at `phase` (0..1): up at 0, down at one half.
double squareAt(double phase, double increment) {
  const double naive = phase < 0.5 ? 1.0 : -1.0;
  return naive + stepResidual(phase, increment) -
         stepResidual(std::fmod(phase + 0.5, 1.0), increment);
}

// The frame of `atMicros` in a span starting at `fromMicros`; changes that are
// already due take effect at `earliest`.
size_t frameOf(uint64_t atMicros, uint64_t fromMicros, size_t earliest, size_t frames) {
  if (atMicros <= fromMicros) return earliest;
  const uint64_t offset =
      ((atMicros - fromMicros) * Speaker::kSampleRate + kMicrosPerSecond / 2) / kMicrosPerSecond;
  return std::clamp(static_cast<size_t>(std::min<uint64_t>(offset, frames)), earliest, frames);
}

}  // namespace

void Speaker::change(ToneChange c) {
  deliverHeldBack();
  if (!heldBack_.empty() || !queued_.push(c)) heldBack_.push_back(c);
}

void Speaker::deliverHeldBack() {
  while (!heldBack_.empty() && queued_.push(heldBack_.front())) heldBack_.pop_front();
}

bool Speaker::synthesise(float* out, size_t from, size_t to, bool lowPass) {
  const bool sounding = audible(hertz_);
  if (!sounding && filtered_ == 0.0) {  // silent, and the cone has come to rest
    std::fill(out + from, out + to, 0.0f);
    return false;
  }
  const double increment = static_cast<double>(hertz_) / kSampleRate;
  for (size_t i = from; i < to; ++i) {
    double sample = 0.0;
    if (sounding) {
      sample = squareAt(phase_, increment);
      phase_ += increment;
      if (phase_ >= 1.0) phase_ -= 1.0;
    }
    if (lowPass) {
      filtered_ += kConeCoefficient * (sample - filtered_);
      // The cone's last motion dies away below anything a sample can show.
      if (!sounding && std::abs(filtered_) < kConeAtRest) filtered_ = 0.0;
      sample = filtered_;
    } else {
      filtered_ = sample;
    }
    out[i] = static_cast<float>(sample);
  }
  return true;
}

bool Speaker::render(float* out, size_t frames, uint64_t fromMicros) {
  const uint64_t endMicros = fromMicros + frames * kMicrosPerSecond / kSampleRate;
  const bool lowPass = lowPass_.load(std::memory_order_relaxed);
  bool sounded = false;
  size_t frame = 0;
  for (const ToneChange* due; (due = queued_.front()) && due->atMicros < endMicros;) {
    const size_t at = frameOf(due->atMicros, fromMicros, frame, frames);
    sounded |= synthesise(out, frame, at, lowPass);
    frame = at;
    hertz_ = due->hertz;
    queued_.pop();
  }
  sounded |= synthesise(out, frame, frames, lowPass);
  return sounded;
}

}  // namespace platform
