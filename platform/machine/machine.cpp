/*
 * Runs the emulated PC's time, input and sound on top of a host backend. Two times are kept: the
 * backend's clock, and programMicros_, which tells how far the program has got through its waits
 * and the cost of its work. Waits and polls pass through service(), which pumps host events,
 * stores key repeats, delivers a pending quit and presents the picture. Host input goes through
 * takeInput(), which records it when there is a tape, and then apply(). During a replay the tape
 * supplies input, clock readings and sleeps instead, so code that reads or waits on the host has
 * to keep its calls in the same order.
 */
#include "platform/machine/machine.h"

#include <signal.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <csignal>

#include "platform/machine/program_exit.h"
#include "platform/machine/time_units.h"

namespace platform {

namespace {
// Together with the divisor this gives the BIOS tick of about 18.2 Hz, or some 54,925
// microseconds.
constexpr uint64_t kPitClock = 1'193'182;  // Hz
constexpr uint64_t kTicksDivisor = 65'536;
constexpr uint64_t kAheadPaidAtMicros = 1'000;  // how far the program may run ahead of the clock

// A signal reaches the program only through a flag of the whole process:
// the handler raises it, the next pump of a machine takes it.
volatile std::sig_atomic_t terminationAsked = 0;

// Only sets the flag, because little else is allowed inside a signal handler; pump() turns it into
// a quit request.
extern "C" void askToTerminate(int) {
  terminationAsked = 1;
}
}  // namespace

// Until another quit handler is set, a quit unwinds the program by throwing ProgramExit out of
// service().
Machine::Machine(MachineSettings settings)
    : settings_(settings),
      music_(std::make_unique<MusicDevice>(settings.oplEmulator)),
      quitHandler_([] { throw ProgramExit{0}; }) {
  speaker_.setLowPass(settings_.speakerLowPass);
  mouse_.followMode(video_.mode());
  video_.onModeSet([this](VideoMode mode) { mouse_.followMode(mode); });
}

Machine::~Machine() = default;

// Charged work can put the program ahead of the clock and a late wake-up can leave it behind, so
// the later of the two is the machine time.
uint64_t Machine::micros() {
  return std::max(clock(), programMicros_);
}

// A time already reached becomes the current clock, so a sleep until it ends at once. With the
// clock at 500 and the program at 900, a time of 800 gives 500.
uint64_t Machine::toClock(uint64_t machineMicros) {
  return machineMicros <= micros() ? clock() : machineMicros;
}

std::optional<uint64_t> Machine::nextRepeatClock() {
  if (auto repeat = keyboard_.nextRepeatAt()) return toClock(*repeat);
  return std::nullopt;
}

// Rounds down. The product fits 64 bits for about 178 days of machine time.
uint32_t Machine::biosTicks() {
  return static_cast<uint32_t>(micros() * kPitClock / (kTicksDivisor * kMicrosPerSecond));
}

// Rounds up, the counterpart of biosTicks(), so that a sleep until this time really sees the new
// tick: tick 1 gives 54,926, while at 54,925 biosTicks() still reads 0.
uint64_t Machine::microsOfTick(uint32_t tick) {
  constexpr uint64_t kNumerator = kTicksDivisor * kMicrosPerSecond;
  return (uint64_t{tick} * kNumerator + kPitClock - 1) / kPitClock;
}

// A lag of up to one tick is kept, so that late wake-ups do not add up: if a 10 ms delay from 0
// wakes at 13,000, the next one still ends at 20,000. A longer lag, or time spent waiting for the
// player, is not made up.
void Machine::followClockIfBehind() {
  const uint64_t now = clock();
  if (!waitedForPlayer_ && now <= programMicros_ + microsOfTick(1)) return;
  waitedForPlayer_ = false;
  programMicros_ = std::max(programMicros_, now);
}

void Machine::delay(uint32_t milliseconds) {
  if (observed()) report({.kind = Observation::Kind::Delay, .value = milliseconds});
  followClockIfBehind();
  // Counts from programMicros_ rather than the clock, so successive delays keep an even rhythm.
  waitTill(programMicros_ + uint64_t{milliseconds} * 1000);
}

void Machine::waitUntil(uint64_t machineMicros) {
  if (observed()) report({.kind = Observation::Kind::WaitUntil, .value = machineMicros});
  waitTill(machineMicros);
}

void Machine::waitTill(uint64_t machineMicros) {
  emptyPolls_ = 0;
  followClockIfBehind();
  // The wait also pays for the work done since the last one.
  const uint64_t deadline = std::max(programMicros_, machineMicros);
  // Even a deadline already past gets one service(), so input and quit are handled. Sleeps are cut
  // at the next key repeat so that it is stored on time.
  for (;;) {
    service();
    if (clock() >= deadline) break;
    sleep(std::min(deadline, nextRepeatClock().value_or(UINT64_MAX)));
  }
  // Takes the deadline, not the clock, so oversleeping is taken off the next wait.
  programMicros_ = deadline;
}

void Machine::charge(uint32_t costMicros) {
  emptyPolls_ = 0;  // a loop that works between its polls is not idle
  addCost(costMicros);
}

// Small costs pile up without sleeping: with the clock still, charges of 300 microseconds reach
// catchUp() at the fourth, 1,200 ahead.
void Machine::addCost(uint32_t costMicros) {
  followClockIfBehind();
  programMicros_ += costMicros;
  if (programMicros_ >= clock() + kAheadPaidAtMicros) catchUp();
}

// Shows the picture before sleeping off the lead. A quit pumped in here stays pending until the
// next service().
void Machine::catchUp() {
  present();
  while (clock() < programMicros_) {
    sleep(programMicros_);
    pump();
  }
}

void Machine::service() {
  speaker_.deliverHeldBack();
  music_->deliverHeldBack();
  pump();
  keyboard_.service(micros());
  if (quitRequested_) {
    // Cleared first, since the handler may throw and the same request must not fire again.
    quitRequested_ = false;
    quitHandler_();
  }
  present();
}

// The flag makes the next followClockIfBehind() jump to the clock, so the player's thinking time
// does not shorten later delays.
void Machine::waitForPlayer() {
  waitedForPlayer_ = true;
  waitingForInput();
  takeTapedInput();
}

void Machine::pollIdle(std::optional<uint64_t> wakeBy) {
  service();
  // A loop that changes the picture is animating, not idle, so its count starts over.
  if (video_.generation() != lastGeneration_) {
    lastGeneration_ = video_.generation();
    emptyPolls_ = 0;
  }
  // Uses addCost() because charge() would reset the count of empty polls.
  if (settings_.emptyPollMicros) addCost(settings_.emptyPollMicros);
  // The count is not reset on reaching the threshold, so further empty polls sleep too until
  // something else resets it.
  if (++emptyPolls_ < settings_.busyPollThreshold) return;
  // The program is waiting for input in a loop of its own: sleep until the
  // next thing that can change what it sees. Input and a picture due wake the
  // backend's sleep; the next BIOS tick, a key repeat and `wakeBy` end it.
  waitForPlayer();
  present();
  uint64_t wake = toClock(microsOfTick(biosTicks() + 1));
  if (wakeBy) wake = std::min(wake, toClock(*wakeBy));
  if (auto repeat = nextRepeatClock()) wake = std::min(wake, *repeat);
  sleep(wake);
}

// Only a look at an empty buffer counts as an idle poll; the buffer is checked again because that
// poll may have let a key in.
bool Machine::keyWaiting() {
  pump();
  keyboard_.service(micros());
  if (keyboard_.waiting()) return true;
  pollIdle();
  return keyboard_.waiting();
}

Keystroke Machine::readKey() {
  while (!keyWaiting()) waitForPlayer();
  emptyPolls_ = 0;
  // The loop ended with a key in the buffer, so take() cannot come back empty.
  const Keystroke key = *keyboard_.take();
  if (observed()) {
    // Scan code high and character low, as the BIOS returns them in AX: Enter gives 0x1C0D.
    report({.kind = Observation::Kind::KeyRead, .value = key.character + key.scan * 256u});
  }
  return key;
}

void Machine::clearKeyboard() {
  if (observed()) report({.kind = Observation::Kind::KeyboardCleared});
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
  // The position is read back after the move, so the observer and the host pointer get what mouse_
  // holds, not the raw arguments.
  if (observed())
    report({.kind = Observation::Kind::PointerMoved, .x = mouse_.x(), .y = mouse_.y()});
  warpPointer(mouse_.x(), mouse_.y());
  video_.touch();
}

void Machine::mouseMotion(int16_t& dx, int16_t& dy) {
  dx = dy = 0;
  if (!mouse_.present) return;
  service();
  mouse_.takeMotion(dx, dy);
  // Only a call that found no motion counts as idle. Motion arriving during this poll is not in
  // this call's answer.
  if (dx == 0 && dy == 0) pollIdle();
}

void Machine::sound(uint16_t hertz) {
  if (observed()) report({.kind = Observation::Kind::Tone, .value = hertz});
  // Stamped before the charge, so the tone starts when the program asked for it.
  emitTone({micros(), hertz});
  charge(settings_.toneChangeMicros);
}

void Machine::hostKeyDown(PcKey key, Modifiers mods, char32_t layoutChar) {
  takeInput({.kind = TapeEntry::Kind::KeyDown, .key = key, .mods = mods, .layoutChar = layoutChar});
}

void Machine::hostKeyUp(PcKey key) {
  takeInput({.kind = TapeEntry::Kind::KeyUp, .key = key});
}

void Machine::hostMouseMoved(int x, int y) {
  takeInput({.kind = TapeEntry::Kind::MouseMove, .x = x, .y = y});
}

void Machine::hostMouseButton(int button, bool down) {
  takeInput({.kind = TapeEntry::Kind::MouseButton, .button = button, .down = down});
}

void Machine::hostPadButton(PadButton button, bool down) {
  takeInput({.kind = TapeEntry::Kind::Pad, .button = static_cast<int>(button), .down = down});
}

void Machine::hostFocus(bool focused) {
  // A replay's pauses are on its tape.
  pauseForFocus_ = !focused && settings_.pauseOnFocusLoss && !replaying();
}

void Machine::pauseForLostFocus() {
  // The request stays pending until a piece is falling.
  if (!pauseForFocus_ || !pieceFalling_) return;
  pauseForFocus_ = false;
  const auto pause = padKeys_.playKey(PlayAction::PauseGame);
  if (!pause) return;
  // Goes in as ordinary key input, so a recording holds the pause and a replay repeats it.
  hostKeyDown(pause->key, pause->mods, pause->layoutChar);
  hostKeyUp(pause->key);
}

void Machine::setTextEntry(TextEntry entry) {
  if (entry == textEntry_) return;
  textEntry_ = entry;
  textEntryChanged(entry);
}

void Machine::requestQuit() {
  // The player may always close the window, a replay's too.
  if (replaying()) {
    // Set directly, because takeInput() drops host input during a replay.
    quitRequested_ = replayStopped_ = true;
    return;
  }
  takeInput({.kind = TapeEntry::Kind::Quit});
}

// --- The tape

uint64_t Machine::tapedClock() {
  // Needs a tape. Each reading uses up or adds one entry, so an extra clock read would put a
  // replay out of step.
  if (tape_->replaying()) return tape_->take(TapeEntry::Kind::Clock, "read the clock");
  const uint64_t now = clockMicros();
  tape_->record({.kind = TapeEntry::Kind::Clock, .value = now});
  return now;
}

// Reads the time without touching the tape, so observers can be told the time during a recording
// or replay without changing it.
uint64_t Machine::displayMicros() {
  const uint64_t now = replaying() ? tape_->lastClock() : clockMicros();
  return std::max(now, programMicros_);
}

uint64_t Machine::timeOfDayMicros() {
  using Kind = TapeEntry::Kind;
  if (replaying()) return tape_->take(Kind::TimeOfDay, "read the time of day");
  const uint64_t now = hostTimeOfDayMicros();
  if (tape_) tape_->record({.kind = Kind::TimeOfDay, .value = now});
  return now;
}

void Machine::report(Observation observation) {
  if (!observer_) return;
  observation.atMicros = displayMicros();
  observer_(observation);
}

bool Machine::musicPlaying() {
  using Kind = TapeEntry::Kind;
  if (replaying()) return tape_->take(Kind::MusicPlaying, "looked at the music card") != 0;
  const bool playing = music_->playing();
  if (tape_) tape_->record({.kind = Kind::MusicPlaying, .value = playing});
  return playing;
}

void Machine::sleep(uint64_t until) {
  if (replaying()) {
    // The tape is given the same wake time that the recording stored, and replayPace() stands in
    // for the backend's sleep.
    tape_->expectSleep(until);
    replayPace(until);
    return;
  }
  if (tape_) tape_->record({.kind = TapeEntry::Kind::Sleep, .value = until});
  sleepUntil(until);
}

void Machine::pump() {
  if (terminationAsked) {
    terminationAsked = 0;
    requestQuit();
  }
  // Events come first so that a focus loss among them can pause the game in this same pump.
  pumpEvents();
  pauseForLostFocus();
  takeTapedInput();
}

void Machine::CloseOnTerminationSignals() {
  struct sigaction action {};
  action.sa_handler = askToTerminate;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) sigaction(signal, &action, nullptr);
}

