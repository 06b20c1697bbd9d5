#include "platform/music/music_device.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/music/fm_synth.h"
#include "platform/music/opl_chip.h"
#include "platform/music/sequencer.h"
#include "platform/music/smf.h"

namespace platform {
namespace {

// The longest stretch rendered under the lock, so control calls wait briefly.
constexpr size_t kSliceFrames = 512;

}  // namespace

struct MusicDevice::Impl {
  mutable std::mutex mutex;
  OplChip chip{kSampleRate};
  FmSynth synth{chip};
  Sequencer sequencer;
  // The notes that were held when playing stopped, to sound on resume.
  std::vector<FmSynth::HeldNote> heldAtStop;

  // Runs the sequence for `frames`, synthesising into `stereo` unless null.
  // Events are applied before the first frame at or after their time.
  void run(int16_t* stereo, size_t frames) {
    const bool synthesising = stereo != nullptr;
    sequencer.dispatchDue(synth);
    while (frames > 0) {
      const auto span = static_cast<size_t>(sequencer.framesUntilDue(frames));
      if (synthesising) {
        chip.generate(stereo, span);
        stereo += 2 * span;
      }
      sequencer.advance(span);
      frames -= span;
      sequencer.dispatchDue(synth);
    }
    if (!synthesising) chip.settle();
  }

  void runInSlices(int16_t* stereo, size_t frames) {
    while (frames > 0) {
      const size_t slice = std::min(frames, kSliceFrames);
      {
        std::lock_guard lock(mutex);
        run(stereo, slice);
      }
      if (stereo) stereo += 2 * slice;
      frames -= slice;
    }
  }
};

MusicDevice::MusicDevice() : impl_(std::make_unique<Impl>()) {}

MusicDevice::~MusicDevice() = default;

bool MusicDevice::play(std::span<const uint8_t> smf) {
  auto parsed = parseSmf(smf);  // outside the lock: the audio side goes on meanwhile
  std::lock_guard lock(impl_->mutex);
  // Each tune starts from the channels' power-on state, but for the volumes
  // set from outside.
  impl_->synth.silence();
  impl_->synth.resetChannels();
  if (auto* sequence = std::get_if<Sequence>(&parsed)) {
    impl_->sequencer.load(std::move(*sequence));
    return true;
  }
  impl_->sequencer.unload();
  return false;
}

void MusicDevice::stop() {
  std::lock_guard lock(impl_->mutex);
  // A second stop finds every voice silent: the notes of the first stay.
  if (impl_->sequencer.playing()) impl_->heldAtStop = impl_->synth.heldNotes();
  impl_->sequencer.stop();
  impl_->synth.silence();
}

void MusicDevice::resume() {
  std::lock_guard lock(impl_->mutex);
  if (impl_->sequencer.playing()) return;  // what a stop kept belongs to an older tune
  impl_->sequencer.resume();
  if (impl_->sequencer.playing()) impl_->synth.replay(impl_->heldAtStop);
  impl_->heldAtStop.clear();
}

bool MusicDevice::playing() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->sequencer.playing();
}

void MusicDevice::setLoop(bool loop) {
  std::lock_guard lock(impl_->mutex);
  impl_->sequencer.setLoop(loop);
}

void MusicDevice::setChannelVolume(uint8_t channel, uint8_t level) {
  std::lock_guard lock(impl_->mutex);
  impl_->synth.setChannelVolume(channel, level);
}

void MusicDevice::reset() {
  std::lock_guard lock(impl_->mutex);
  impl_->sequencer.stop();
  impl_->heldAtStop.clear();
  impl_->chip.reset();
  impl_->synth.reset();
}

void MusicDevice::render(int16_t* stereo, size_t frames) {
  impl_->runInSlices(stereo, frames);
}

void MusicDevice::advance(size_t frames) {
  {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->sequencer.playing()) return;
  }
  impl_->runInSlices(nullptr, frames);
}

}  // namespace platform
