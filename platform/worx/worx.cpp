/*
 * Turns the kit's calls into operations on the machine's music device, file reads through Dos and
 * a countdown on the machine's clock. StartWorx has to come first: started_ gates the other calls,
 * which otherwise return at once with a neutral answer. Most calls that act also leave a line in
 * the machine's music log.
 */
#include "platform/worx/worx.h"

#include <algorithm>
#include <string>

#include "platform/dos/dos.h"
#include "platform/machine/machine.h"

namespace platform {

Worx::Worx(Machine& machine, Dos& dos) : machine_(machine), dos_(dos) {}

// Joins the call and its numbers with spaces: channel 3 at level 100 gives "SetChannelVolume 3
// 100".
void Worx::log(std::string_view call, std::optional<int64_t> a, std::optional<int64_t> b) {
  std::string entry(call);
  if (a) entry += " " + std::to_string(*a);
  if (b) entry += " " + std::to_string(*b);
  machine_.noteMusicCall(entry);
  if (machine_.observed()) machine_.report({.kind = Observation::Kind::Music, .text = entry});
}

void Worx::StartWorx() {
  started_ = true;
  machine_.music().reset();
  log("StartWorx");
}

void Worx::CloseWorx() {
  if (!started_) return;
  machine_.music().stop();
  machine_.music().reset();
  started_ = false;
  log("CloseWorx");
}

int32_t Worx::OpenElement(std::string_view name) {
  if (!started_) return -1;
  auto bytes = dos_.readFile(name);
  // A failed open empties the element, so a later ElementRead copies nothing rather than the
  // previous file.
  element_ = bytes ? std::move(*bytes) : std::vector<uint8_t>{};
  const int32_t size = bytes ? static_cast<int32_t>(element_.size()) : -1;
  log("OpenElement " + std::string(name), size);
  return size;
}

void Worx::ElementRead(std::span<uint8_t> buffer) {
  if (!started_) return;
  // The shorter side sets the count, and the rest of a larger buffer keeps its contents. No
  // position is kept: each read starts at the beginning.
  std::copy_n(element_.begin(), std::min(buffer.size(), element_.size()), buffer.begin());
}

SequenceBlock Worx::GetSequence(std::string_view name) {
  const int32_t size = OpenElement(name);
  if (size < 0) return nullptr;
  // The block is a copy of its own, so the next OpenElement leaves it alone. An empty file gives
  // an empty block, not null.
  auto block = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(size));
  ElementRead(*block);
  return block;
}

void Worx::PlayMIDBlock(const SequenceBlock& block) {
  if (!started_ || !block) return;
  // The card keeps what it needs of the block: the caller may free it.
  const bool accepted = machine_.music().play(*block);
  log(accepted ? "PlayMIDBlock" : "PlayMIDBlock refused");
}

void Worx::StopSequence() {
  if (!started_) return;
  machine_.music().stop();
  log("StopSequence");
}

void Worx::ContinueSequence() {
  if (!started_) return;
  machine_.music().resume();
  log("ContinueSequence");
}

int Worx::SequencePlaying() {
  return started_ && machine_.musicPlaying() ? 1 : 0;
}

void Worx::SetLoopMode(int mode) {
  if (!started_) return;
  machine_.music().setLoop(mode == 1);
  log("SetLoopMode", mode);
}

void Worx::SetChannelVolume(uint8_t channel, uint8_t level) {
  if (!started_) return;
  machine_.music().setChannelVolume(channel, level);
  log("SetChannelVolume", channel, level);
}

void Worx::SetRealTime(uint16_t milliseconds) {
  if (!started_) return;
  countdownEndsAt_ = machine_.micros() + uint64_t{milliseconds} * 1000;
}

int Worx::TimerDone() {
  // Without the kit the countdown counts as over, so a loop waiting on it ends.
  if (!started_) return 1;
  if (machine_.micros() >= countdownEndsAt_) return 1;
  // Idles towards the deadline, then reads the clock again: the answer rests on the time reached,
  // not on the wait having returned.
  machine_.pollIdle(countdownEndsAt_);
  return machine_.micros() >= countdownEndsAt_ ? 1 : 0;
}

}  // namespace platform
