#include "platform/machine/headless_machine.h"

#include <algorithm>
#include <utility>

#include "platform/machine/time_units.h"

namespace platform {

MachineSettings HeadlessMachine::defaultSettings() {
  MachineSettings s;
  s.emptyPollMicros = 1;  // so that a loop polling without waits still sees time pass
  s.durableWrites = false;
  return s;
}

// Room for the tones of a whole level from the start, so that the log does
// not move as it grows; pages not yet written take no memory.
constexpr size_t kToneLogRoom = 1 << 18;

HeadlessMachine::HeadlessMachine(MachineSettings settings, Logs logs)
    : Machine(settings), logs_(logs) {
  if (logs_ == Logs::Kept) tones_.reserve(kToneLogRoom);
}

// The search starts at the first undelivered entry, so a time already past still gets its turn at
// the next pump. With 10, 20, 20, 30 scripted and the 10 delivered, a new 20 goes before the 30
// and a new 5 before the first 20.
void HeadlessMachine::schedule(ScriptedInput input) {
  // Stable: events at the same time keep the order they were given in.
  auto pos = std::upper_bound(script_.begin() + static_cast<std::ptrdiff_t>(nextScripted_),
                              script_.end(), input.atMicros,
                              [](uint64_t t, const ScriptedInput& e) { return t < e.atMicros; });
  script_.insert(pos, input);
}

void HeadlessMachine::at(uint64_t atMicros, std::function<void()> work) {
  schedule({.atMicros = atMicros, .kind = ScriptedInput::Kind::Call, .call = std::move(work)});
}

void HeadlessMachine::whenWaiting(std::function<void()> work) {
  nextWait_.push_back(std::move(work));
}

// The default hold of 50 ms ends well before the keyboard's default repeat delay of 500 ms, so the
// key types once.
void HeadlessMachine::pressKey(uint64_t atMicros, PcKey key, Modifiers mods, uint64_t holdMicros) {
  schedule({.atMicros = atMicros, .kind = ScriptedInput::Kind::KeyDown, .key = key, .mods = mods});
  schedule({.atMicros = atMicros + holdMicros,
            .kind = ScriptedInput::Kind::KeyUp,
            .key = key,
            .mods = mods});
}

void HeadlessMachine::pressPad(uint64_t atMicros, PadButton button, uint64_t holdMicros) {
  schedule({.atMicros = atMicros, .kind = ScriptedInput::Kind::PadDown, .pad = button});
  schedule({.atMicros = atMicros + holdMicros, .kind = ScriptedInput::Kind::PadUp, .pad = button});
}

void HeadlessMachine::typeWhenWaiting(PcKey key, Modifiers mods, char32_t layoutChar) {
  typed_.push_back({key, mods, layoutChar});
}

void HeadlessMachine::typeTextWhenWaiting(std::string_view text) {
  for (char c : text) {
    if (auto chord = usKeyFor(c)) typeWhenWaiting(chord->key, chord->mods);
  }
}

void HeadlessMachine::sleepUntil(uint64_t clock) {
  uint64_t target = clock;
  if (nextScripted_ < script_.size()) target = std::min(target, script_[nextScripted_].atMicros);
  if (target <= clock_) return;
  if (target > timeLimit_) throw HeadlessTimeLimit{clock_};
  // The sequencer counts its time in frames; carry the remainder so that no
  // time is lost between many short sleeps.
  musicFramesDue_ += (target - clock_) * MusicDevice::kSampleRate;
  clock_ = target;
  const uint64_t frames = musicFramesDue_ / kMicrosPerSecond;
  musicFramesDue_ %= kMicrosPerSecond;
  if (frames) music().advance(frames);
}

void HeadlessMachine::pumpEvents() {
  while (nextScripted_ < script_.size() && script_[nextScripted_].atMicros <= clock_) {
    // A copy: the test's work may schedule more, which moves the script.
    const ScriptedInput input = script_[nextScripted_++];
    // The index is already past this entry, so work that makes the machine pump again does not get
    // it twice.
    dispatch(input);
  }
}

void HeadlessMachine::dispatch(const ScriptedInput& input) {
  using Kind = ScriptedInput::Kind;
  switch (input.kind) {
    case Kind::KeyDown:
      hostKeyDown(input.key, input.mods, input.layoutChar);
      break;
    case Kind::KeyUp:
      hostKeyUp(input.key);
      break;
    case Kind::MouseMove:
      hostMouseMoved(input.x, input.y);
      break;
    case Kind::MouseDown:
      hostMouseButton(input.button, true);
      break;
    case Kind::MouseUp:
      hostMouseButton(input.button, false);
      break;
    case Kind::PadDown:
    case Kind::PadUp:
      hostPadButton(input.pad, input.kind == Kind::PadDown);
      break;
    case Kind::FocusLost:
    case Kind::FocusGained:
      hostFocus(input.kind == Kind::FocusGained);
      break;
    case Kind::Quit:
      requestQuit();
      break;
    case Kind::Call:
      if (input.call) input.call();
      break;
  }
}

void HeadlessMachine::waitingForInput() {
  // The list is emptied first because work may add to it, which would upset a loop over the member
  // itself.
  for (auto& work : std::exchange(nextWait_, {})) work();
  if (typed_.empty()) return;
  const Typed t = typed_.front();
  typed_.pop_front();
  // Press and release share one machine time, so a typed key never repeats.
  hostKeyDown(t.key, t.mods, t.layoutChar);
  hostKeyUp(t.key);
}

void HeadlessMachine::noteMusicCall(std::string_view call) {
  if (logs_ == Logs::Dropped) return;
  musicCalls_.push_back({displayMicros(), std::string(call)});
}

Frame HeadlessMachine::frame() {
  Frame f;
  composeFrame(video(), mouse(), displayMicros(), f);
  return f;
}

bool HeadlessMachine::savePng(const std::filesystem::path& path) {
  return writePng(frame(), path);
}

}  // namespace platform
