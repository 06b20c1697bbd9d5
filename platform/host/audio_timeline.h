#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// Machine time of the sound an audio device asks for. The frames of each
// buffer follow each other in machine time at the sample rate, so tone
// lengths come out exact; the stream runs `latency` behind the host clock. The
// stream is anchored at its first buffer, and anchored again when the device's
// clock has drifted from the host's (callback jitter is smoothed out first).
class AudioTimeline {
 public:
  static constexpr int64_t kDriftLimitMicros = 5'000;

  AudioTimeline(int sampleRate, uint64_t latencyMicros);

  // The machine time of the first of the next `frames` frames, asked for at
  // host time `hostMicros`. It is negative while the stream is younger than
  // its latency.
  int64_t nextBuffer(uint64_t hostMicros, size_t frames);

 private:
  int sampleRate_;
  int64_t latencyMicros_;
  bool anchored_ = false;
  int64_t anchorMicros_ = 0;
  uint64_t framesSinceAnchor_ = 0;
  double drift_ = 0.0;  // smoothed: stream time minus where it should be
};

}  // namespace platform
