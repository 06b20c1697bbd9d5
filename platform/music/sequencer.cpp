#include "platform/music/sequencer.h"

#include <algorithm>

#include "platform/music/fm_synth.h"

namespace platform {

void Sequencer::load(const Sequence& sequence) {
  sequence_ = &sequence;
  length_ = std::max(sequence_->endFrame, kMinimumLength);
  position_ = 0;
  next_ = 0;
  playing_ = true;
}

void Sequencer::unload() {
  sequence_ = nullptr;
  playing_ = false;
}

void Sequencer::resume() {
  if (sequence_) playing_ = true;
}

void Sequencer::dispatchDue(FmSynth& synth) {
  if (!playing_) return;
  for (;;) {
    const auto& events = sequence_->events;
    for (; next_ < events.size() && events[next_].frame <= position_; ++next_) {
      synth.handle(events[next_]);
    }
    if (position_ < length_) return;
    synth.releaseAll();
    if (!loop_) {
      playing_ = false;
      return;
    }
    position_ = 0;
    next_ = 0;
  }
}

uint64_t Sequencer::framesUntilDue(uint64_t limit) const {
  if (!playing_) return limit;
  const auto& events = sequence_->events;
  const uint64_t due = next_ < events.size() ? events[next_].frame : length_;
  return std::min(limit, due - position_);
}

void Sequencer::advance(uint64_t frames) {
  if (playing_) position_ += frames;
}

}  // namespace platform
