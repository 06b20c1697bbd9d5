#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "platform/music/opl_chip.h"

namespace platform {

// The FM music card with its sequencer: plays a Standard MIDI File on an
// emulated OPL3 chip. The program thread calls the control operations; the
// audio side calls render() (or advance() where no sound is wanted). The
// sequencer keeps its own time, counted in rendered frames.
//
// The control operations reach the audio side in order, through a queue
// without locks, and take effect at the start of its next render() or
// advance(); the audio side never waits on the program nor allocates.
class MusicDevice {
 public:
  static constexpr int kSampleRate = 48000;

  explicit MusicDevice(OplEmulator emulator = kDefaultOplEmulator);
  ~MusicDevice();
  MusicDevice(const MusicDevice&) = delete;
  MusicDevice& operator=(const MusicDevice&) = delete;

  // Starts the file from its beginning, every note and controller afresh but
  // the volumes setChannelVolume gave. Data that is not a Standard MIDI File
  // of format 0 or 1 is refused (false) and leaves the device silent.
  bool play(std::span<const uint8_t> smf);
  // Silences the card and keeps the position.
  void stop();
  // Goes on from where stop() left it; the notes held there sound again at
  // once.
  void resume();
  bool playing() const;
  void setLoop(bool loop);
  // The channel's volume controller, now and for the tunes that follow.
  void setChannelVolume(uint8_t channel, uint8_t level);
  // The FM chip's reset, as the kit does when it starts.
  void reset();

  // Program side: hands on the operations that found the queue full.
  void deliverHeldBack();

  // Renders interleaved stereo 16-bit samples; false when they are all
  // silence, for which the chip, at rest, did no work.
  bool render(int16_t* stereo, size_t frames);
  // Runs the sequencer for `frames` without synthesis.
  void advance(size_t frames);
  // For recording the register writes the music makes (benchmarks, dumps);
  // set before rendering starts.
  void observeChipWrites(OplChip::WriteObserver observer);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
