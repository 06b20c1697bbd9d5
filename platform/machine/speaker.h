#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

namespace platform {

// A tone change of the PC speaker at a machine time. 0 Hz is silence.
struct ToneChange {
  uint64_t atMicros = 0;
  uint32_t hertz = 0;
  bool operator==(const ToneChange&) const = default;
};

// The speaker as a timeline: the program stamps tone changes with machine time,
// the audio side plays them back in order at a fixed latency behind, so their
// lengths are exact however the program's own work is scheduled.
class Speaker {
 public:
  static constexpr int kSampleRate = 48000;

  void change(ToneChange c);

  // Fills `frames` mono samples with the sound from machine time `fromMicros`
  // on, consuming the changes that fall before the end of that span.
  void render(float* out, size_t frames, uint64_t fromMicros);

  // A square wave through a gentle low-pass (the speaker cone and cabinet),
  // or the raw square.
  void setLowPass(bool on);

 private:
  std::mutex mutex_;
  std::deque<ToneChange> pending_;
  uint32_t hertz_ = 0;
  double phase_ = 0.0;
  double filtered_ = 0.0;
  bool lowPass_ = true;
};

}  // namespace platform
