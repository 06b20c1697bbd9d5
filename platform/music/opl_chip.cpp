#include "platform/music/opl_chip.h"

#include <adplug/nemuopl.h>

#include <algorithm>
#include <climits>

namespace platform {
namespace {

constexpr uint16_t kOpl3Enable = 0x105;
// Beyond this many queued writes they are merged, keeping memory bounded.
// Twice the register count, so merging runs at most every few hundred writes;
// the emulator queues up to 1024 writes itself.
constexpr size_t kMaxPending = 2 * OplChip::kRegisters;

}  // namespace

OplChip::OplChip(int sampleRate) : opl_(std::make_unique<CNemuopl>(sampleRate)) {
  reset();
}

OplChip::~OplChip() = default;

void OplChip::reset() {
  opl_->init();
  registers_.fill(0);
  emulated_.fill(0);
  pending_.clear();
  write(kOpl3Enable, 1);
}

void OplChip::write(uint16_t reg, uint8_t value) {
  if (registers_[reg] == value) return;
  registers_[reg] = value;
  if (pending_.size() == kMaxPending) settle();
  pending_.emplace_back(reg, value);
}

void OplChip::settle() {
  pending_.clear();
  for (uint16_t reg = 0; reg < kRegisters; ++reg) {
    if (registers_[reg] != emulated_[reg]) pending_.emplace_back(reg, registers_[reg]);
  }
}

void OplChip::generate(int16_t* stereo, size_t frames) {
  // CNemuopl takes the second bank's registers as reg | 0x100.
  for (const auto& [reg, value] : pending_) {
    opl_->write(reg, value);
    emulated_[reg] = value;
  }
  pending_.clear();
  while (frames > 0) {
    const size_t chunk = std::min<size_t>(frames, INT_MAX / 2);
    opl_->update(stereo, static_cast<int>(chunk));
    stereo += 2 * chunk;
    frames -= chunk;
  }
}

}  // namespace platform