void Machine::takeInput(const TapeEntry& input) {
  if (tape_) {
    // Live input is dropped in a replay; what the tape holds reaches apply() through
    // takeTapedInput().
    if (tape_->replaying()) return;
    tape_->record(input);
  }
  apply(input);
}

void Machine::takeTapedInput() {
  if (!replaying()) return;
  while (const auto input = tape_->nextInput()) apply(*input);
}

void Machine::apply(const TapeEntry& input) {
  using Kind = TapeEntry::Kind;
  switch (input.kind) {
    case Kind::KeyDown:
      noteInput();
      keyboard_.keyDown(input.key, input.mods, input.layoutChar, micros());
      break;
    case Kind::KeyUp:
      keyboard_.keyUp(input.key, micros());
      break;
    case Kind::MouseMove:
      noteInput();
      mouse_.hostMoved(input.x, input.y);
      if (mouse_.cursorShown()) video_.touch();
      break;
    case Kind::MouseButton:
      noteInput();
      mouse_.hostButton(input.button, input.down);
      break;
    case Kind::Pad: {
      // A button lets go of the key it pressed, whatever the pad's keys are now.
      auto& pressed = padPressed_[static_cast<size_t>(input.button)];
      if (pressed) keyboard_.keyUp(pressed->key, micros());
      // Forgotten before a new press, so a repeated press releases its old key first and a release
      // leaves nothing held.
      pressed.reset();
      if (!input.down) break;
      noteInput();
      pressed = padKeys_.keyFor(static_cast<PadButton>(input.button));
      if (pressed) keyboard_.keyDown(pressed->key, pressed->mods, pressed->layoutChar, micros());
      break;
    }
    case Kind::Quit:
      // Only noted here; the handler runs from service(), not in the middle of taking input.
      quitRequested_ = true;
      break;
    default:
      break;
  }
}

// Mixes into interleaved stereo, so the buffer needs 2 * frames samples. It works in chunks: 600
// frames become 256, 256 and 88.
void Machine::mixAudio(int16_t* stereo, size_t frames, uint64_t speakerFromMicros) {
  constexpr size_t kChunk = 256;
  std::array<float, kChunk> tone;
  const float speakerGain = settings_.speakerVolume * 32767.0f;
  const float musicGain = settings_.musicVolume;
  for (size_t done = 0; done < frames; done += kChunk) {
    const size_t n = std::min(kChunk, frames - done);
    // Worked out from the start each time, so rounding does not build up from chunk to chunk.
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
        // Clamped before the cast, as a float outside the int16_t range has no defined conversion:
        // music at 20,000 plus speaker at 16,383 becomes 32,767.
        out[2 * i + side] = static_cast<int16_t>(std::clamp(mixed, -32768.0f, 32767.0f));
      }
    }
  }
}

}  // namespace platform
