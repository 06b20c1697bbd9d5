// AdPlug's Nuked OPL3, driven as its CNemuopl does.
extern "C" {
#include <adplug/nukedopl.h>
}

#include <algorithm>
#include <iterator>

#include "platform/music/private/opl_core.h"

namespace platform {
namespace {

// An envelope at its floor: the operator adds nothing to the sound.
constexpr int kEnvelopeFloor = 0x1FF;
// A write the emulator has queued but not yet applied.
constexpr uint16_t kQueuedWrite = 0x200;

class NukedCore final : public OplCore {
 public:
  explicit NukedCore(int sampleRate) : sampleRate_(static_cast<Bit32u>(sampleRate)) { reset(); }

  void reset() override { OPL3_Reset(&chip_, sampleRate_); }
  // Buffered, as the real chip takes a while over each write.
  void write(uint16_t reg, uint8_t value) override { OPL3_WriteRegBuffered(&chip_, reg, value); }
  void generate(int16_t* stereo, size_t frames) override {
    OPL3_GenerateStream(&chip_, stereo, static_cast<Bit32u>(frames));
  }
  bool atRest() const override {
    if (chip_.writebuf[chip_.writebuf_cur].reg & kQueuedWrite) return false;
    return std::all_of(std::begin(chip_.slot), std::end(chip_.slot), [](const opl3_slot& slot) {
      return slot.key == 0 && slot.eg_rout == kEnvelopeFloor;
    });
  }

 private:
  Bit32u sampleRate_;
  opl3_chip chip_{};
};

}  // namespace

std::unique_ptr<OplCore> MakeNukedCore(int sampleRate) {
  return std::make_unique<NukedCore>(sampleRate);
}

}  // namespace platform
