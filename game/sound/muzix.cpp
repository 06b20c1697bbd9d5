#include "game/sound/muzix.h"

#include <cstdlib>

#include "platform/machine/machine.h"

namespace game {

namespace {

constexpr uint32_t kNoteGapMillis = 20;  // after a note that is not held

constexpr int kSClickBursts = 150;
constexpr int kWrongCycles = 200;
constexpr uint16_t kWrongHighHertz = 700;
constexpr uint32_t kWrongHighMillis = 2;
constexpr uint16_t kWrongLowHertz = 300;
constexpr uint32_t kWrongLowMillis = 1;
constexpr uint16_t kCrazyBand = 1000;

}  // namespace

Muzix::Muzix(platform::Machine& machine, RandomSource& random)
    : machine_(machine), random_(random) {}

void Muzix::Timer(uint16_t ticks) {
  const int start = static_cast<uint16_t>(machine_.biosTicks());
  const auto done = [&](uint32_t now) {
    return std::abs(static_cast<uint16_t>(now) - start) >= ticks;
  };
  // Tick by tick, so that the low word's wrap ends the wait as it always has.
  for (uint32_t now = machine_.biosTicks(); !done(now); now = machine_.biosTicks()) {
    machine_.waitUntil(platform::Machine::microsOfTick(now + 1));
  }
}

void Muzix::Muz(uint8_t note, uint16_t ticks, bool hold) {
  if (muted() || note > C7) return;
  machine_.sound(NoteTable[note]);
  Timer(ticks);
  if (hold) return;
  machine_.noSound();
  machine_.delay(kNoteGapMillis);
}

void Muzix::HClick() {
  Muz(C6, 1, false);
  Muz(E6, 1, false);
}

void Muzix::EDC() {
  Muz(E5, 1, true);
  Muz(D5, 1, true);
  Muz(C5, 1, false);
}

void Muzix::CEG() {
  Muz(C5, 1, true);
  Muz(E5, 1, true);
  Muz(G5, 1, false);
}

void Muzix::Effect(uint16_t n) {
  const int band = n + 1000;
  machine_.sound(static_cast<uint16_t>(random_.R(band) + n + 1200));
  machine_.sound(static_cast<uint16_t>(random_.R(band) + n + 700));
}

void Muzix::SClick(uint16_t n) {
  if (muted()) return;
  for (int i = 0; i < kSClickBursts; ++i) Effect(n);
  machine_.noSound();
}

void Muzix::Wrong() {
  if (muted()) return;
  for (int i = 0; i < kWrongCycles; ++i) {
    machine_.sound(kWrongHighHertz);
    machine_.delay(kWrongHighMillis);
    machine_.sound(kWrongLowHertz);
    machine_.delay(kWrongLowMillis);
  }
  machine_.noSound();
}

void Muzix::Crazy(uint8_t n) {
  if (muted()) return;
  Effect(kCrazyBand);
  machine_.delay(n + 1u);
}

}  // namespace game
