#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/frame.h"
#include "platform/machine/machine.h"

namespace platform {

// One scripted input event at a machine time.
struct ScriptedInput {
  enum class Kind {
    KeyDown,
    KeyUp,
    MouseMove,
    MouseDown,
    MouseUp,
    PadDown,
    PadUp,
    FocusLost,
    FocusGained,
    Quit,
    Call
  };
  uint64_t atMicros = 0;
  Kind kind = Kind::KeyDown;
  PcKey key{};
  Modifiers mods{};
  char32_t layoutChar = 0;
  int x = 0, y = 0;  // mouse position
  int button = 0;    // 0 left, 1 right
  PadButton pad{};
  std::function<void()> call = nullptr;  // Kind::Call: the test's work
};

// Thrown when a run passes its time limit: a program waiting for input that
// its script never gives.
struct HeadlessTimeLimit {
  uint64_t atMicros;
};

// A machine without window or sound card, in virtual time: time advances only
// when the program waits, polls or pays for its work, so a minute of play takes
// milliseconds and the same script gives the same frames and logs every run.
class HeadlessMachine : public Machine {
 public:
  // Whether the machine keeps its logs of tones and music calls, which
  // tests look at; a replay has no use for them, and drops them so that its
  // memory does not grow with the length of the run.
  enum class Logs { Kept, Dropped };

  explicit HeadlessMachine(MachineSettings settings = defaultSettings(), Logs logs = Logs::Kept);
  static MachineSettings defaultSettings();

  // --- Script
  // Events at the same time happen in the order they were scheduled.
  void schedule(ScriptedInput input);
  // Runs `work` from the first wait or poll at or after machine time
  // `atMicros` (a wait or idle poll wakes for it), e.g. to look at the screen
  // in the middle of an animation. Work may schedule more work.
  void at(uint64_t atMicros, std::function<void()> work);
  // Runs `work` once, the next time the program waits for input: a keystroke
  // read finds the buffer empty, or a polling loop goes idle. Work given for
  // the same wait runs in the order given, before a key typed for it; work
  // given while work runs waits for the next wait.
  void whenWaiting(std::function<void()> work);
  // A key pressed at `atMicros` and released `holdMicros` later.
  void pressKey(uint64_t atMicros, PcKey key, Modifiers mods = {}, uint64_t holdMicros = 50'000);
  // A pad button pressed at `atMicros` and released `holdMicros` later.
  void pressPad(uint64_t atMicros, PadButton button, uint64_t holdMicros = 50'000);
  // Keys pressed and released one by one when the program next waits for
  // input (a keystroke read, or a polling loop gone idle).
  void typeWhenWaiting(PcKey key, Modifiers mods = {}, char32_t layoutChar = 0);
  // Text typed that way on a US keyboard; characters it cannot type are skipped.
  void typeTextWhenWaiting(std::string_view text);
  bool typedKeysPending() const { return !typed_.empty(); }
  void setTimeLimit(uint64_t micros) { timeLimit_ = micros; }

  // --- Observation
  Frame frame();
  bool savePng(const std::filesystem::path& path);
  const std::vector<ToneChange>& toneLog() const { return tones_; }
  // Runs at every tone change, as it is logged: to look at the screen while
  // a sound plays.
  std::function<void(const ToneChange&)> onTone;
  struct MusicCall {
    uint64_t atMicros;
    std::string call;
    bool operator==(const MusicCall&) const = default;
  };
  const std::vector<MusicCall>& musicLog() const { return musicCalls_; }
  void noteMusicCall(std::string_view call) override;
  uint64_t presentCount() const { return presents_; }
  // Each change of the program's text entry, in order.
  const std::vector<TextEntry>& textEntryLog() const { return textEntries_; }

 protected:
  uint64_t clockMicros() override { return clock_; }
  void sleepUntil(uint64_t clock) override;
  void pumpEvents() override;
  void present() override { ++presents_; }
  void waitingForInput() override;
  void textEntryChanged(TextEntry entry) override { textEntries_.push_back(entry); }
  void emitTone(ToneChange change) override {
    if (onTone) onTone(change);
    if (logs_ == Logs::Kept) tones_.push_back(change);
  }

 private:
  struct Typed {
    PcKey key;
    Modifiers mods;
    char32_t layoutChar;
  };
  void dispatch(const ScriptedInput& input);

  Logs logs_;
  uint64_t clock_ = 0;
  uint64_t timeLimit_ = UINT64_MAX;
  uint64_t musicFramesDue_ = 0;        // frames of music time passed, scaled by 1e6
  std::vector<ScriptedInput> script_;  // kept sorted by time
  size_t nextScripted_ = 0;
  std::deque<Typed> typed_;
  std::vector<std::function<void()>> nextWait_;
  std::vector<ToneChange> tones_;
  std::vector<MusicCall> musicCalls_;
  uint64_t presents_ = 0;
  std::vector<TextEntry> textEntries_;
};

}  // namespace platform
