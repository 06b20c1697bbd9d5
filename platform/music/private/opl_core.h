#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/music/opl_emulator.h"

namespace platform {

// One emulated chip: register writes in, stereo sound out, at the rate it
// was made for. Not copyable: the emulators keep pointers into themselves.
class OplCore {
 public:
  OplCore() = default;
  OplCore(const OplCore&) = delete;
  OplCore& operator=(const OplCore&) = delete;
  virtual ~OplCore() = default;
  // The chip as at power-on: every register zero.
  virtual void reset() = 0;
  virtual void write(uint16_t reg, uint8_t value) = 0;
  // Interleaved stereo, left first.
  virtual void generate(int16_t* stereo, size_t frames) = 0;
  // Every operator's envelope has died away and no write waits: stepping
  // the chip on would only make silence.
  virtual bool atRest() const = 0;
};

std::unique_ptr<OplCore> MakeWoodyCore(int sampleRate);
std::unique_ptr<OplCore> MakeNukedCore(int sampleRate);

}  // namespace platform
