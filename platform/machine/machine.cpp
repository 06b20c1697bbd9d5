#include "platform/machine/machine.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/machine/program_exit.h"

namespace platform {

namespace {
constexpr uint64_t kMicrosPerSecond = 1'000'000;
constexpr uint64_t kPitClock = 1'193'182;  // Hz
constexpr uint64_t kTicksDivisor = 65'536;
constexpr uint64_t kAheadPaidAtMicros = 1'000;  // how far the program may run ahead of the clock
}  // namespace

Machine::Machine(MachineSettings settings)
    : settings_(settings),
      music_(std::make_unique<MusicDevice>()),
      quitHandler_([] { throw ProgramExit{0}; }) {
  speaker_.setLowPass(settings_.speakerLowPass);
  mouse_.followMode(video_.mode());
  video_.onModeSet([this](VideoMode mode) { mouse_.followMode(mode); });
}

Machine::~Machine() = default;

uint64_t Machine::micros() {
  return std::max(clockMicros(), programMicros_);
}

uint64_t Machine::toClock(uint64_t machineMicros) {
  return machineMicros <= micros() ? clockMicros() : machineMicros;
}

std::optional<uint64_t> Machine::nextRepeatClock() {
  if (auto repeat = keyboard_.nextRepeatAt()) return toClock(*repeat);
  return std::nullopt;
}

uint32_t Machine::biosTicks() {
  return static_cast<uint32_t>(micros() * kPitClock / (kTicksDivisor * kMicrosPerSecond));
}

uint64_t Machine::microsOfTick(uint32_t tick) {
  constexpr uint64_t kNumerator = kTicksDivisor * kMicrosPerSecond;
  return (uint64_t{tick} * kNumerator + kPitClock - 1) / kPitClock;
}

void Machine::followClockIfBehind() {
  const uint64_t clock = clockMicros();
  if (!waitedForPlayer_ && clock <= programMicros_ + microsOfTick(1)) return;
  waitedForPlayer_ = false;
  programMicros_ = std::max(programMicros_, clock);
}

void Machine::delay(uint32_t milliseconds) {
  followClockIfBehind();
  waitUntil(programMicros_ + uint64_t{milliseconds} * 1000);
}

void Machine::waitUntil(uint64_t machineMicros) {
  emptyPolls_ = 0;
  followClockIfBehind();
  // The wait also pays for the work done since the last one.
  const uint64_t deadline = std::max(programMicros_, machineMicros);
  for (;;) {
    service();
    if (clockMicros() >= deadline) break;
    sleepUntil(std::min(deadline, nextRepeatClock().value_or(UINT64_MAX)));
  }
  programMicros_ = deadline;
}

void Machine::charge(uint32_t costMicros) {
  emptyPolls_ = 0;  // a loop that works between its polls is not idle
  addCost(costMicros);
}

void Machine::addCost(uint32_t costMicros) {
  followClockIfBehind();
  programMicros_ += costMicros;
  if (programMicros_ >= clockMicros() + kAheadPaidAtMicros) catchUp();
}

void Machine::catchUp() {
  present();
  while (clockMicros() < programMicros_) {
    sleepUntil(programMicros_);
    pumpEvents();
  }
}

void Machine::service() {
  speaker_.deliverHeldBack();
  music_->deliverHeldBack();
  pumpEvents();
  keyboard_.service(micros());
  if (quitRequested_) {
    quitRequested_ = false;
    quitHandler_();
  }
  present();
}

void Machine::waitForPlayer() {
  waitedForPlayer_ = true;
  waitingForInput();
}

void Machine::pollIdle(std::optional<uint64_t> wakeBy) {
  service();
  if (video_.generation() != lastGeneration_) {
    lastGeneration_ = video_.generation();
    emptyPolls_ = 0;
  }
  if (settings_.emptyPollMicros) addCost(settings_.emptyPollMicros);
  if (++emptyPolls_ < settings_.busyPollThreshold) return;
  // The program is waiting for input in a loop of its own: sleep until the
  // next thing that can change what it sees. Input and a picture due wake the
  // backend's sleep; the next BIOS tick, a key repeat and `wakeBy` end it.
  waitForPlayer();
  present();
  uint64_t wake = toClock(microsOfTick(biosTicks() + 1));
  if (wakeBy) wake = std::min(wake, toClock(*wakeBy));
  if (auto repeat = nextRepeatClock()) wake = std::min(wake, *repeat);
  sleepUntil(wake);
}

bool Machine::keyWaiting() {
  pumpEvents();
  keyboard_.service(micros());
  if (keyboard_.waiting()) return true;
  pollIdle();
  return keyboard_.waiting();
}

Keystroke Machine::readKey() {
  while (!keyWaiting()) waitForPlayer();
  emptyPolls_ = 0;
  return *keyboard_.take();
}

void Machine::clearKeyboard() {
  keyboard_.clear();
}

void Machine::setTypematic(uint8_t rate, uint8_t delay) {
  keyboard_.setTypematic(
      Typematic{static_cast<uint8_t>(rate & 0x1F), static_cast<uint8_t>(delay & 0x03)});
}

bool Machine::mouseReset() {
  if (!mouse_.present) return false;
  mouse_.reset();
  video_.touch();
  return true;
}

void Machine::mouseShow() {
  if (!mouse_.present) return;
  mouse_.show();
  video_.touch();
}

void Machine::mouseHide() {
  if (!mouse_.present) return;
  mouse_.hide();
  video_.touch();
}

Machine::MouseStatus Machine::mouseStatus() {
  if (!mouse_.present) return {0, 0, 0};
  pollIdle();
  return {mouse_.buttons(), mouse_.x(), mouse_.y()};
}

void Machine::mouseMoveTo(int x, int y) {
  if (!mouse_.present) return;
  mouse_.moveTo(x, y);
  warpPointer(mouse_.x(), mouse_.y());
  video_.touch();
}

void Machine::mouseMotion(int16_t& dx, int16_t& dy) {
  dx = dy = 0;
  if (!mouse_.present) return;
  service();
  mouse_.takeMotion(dx, dy);
  if (dx == 0 && dy == 0) pollIdle();
}

void Machine::sound(uint16_t hertz) {
  emitTone({micros(), hertz});
  charge(settings_.toneChangeMicros);
}

void Machine::hostKeyDown(PcKey key, Modifiers mods, char32_t layoutChar) {
  noteInput();
  keyboard_.keyDown(key, mods, layoutChar, micros());
}

void Machine::hostKeyUp(PcKey key) {
  keyboard_.keyUp(key, micros());
}

void Machine::hostMouseMoved(int x, int y) {
  noteInput();
  mouse_.hostMoved(x, y);
  if (mouse_.cursorShown()) video_.touch();
}

void Machine::hostMouseButton(int button, bool down) {
  noteInput();
  mouse_.hostButton(button, down);
}

void Machine::mixAudio(int16_t* stereo, size_t frames, uint64_t speakerFromMicros) {
  constexpr size_t kChunk = 256;
  std::array<float, kChunk> tone;
  const float speakerGain = settings_.speakerVolume * 32767.0f;
  const float musicGain = settings_.musicVolume;
  for (size_t done = 0; done < frames; done += kChunk) {
    const size_t n = std::min(kChunk, frames - done);
    const uint64_t from = speakerFromMicros + done * kMicrosPerSecond / Speaker::kSampleRate;
    const bool speakerSounds = speaker_.render(tone.data(), n, from);
    int16_t* out = stereo + 2 * done;
    const bool musicSounds = music_->render(out, n);
    // Silence, or the music alone at its own level, is already the mix.
    if (!speakerSounds && (!musicSounds || musicGain == 1.0f)) continue;
    for (size_t i = 0; i < n; ++i) {
      const float speakerSample = tone[i] * speakerGain;
      for (int side = 0; side < 2; ++side) {
        const float mixed = out[2 * i + side] * musicGain + speakerSample;
        out[2 * i + side] = static_cast<int16_t>(std::clamp(mixed, -32768.0f, 32767.0f));
      }
    }
  }
}

}  // namespace platform
