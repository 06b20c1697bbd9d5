#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/music/opl_emulator.h"

namespace platform {

class OplCore;

// An emulated OPL3 (see OplEmulator) in OPL3 mode, with a copy of its
// registers; 0x100-0x1FF are the second bank. Writes reach the emulator in
// order just before it next generates sound. Writes made while time passes
// without synthesis are merged into the final register values, so skipping
// ahead never replays stale notes.
//
// Once every operator's envelope has died away and no write waits, the chip
// is at rest: it is not stepped, and its sound is silence, until the next
// write wakes it.
class OplChip {
 public:
  static constexpr uint16_t kRegisters = 0x200;
  // A write as it reaches the emulator: at the frame, counted from the
  // chip's start, whose sound it shapes first.
  using WriteObserver = std::function<void(uint64_t frame, uint16_t reg, uint8_t value)>;

  explicit OplChip(int sampleRate, OplEmulator emulator = kDefaultOplEmulator);
  ~OplChip();
  OplChip(const OplChip&) = delete;
  OplChip& operator=(const OplChip&) = delete;

  // All registers to zero, then OPL3 mode on.
  void reset();
  void write(uint16_t reg, uint8_t value);
  uint8_t read(uint16_t reg) const { return registers_[reg]; }
  // Interleaved stereo, left first. False when the chip was at rest
  // throughout and wrote silence.
  bool generate(int16_t* stereo, size_t frames);
  // For time that passed without synthesis: the writes so far reach the
  // emulator as their final values only.
  void settle();
  bool atRest() const { return resting_ && pending_.empty(); }
  // For recording the chip's register stream (benchmarks, dumps).
  void observeWrites(WriteObserver observer) { observer_ = std::move(observer); }

 private:
  void sendPending();

  std::unique_ptr<OplCore> core_;
  std::array<uint8_t, kRegisters> registers_{};
  std::array<uint8_t, kRegisters> emulated_{};  // as last sent to the emulator
  std::vector<std::pair<uint16_t, uint8_t>> pending_;
  bool settled_ = true;  // pending_ is as settle() leaves it: no write since
  bool resting_ = false;
  uint64_t framesGenerated_ = 0;
  WriteObserver observer_;
};

}  // namespace platform
