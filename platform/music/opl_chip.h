#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class CNemuopl;

namespace platform {

// The emulated OPL3 (Nuked OPL3 through AdPlug) in OPL3 mode, with a copy of
// its registers; 0x100-0x1FF are the second bank. Writes reach the emulator in
// order just before it next generates sound. Writes made while time passes
// without synthesis are merged into the final register values, so skipping
// ahead never replays stale notes.
class OplChip {
 public:
  static constexpr uint16_t kRegisters = 0x200;

  explicit OplChip(int sampleRate);
  ~OplChip();
  OplChip(const OplChip&) = delete;
  OplChip& operator=(const OplChip&) = delete;

  // All registers to zero, then OPL3 mode on.
  void reset();
  void write(uint16_t reg, uint8_t value);
  uint8_t read(uint16_t reg) const { return registers_[reg]; }
  // Interleaved stereo, left first.
  void generate(int16_t* stereo, size_t frames);
  // For time that passed without synthesis: the writes so far reach the
  // emulator as their final values only.
  void settle();

 private:
  std::unique_ptr<CNemuopl> opl_;
  std::array<uint8_t, kRegisters> registers_{};
  std::array<uint8_t, kRegisters> emulated_{};  // as last sent to the emulator
  std::vector<std::pair<uint16_t, uint8_t>> pending_;
};

}  // namespace platform
