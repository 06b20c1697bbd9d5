/*
 * Times audio buffers by counting frames from an anchor; the anchor moves to host time less
 * latency at the first buffer and when the smoothed drift passes its limit.
 */
#include "platform/host/audio_timeline.h"

#include <cmath>

#include "platform/machine/time_units.h"

namespace platform {

namespace {
// Each buffer moves the smoothed drift this fraction of the way.
constexpr double kDriftSmoothing = 1.0 / 16;
}  // namespace

AudioTimeline::AudioTimeline(int sampleRate, uint64_t latencyMicros)
    : sampleRate_(sampleRate), latencyMicros_(static_cast<int64_t>(latencyMicros)) {}

int64_t AudioTimeline::nextBuffer(uint64_t hostMicros, size_t frames) {
  const int64_t due = static_cast<int64_t>(hostMicros) - latencyMicros_;
  // Worked out from the total count, so the division's rounding does not add up from buffer to
  // buffer.
  int64_t start =
      anchorMicros_ + static_cast<int64_t>(framesSinceAnchor_ * kMicrosPerSecond / sampleRate_);
  // One callback 16 ms late moves the drift by 1 ms, well under the limit.
  drift_ += kDriftSmoothing * (static_cast<double>(start - due) - drift_);
  if (!anchored_ || std::abs(drift_) > kDriftLimitMicros) {
    anchored_ = true;
    anchorMicros_ = start = due;
    framesSinceAnchor_ = 0;
    drift_ = 0.0;
  }
  framesSinceAnchor_ += frames;
  return start;
}

}  // namespace platform
