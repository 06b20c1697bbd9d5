#include "platform/music/opl_chip.h"

extern "C" {
#include <adplug/nukedopl.h>
}

#include <algorithm>
#include <iterator>

namespace platform {
namespace {

constexpr uint16_t kOpl3Enable = 0x105;
// Beyond this many queued writes they are merged, keeping memory bounded.
// Twice the register count, so merging runs at most every few hundred writes;
// the emulator queues up to 1024 writes itself.
constexpr size_t kMaxPending = 2 * OplChip::kRegisters;
// How often a sounding chip looks whether it has come to rest.
constexpr size_t kRestCheckFrames = 256;
// An envelope at its floor: the operator adds nothing to the sound.
constexpr int kEnvelopeFloor = 0x1FF;
// A write the emulator has queued but not yet applied.
constexpr uint16_t kQueuedWrite = 0x200;

}  // namespace

struct OplChip::Emulator {
  opl3_chip chip{};
};

OplChip::OplChip(int sampleRate)
    : emulator_(std::make_unique<Emulator>()), sampleRate_(sampleRate) {
  pending_.reserve(kMaxPending);
  reset();
}

OplChip::~OplChip() = default;

void OplChip::reset() {
  OPL3_Reset(&emulator_->chip, static_cast<Bit32u>(sampleRate_));
  registers_.fill(0);
  emulated_.fill(0);
  pending_.clear();
  resting_ = false;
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

void OplChip::sendPending() {
  for (const auto& [reg, value] : pending_) {
    OPL3_WriteRegBuffered(&emulator_->chip, reg, value);
    emulated_[reg] = value;
    if (observer_) observer_(framesGenerated_, reg, value);
  }
  if (!pending_.empty()) resting_ = false;
  pending_.clear();
}

bool OplChip::emulatorAtRest() const {
  const opl3_chip& chip = emulator_->chip;
  if (chip.writebuf[chip.writebuf_cur].reg & kQueuedWrite) return false;
  return std::all_of(std::begin(chip.slot), std::end(chip.slot), [](const opl3_slot& slot) {
    return slot.key == 0 && slot.eg_rout == kEnvelopeFloor;
  });
}

bool OplChip::generate(int16_t* stereo, size_t frames) {
  sendPending();
  const bool sounded = !resting_;
  while (frames > 0 && !resting_) {
    const size_t chunk = std::min(frames, kRestCheckFrames);
    OPL3_GenerateStream(&emulator_->chip, stereo, static_cast<Bit32u>(chunk));
    stereo += 2 * chunk;
    frames -= chunk;
    framesGenerated_ += chunk;
    resting_ = emulatorAtRest();
  }
  std::fill_n(stereo, 2 * frames, int16_t{0});
  framesGenerated_ += frames;
  return sounded;
}

}  // namespace platform
