#include <array>

#include "fuzz/targets.h"
#include "platform/music/music_device.h"

namespace fuzz {

// Plays the bytes as a looping tune: some frames synthesised, a few seconds
// skipped, a stop and a resume.
int midiTarget(const uint8_t* data, size_t size) {
  platform::MusicDevice device;
  device.setLoop(true);
  if (!device.play({data, size})) return 0;
  std::array<int16_t, 2 * 512> buffer;
  for (int i = 0; i < 4; ++i) device.render(buffer.data(), buffer.size() / 2);
  device.advance(3 * platform::MusicDevice::kSampleRate);
  device.stop();
  device.resume();
  device.render(buffer.data(), buffer.size() / 2);
  return 0;
}

}  // namespace fuzz
