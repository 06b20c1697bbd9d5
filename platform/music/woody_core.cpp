// AdPlug's copy of DOSBox's OPL3 emulator by Ken Silverman and Woody, driven
// as its CWemuopl does.
extern "C" {
#include <adplug/woodyopl.h>
}

#include <algorithm>
#include <iterator>
#include <mutex>

#include "platform/music/private/opl_core.h"

namespace platform {
namespace {

constexpr Bit32u kStereo = 2;
constexpr Bit32u kBytesPerSample = 2;

// The emulator keeps its tables and its working buffers in globals, so two
// chips may not run it at once. Only the audio side of a music device drives
// its chip: the program never waits on this, and with one device, as in the
// game, it is never contended.
std::mutex& sharedState() {
  static std::mutex mutex;
  return mutex;
}

class WoodyCore final : public OplCore {
 public:
  explicit WoodyCore(int sampleRate) : sampleRate_(static_cast<Bit32u>(sampleRate)) { reset(); }

  void reset() override {
    const std::lock_guard lock(sharedState());
    chip_.adlib_init(sampleRate_, kStereo, kBytesPerSample);
  }
  void write(uint16_t reg, uint8_t value) override {
    const std::lock_guard lock(sharedState());
    chip_.adlib_write(reg, value);
  }
  void generate(int16_t* stereo, size_t frames) override {
    const std::lock_guard lock(sharedState());
    chip_.adlib_getsample(stereo, static_cast<Bits>(frames));
  }
  // Writes take effect at once; an operator is off once its release ends.
  bool atRest() const override {
    return std::all_of(std::begin(chip_.op), std::end(chip_.op),
                       [](const op_type& op) { return op.op_state == OF_TYPE_OFF; });
  }

 private:
  Bit32u sampleRate_;
  OPLChipClass chip_{};
};

}  // namespace

std::unique_ptr<OplCore> MakeWoodyCore(int sampleRate) {
  return std::make_unique<WoodyCore>(sampleRate);
}

}  // namespace platform
