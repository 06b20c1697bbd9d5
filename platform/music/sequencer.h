#pragma once

#include <cstdint>

#include "platform/music/smf.h"

namespace platform {

class FmSynth;

// The play position in a sequence, counted in frames, and what happens at its
// end: a restart when looping, else the end of playing.
class Sequencer {
 public:
  // Sequences shorter than this still take this long; it bounds how often a
  // loop restarts, and so the work per rendered frame.
  static constexpr uint64_t kMinimumLength = kSmfSampleRate / 8;

  // Starts `sequence` from its beginning; it must outlive its use here.
  void load(const Sequence& sequence);
  void unload();
  void stop() { playing_ = false; }
  // Goes on from the position where it stopped.
  void resume();
  bool playing() const { return playing_; }
  void setLoop(bool loop) { loop_ = loop; }

  // Sends `synth` every event due at the position, then handles the end.
  void dispatchDue(FmSynth& synth);
  // Frames from the position to the next event or the end; all of `limit`
  // when not playing.
  uint64_t framesUntilDue(uint64_t limit) const;
  // Moves the position on while playing.
  void advance(uint64_t frames);

 private:
  const Sequence* sequence_ = nullptr;
  uint64_t length_ = 0;
  uint64_t position_ = 0;
  size_t next_ = 0;
  bool playing_ = false;
  bool loop_ = false;
};

}  // namespace platform
