#include "platform/music/music_device.h"

#include <atomic>
#include <deque>
#include <utility>

#include "platform/music/fm_synth.h"
#include "platform/music/private/spsc_queue.h"
#include "platform/music/sequencer.h"
#include "platform/music/smf.h"

namespace platform {
namespace {

// A control operation on its way to the audio side.
struct Command {
  enum class Op : uint8_t { Load, Unload, Stop, Resume, Loop, Volume, Reset };
  Op op;
  uint8_t channel = 0;
  uint8_t value = 0;
  uint64_t load = 0;                   // Load, Unload: the number of the play() it answers
  const Sequence* sequence = nullptr;  // Load
};

// Far more operations than a program makes between two audio buffers.
constexpr size_t kQueuedCommands = 1024;

}  // namespace

struct MusicDevice::Impl {
  explicit Impl(OplEmulator emulator) : chip(kSampleRate, emulator) {}

  // --- The audio side's own.
  OplChip chip;
  FmSynth synth{chip};
  Sequencer sequencer;
  // The notes that were held when playing stopped, to sound on resume.
  FmSynth::HeldNotes heldAtStop;

  // --- From the program side to the audio side and back.
  SpscQueue<Command, kQueuedCommands> commands;
  std::atomic<uint64_t> applied{0};  // operations carried out, counted
  std::atomic<bool> sequencerPlaying{false};
  std::atomic<uint64_t> loadInUse{0};  // the play() whose sequence the sequencer holds

  // --- The program side's own.
  uint64_t sent = 0;
  bool playingOnceApplied = false;  // what playing() says once the audio side is up to date
  bool loaded = false;
  uint64_t loads = 0;
  // The sequences handed over, by the number of their play(); each lives
  // until the audio side has taken a later one.
  std::deque<std::pair<uint64_t, std::unique_ptr<Sequence>>> sequences;
  std::deque<Command> heldBack;  // in order after the queued ones

  // `playingAfter`: what playing() says once the audio side has carried out
  // the command.
  void send(const Command& command, bool playingAfter) {
    playingOnceApplied = playingAfter;
    deliverHeldBack();
    if (!heldBack.empty() || !commands.push(command)) heldBack.push_back(command);
    ++sent;
    const uint64_t inUse = loadInUse.load(std::memory_order_acquire);
    while (!sequences.empty() && sequences.front().first < inUse) sequences.pop_front();
  }

  void deliverHeldBack() {
    while (!heldBack.empty() && commands.push(heldBack.front())) heldBack.pop_front();
  }

  bool playing() {
    deliverHeldBack();
    if (applied.load(std::memory_order_acquire) != sent) return playingOnceApplied;
    return sequencerPlaying.load(std::memory_order_acquire);
  }

  // Audio side: carries out the operations sent so far, in order.
  void applyCommands() {
    uint64_t count = applied.load(std::memory_order_relaxed);
    const uint64_t before = count;
    for (const Command* command; (command = commands.front()); commands.pop(), ++count) {
      apply(*command);
    }
    if (count == before) return;
    sequencerPlaying.store(sequencer.playing(), std::memory_order_release);
    applied.store(count, std::memory_order_release);
  }

  void apply(const Command& command) {
    switch (command.op) {
      case Command::Op::Load:
      case Command::Op::Unload:
        // Each tune starts from the channels' power-on state, but for the
        // volumes set from outside.
        synth.silence();
        synth.resetChannels();
        if (command.sequence) {
          sequencer.load(*command.sequence);
        } else {
          sequencer.unload();
        }
        loadInUse.store(command.load, std::memory_order_release);
        break;
      case Command::Op::Stop:
        // A second stop finds every voice silent: the notes of the first stay.
        if (sequencer.playing()) heldAtStop = synth.heldNotes();
        sequencer.stop();
        synth.silence();
        break;
      case Command::Op::Resume:
        if (sequencer.playing()) return;  // what a stop kept belongs to an older tune
        sequencer.resume();
        if (sequencer.playing()) synth.replay(heldAtStop);
        heldAtStop.clear();
        break;
      case Command::Op::Loop:
        sequencer.setLoop(command.value != 0);
        break;
      case Command::Op::Volume:
        synth.setChannelVolume(command.channel, command.value);
        break;
      case Command::Op::Reset:
        sequencer.stop();
        heldAtStop.clear();
        chip.reset();
        synth.reset();
        break;
    }
  }

  // Runs the sequence for `frames`, synthesising into `stereo` unless null.
  // Events are applied before the first frame at or after their time. True
  // when the chip made sound.
  bool run(int16_t* stereo, size_t frames) {
    const bool synthesising = stereo != nullptr;
    bool sounded = false;
    sequencer.dispatchDue(synth);
    while (frames > 0) {
      const auto span = static_cast<size_t>(sequencer.framesUntilDue(frames));
      if (synthesising) {
        sounded |= chip.generate(stereo, span);
        stereo += 2 * span;
      }
      sequencer.advance(span);
      frames -= span;
      sequencer.dispatchDue(synth);
    }
    if (!synthesising) chip.settle();
    sequencerPlaying.store(sequencer.playing(), std::memory_order_release);
    return sounded;
  }
};

MusicDevice::MusicDevice(OplEmulator emulator) : impl_(std::make_unique<Impl>(emulator)) {}

MusicDevice::~MusicDevice() = default;

bool MusicDevice::play(std::span<const uint8_t> smf) {
  auto parsed = parseSmf(smf);
  Command command{Command::Op::Unload};
  command.load = ++impl_->loads;
  auto* sequence = std::get_if<Sequence>(&parsed);
  if (sequence) {
    auto owned = std::make_unique<Sequence>(std::move(*sequence));
    command = {Command::Op::Load, 0, 0, command.load, owned.get()};
    impl_->sequences.emplace_back(command.load, std::move(owned));
  }
  impl_->loaded = sequence != nullptr;
  impl_->send(command, impl_->loaded);
  return sequence != nullptr;
}

void MusicDevice::stop() {
  impl_->send({Command::Op::Stop}, false);
}

void MusicDevice::resume() {
  impl_->send({Command::Op::Resume}, impl_->loaded);
}

bool MusicDevice::playing() const {
  return impl_->playing();
}

void MusicDevice::setLoop(bool loop) {
  impl_->send({Command::Op::Loop, 0, static_cast<uint8_t>(loop)}, impl_->playing());
}

void MusicDevice::setChannelVolume(uint8_t channel, uint8_t level) {
  impl_->send({Command::Op::Volume, channel, level}, impl_->playing());
}

void MusicDevice::reset() {
  impl_->send({Command::Op::Reset}, false);
}

void MusicDevice::deliverHeldBack() {
  impl_->deliverHeldBack();
}

bool MusicDevice::render(int16_t* stereo, size_t frames) {
  impl_->applyCommands();
  return impl_->run(stereo, frames);
}

void MusicDevice::advance(size_t frames) {
  impl_->applyCommands();
  if (impl_->sequencer.playing()) impl_->run(nullptr, frames);
}

void MusicDevice::observeChipWrites(OplChip::WriteObserver observer) {
  impl_->chip.observeWrites(std::move(observer));
}

}  // namespace platform
