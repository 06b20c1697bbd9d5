#include "fuzz/targets.h"
#include "platform/codecs/flic.h"

namespace fuzz {

namespace {

constexpr int kMaxFramesPlayed = 512;

void playPass(platform::FlicReader& reader, platform::FlicFrame& canvas) {
  for (int played = 0; played < kMaxFramesPlayed; ++played) {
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
  playPass(*reader, canvas);
  reader->rewind();
  playPass(*reader, canvas);
  return 0;
}

}  // namespace fuzz
