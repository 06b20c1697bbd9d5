#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>

#include "platform/music/music_device.h"
#include "platform/music/private/spsc_queue.h"

namespace platform {

// A tone change of the PC speaker at a machine time. 0 Hz is silence.
struct ToneChange {
  uint64_t atMicros = 0;
  uint32_t hertz = 0;
  bool operator==(const ToneChange&) const = default;
};

// The speaker as a timeline: the program stamps tone changes with machine time,
// the audio side plays them back in order at a fixed latency behind, so their
// lengths are exact however the program's own work is scheduled. The changes
// pass from the program's thread to the audio side without a lock.
class Speaker {
 public:
  // The speaker and the music card sound through one device.
  static constexpr int kSampleRate = MusicDevice::kSampleRate;

  // Program side.
  void change(ToneChange c);
  // Hands on the changes that found the queue to the audio side full.
  void deliverHeldBack();
  // A square wave through a gentle low-pass (the speaker cone and cabinet),
  // or the raw square.
  void setLowPass(bool on) { lowPass_.store(on, std::memory_order_relaxed); }

  // Audio side: fills `frames` mono samples with the sound from machine time
  // `fromMicros` on, consuming the changes that fall before the end of that
  // span. False when the whole span is silence (zeros), which costs next to
  // nothing.
  bool render(float* out, size_t frames, uint64_t fromMicros);

 private:
  // Well over the audio side's latency of changes at the quickest pace a
  // program keeps (one per 10 us); beyond it they are held back in order.
  static constexpr size_t kQueued = 1 << 14;

  // Sound from frame `from` to `to` at the current tone; false when silent.
  bool synthesise(float* out, size_t from, size_t to, bool lowPass);

  SpscQueue<ToneChange, kQueued> queued_;
  std::deque<ToneChange> heldBack_;  // program side, in order after the queued ones
  std::atomic<bool> lowPass_{true};
  // The audio side's own.
  uint32_t hertz_ = 0;
  double phase_ = 0.0;
  double filtered_ = 0.0;
};

}  // namespace platform
