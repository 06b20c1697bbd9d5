#include <array>

#include "fuzz/targets.h"
#include "platform/music/music_device.h"

namespace fuzz {

// Plays the bytes as a looping tune: a few seconds sequenced without sound (a
// fault of the reader shows in the events, not in the synthesis), a stop and
// a resume, then a few frames synthesised to reach the voices.
int midiTarget(const uint8_t* data, size_t size) {
  platform::MusicDevice device;
  device.setLoop(true);
  if (!device.play({data, size})) return 0;
  device.advance(3 * platform::MusicDevice::kSampleRate);
  device.stop();
  device.resume();
  std::array<int16_t, 2 * 64> buffer;
  device.render(buffer.data(), buffer.size() / 2);
  return 0;
}

}  // namespace fuzz
