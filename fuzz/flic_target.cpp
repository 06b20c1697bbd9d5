#include "fuzz/targets.h"
#include "platform/codecs/flic.h"

namespace fuzz {

namespace {

constexpr int kMaxFramesPlayed = 512;
// After the rewind: the ring frame (or the first frame again) and the frame
// after it. The frames beyond were read in the first pass from the same
// bytes into a canvas of the same size; nothing the reader does depends on
// the pixels it drew, so playing them again shows nothing new.
constexpr int kFramesPlayedAfterRewind = 2;

void play(platform::FlicReader& reader, platform::FlicFrame& canvas, int frames) {
  for (int played = 0; played < frames; ++played) {
    if (!reader.nextFrame(canvas)) return;
  }
}

}  // namespace

// Plays a pass, then loops once through the ring frame.
int flicTarget(const uint8_t* data, size_t size) {
  auto reader = platform::FlicReader::open({data, size});
  if (!reader) return 0;
  // One canvas for the run, cleared by the reader for each animation.
  static platform::FlicFrame canvas;
  canvas.width = 0;
  play(*reader, canvas, kMaxFramesPlayed);
  reader->rewind();
  play(*reader, canvas, kFramesPlayedAfterRewind);
  return 0;
}

}  // namespace fuzz
