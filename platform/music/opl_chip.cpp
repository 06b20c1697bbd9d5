#include "platform/music/opl_chip.h"

#include "platform/music/private/opl_core.h"

#include <algorithm>

namespace platform {
namespace {

constexpr uint16_t kOpl3Enable = 0x105;
// Beyond this many queued writes they are merged, keeping memory bounded.
// Twice the register count, so merging runs at most every few hundred writes;
// Nuked's emulator queues up to 1024 writes of its own.
constexpr size_t kMaxPending = 2 * OplChip::kRegisters;
// How often a sounding chip looks whether it has come to rest.
constexpr size_t kRestCheckFrames = 256;

}  // namespace

OplChip::OplChip(int sampleRate, OplEmulator emulator)
    : core_(emulator == OplEmulator::Nuked ? MakeNukedCore(sampleRate)
                                           : MakeWoodyCore(sampleRate)) {
  pending_.reserve(kMaxPending);
  reset();
}

OplChip::~OplChip() = default;

void OplChip::reset() {
  core_->reset();
  registers_.fill(0);
  emulated_.fill(0);
  pending_.clear();
  settled_ = true;
  resting_ = false;
  write(kOpl3Enable, 1);
}

void OplChip::write(uint16_t reg, uint8_t value) {
  if (registers_[reg] == value) return;
  registers_[reg] = value;
  if (pending_.size() == kMaxPending) settle();
  pending_.emplace_back(reg, value);
  settled_ = false;
}

void OplChip::settle() {
  // Without a write since, the writes waiting are already the final values.
  if (settled_) return;
  settled_ = true;
  pending_.clear();
  for (uint16_t reg = 0; reg < kRegisters; ++reg) {
    if (registers_[reg] != emulated_[reg]) pending_.emplace_back(reg, registers_[reg]);
  }
}

void OplChip::sendPending() {
  for (const auto& [reg, value] : pending_) {
    core_->write(reg, value);
    emulated_[reg] = value;
    if (observer_) observer_(framesGenerated_, reg, value);
  }
  if (!pending_.empty()) resting_ = false;
  pending_.clear();
}

bool OplChip::generate(int16_t* stereo, size_t frames) {
  sendPending();
  const bool sounded = !resting_;
  while (frames > 0 && !resting_) {
    const size_t chunk = std::min(frames, kRestCheckFrames);
    core_->generate(stereo, chunk);
    stereo += 2 * chunk;
    frames -= chunk;
    framesGenerated_ += chunk;
    resting_ = core_->atRest();
  }
  std::fill_n(stereo, 2 * frames, int16_t{0});
  framesGenerated_ += frames;
  return sounded;
}

}  // namespace platform
