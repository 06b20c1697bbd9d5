#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace platform {

class Dos;
class Machine;

// A loaded sequence: the bytes of a music file in one memory block.
using SequenceBlock = std::shared_ptr<const std::vector<uint8_t>>;

// The sequencer kit's services, as the game calls them: music files are read
// whole into memory and played on the music card in the background. Without
// StartWorx the kit is not there and every call does nothing.
class Worx {
 public:
  Worx(Machine& machine, Dos& dos);

  void StartWorx();
  void CloseWorx();
  bool started() const { return started_; }

  // Opens a file for ElementRead: its size, or -1 when it cannot be opened.
  int32_t OpenElement(std::string_view name);
  // Copies the opened file's first bytes into the buffer.
  void ElementRead(std::span<uint8_t> buffer);
  // The whole file in a new block, or nothing when it cannot be opened.
  SequenceBlock GetSequence(std::string_view name);

  void PlayMIDBlock(const SequenceBlock& block);
  void StopSequence();
  void ContinueSequence();
  int SequencePlaying();  // 1 while a sequence plays
  void SetLoopMode(int mode);
  void SetChannelVolume(uint8_t channel, uint8_t level);
  // The kit's millisecond countdown.
  void SetRealTime(uint16_t milliseconds);
  int TimerDone();  // non-zero once the countdown has run out

 private:
  void log(std::string_view call, std::optional<int64_t> a = {}, std::optional<int64_t> b = {});

  Machine& machine_;
  Dos& dos_;
  bool started_ = false;
  std::vector<uint8_t> element_;
  uint64_t countdownEndsAt_ = 0;
};

}  // namespace platform
