#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "keyboard.h"
#include "mouse.h"
#include "observation.h"
#include "pad.h"
#include "platform/music/music_device.h"
#include "speaker.h"
#include "tape.h"
#include "video.h"

namespace platform {

// Failures that the hardware or the kits can report. The headless machine
// switches them on so that tests reach every failure path; on a real machine
// none of them happens.
struct Faults {
  bool noEgaOrVga = false;  // detection finds neither card
  // The title program's 256-colour modes, each of which can be missing.
  bool noMcga320x200 = false;   // one page
  bool noModeX320x200 = false;  // four pages
  bool driverRegistrationRefused = false;
  bool smallFontRefused = false;
  bool triplexFontRefused = false;
  bool initGraphFails = false;
  bool displayTypeRefused = false;
  bool conventionalBuffersRefused = false;
  bool expandedBuffersRefused = false;
  bool diskBuffersRefused = false;
  bool noExpandedMemory = false;
  bool diskStoreRefused = false;
  bool writesRefused = false;  // files cannot be created or written
  // The working directory takes no new name and loses none (a folder without
  // write permission): its files can only be rewritten in place.
  bool folderReadOnly = false;
  bool diskFull = false;      // writing data into a file fails
  bool readsRefused = false;  // files are found but cannot be read
};

struct MachineSettings {
  uint32_t toneChangeMicros = 10;  // emulated cost of one speaker port write
  uint32_t emptyPollMicros = 0;    // emulated cost of a poll that found nothing
  int busyPollThreshold = 100;     // empty polls in a row before polling sleeps
  bool speakerLowPass = true;
  float speakerVolume = 0.35f;
  float musicVolume = 1.0f;
  OplEmulator oplEmulator = kDefaultOplEmulator;
  // The host's window losing its focus while a piece falls presses the
  // program's pause key for the player (see Machine::setPieceFalling).
  bool pauseOnFocusLoss = true;
  // A file written reaches the disk before the write counts as done, so that
  // a crash of the host keeps the player's saves; the folders of tests and
  // replays, thrown away after, do without.
  bool durableWrites = true;
};

// What the program reads from the keyboard: a line of typed text (a name,
// an answer), the one key for an action, or neither (see
// Machine::setTextEntry).
enum class TextEntry : uint8_t { Off, Line, Key };

// Everything the DOS program got from its hardware, BIOS and DOS: video memory,
// the clock, the keyboard and mouse services, the speaker and the music card.
// A backend supplies only its clock, its sleep, its events and its display.
//
// Time: the program keeps a time of its own, the end of its last wait plus the
// emulated cost of its work since. Work that took time on the old machine
// (speaker port writes, transition steps) charges its cost; once the program
// is a millisecond ahead of the clock the machine sleeps until the clock has
// caught up, so the program runs at the old pace without burning the host's
// CPU. Waits are deadlines in that time: a wait starts where the last one was
// due to end, so a sleep's overshoot is not added up over a long sequence.
// The program's time picks up the clock afresh after the program has waited
// on the player and whenever it has fallen behind by more than a clock tick.
// Machine time is the later of the program's time and the clock.
class Machine {
 public:
  explicit Machine(MachineSettings settings = {});
  virtual ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // --- Clock
  uint64_t micros();
  // BIOS time-of-day tick count (1193182 / 65536 Hz) since the machine started.
  uint32_t biosTicks();
  // The DOS clock: microseconds since midnight. The headless machine's day
  // starts at midnight with the machine; a real one follows the host's clock.
  uint64_t timeOfDayMicros();
  // The first machine time at which biosTicks() reads `tick`.
  static uint64_t microsOfTick(uint32_t tick);
  // Waits `milliseconds` from the program's time (see above).
  void delay(uint32_t milliseconds);
  // Waits until machine time `machineMicros`, and at least until the work
  // charged so far is paid for.
  void waitUntil(uint64_t machineMicros);
  // Work that took `costMicros` on the old machine.
  void charge(uint32_t costMicros);
  // A poll of the program found nothing for it: a loop of such polls with
  // nothing between them (no wait, no charged work, no drawing) is the DOS way
  // to wait for the player, so after a run of them the machine sleeps until
  // the next thing that can change what the program sees: input, the next
  // BIOS tick, a key repeat, a picture due, or `wakeBy`.
  void pollIdle(std::optional<uint64_t> wakeBy = std::nullopt);

  // --- Video
  VideoMemory& video() { return video_; }

  // --- Keyboard services
  bool keyWaiting();     // a keystroke waits (nothing is taken)
  Keystroke readKey();   // waits for and takes the next keystroke
  void clearKeyboard();  // empties the type-ahead buffer
  void setTypematic(uint8_t rate, uint8_t delay);
  BiosKeyboard& keyboard() { return keyboard_; }

  // --- Mouse driver
  struct MouseStatus {
    uint16_t buttons;
    int x;
    int y;
  };
  bool mouseReset();  // true when a driver answered
  void mouseShow();
  void mouseHide();
  MouseStatus mouseStatus();
  void mouseMoveTo(int x, int y);
  void mouseMotion(int16_t& dx, int16_t& dy);
  MouseState& mouse() { return mouse_; }

  // --- Speaker
  // The speaker's tone, as the PC sets it: the frequency is a word.
  void sound(uint16_t hertz);
  void noSound() { sound(0); }
  Speaker& speaker() { return speaker_; }

  // --- Music card
  MusicDevice& music() { return *music_; }
  // Whether the music card plays: the one thing the program asks of it.
  bool musicPlaying();
  // The sequencer kit reports each call it receives, for the headless log.
  virtual void noteMusicCall(std::string_view call) { (void)call; }

  // --- Game pad
  // The program's keys of play, handed over while a piece falls (the pad's
  // buttons then press the keys bound to their actions), none in menus;
  // see PadKeys.
  void setPlayKeys(std::optional<PlayKeyTable> keys) { padKeys_.setPlayKeys(std::move(keys)); }
  bool padInPlay() const { return padKeys_.inPlay(); }

  // --- Focus
  // The program's piece falls and its keys of play act at once: no pause,
  // help page or other wait of its own is open. While the host's window is
  // without the focus, the machine then presses the pause key of the table
  // above for the player, once each time the focus goes.
  void setPieceFalling(bool falling) { pieceFalling_ = falling; }

  // --- Text entry
  // The program starts or ends reading typed text or the key for an
  // action: a host without a keyboard of its own (a touch screen) brings one
  // up meanwhile.
  void setTextEntry(TextEntry entry);
  TextEntry textEntry() const { return textEntry_; }

  // --- Recording and replay
  // Records into `tape` what the host gives the program, or, for a tape
  // that replays, gives the program what the tape holds in place of the
  // host's clock and input (which are then ignored, all but the request to
  // quit). The machine does not own the tape; null ends its use.
  void useTape(MachineTape* tape) { tape_ = tape; }
  bool replaying() const { return tape_ && tape_->replaying(); }
  // The host asked a replay to end (its window was closed).
  bool replayStoppedByHost() const { return replayStopped_; }

  // --- Observation
  // The one observer of what the program does (see Observation), or none.
  // The kits report through report(), which stamps the time.
  void setObserver(std::function<void(const Observation&)> observer) {
    observer_ = std::move(observer);
  }
  bool observed() const { return static_cast<bool>(observer_); }
  void report(Observation observation);

  Faults& faults() { return faults_; }
  const MachineSettings& settings() const { return settings_; }

  // The host asked the program to end (its window was closed). The handler
  // runs from the next wait or poll; the default throws ProgramExit{0}.
  void setQuitHandler(std::function<void()> handler) { quitHandler_ = std::move(handler); }
  // From now on SIGTERM, SIGHUP and SIGINT (a kill, the desktop logging out,
  // Ctrl+C in the terminal) ask the program to end as a close of its window
  // does: the next wait or poll of a machine takes the request.
  static void CloseOnTerminationSignals();

  // Speaker and music mixed into interleaved stereo, for the audio side.
  // speakerFromMicros is the machine time of the first frame.
  void mixAudio(int16_t* stereo, size_t frames, uint64_t speakerFromMicros);

 protected:
  // The backend's clock, in microseconds. The machine's own reads go through
  // the tape; a backend reads it for its own purposes only.
  virtual uint64_t clockMicros() = 0;
  // The host's time of day, in microseconds since midnight.
  virtual uint64_t hostTimeOfDayMicros() { return displayMicros(); }
  // Machine time for what the backend shows and logs, without a read of the
  // program's: in a replay, the time the recording has reached.
  uint64_t displayMicros();
  // In a replay, where the recording slept until `clock`: a backend that
  // shows the replay at its pace waits for its clock to reach it.
  virtual void replayPace(uint64_t clock) { (void)clock; }
  // Sleeps until the clock reaches `clock` or host input arrives; a backend
  // that holds pictures back shows them as they fall due meanwhile.
  virtual void sleepUntil(uint64_t clock) = 0;
  // Moves host events into the keyboard and mouse (hostKey..., hostMouse...).
  virtual void pumpEvents() = 0;
  // Shows the picture if it changed; a backend may hold it back to its
  // display's refresh rate.
  virtual void present() = 0;
  // The mouse driver moved its cursor; the backend moves the host pointer.
  virtual void warpPointer(int x, int y) { (void)x, (void)y; }
  // The program waits for input: a keystroke read found the buffer empty, or
  // a polling loop has gone idle.
  virtual void waitingForInput() {}
  // The program's text entry changed (see setTextEntry).
  virtual void textEntryChanged(TextEntry entry) { (void)entry; }
  // A tone change for the speaker; the headless machine logs it instead.
  virtual void emitTone(ToneChange change) { speaker_.change(change); }

  void hostKeyDown(PcKey key, Modifiers mods, char32_t layoutChar = 0);
  void hostKeyUp(PcKey key);
  void hostMouseMoved(int x, int y);
  void hostMouseButton(int button, bool down);
  void hostPadButton(PadButton button, bool down);
  // The host's window lost the keyboard's focus or was minimised, or has
  // the focus again.
  void hostFocus(bool focused);
  void requestQuit();
  // Input arrived: polling is no longer idle.
  void noteInput() { emptyPolls_ = 0; }
  int emptyPollsInRow() const { return emptyPolls_; }

 private:
  void service();  // events, key repeat, quit, picture
  // The backend's clock, sleep and events, through the tape when there is one.
  uint64_t clock() { return tape_ ? tapedClock() : clockMicros(); }
  uint64_t tapedClock();
  void sleep(uint64_t clock);
  void pump();
  // An input event from the host: recorded, or dropped in a replay.
  void takeInput(const TapeEntry& input);
  // The taped input events due at this place of a replay.
  void takeTapedInput();
  // The pause key, pressed for the player while the window is without focus.
  void pauseForLostFocus();
  void apply(const TapeEntry& input);
  // Machine time as a time of the backend's clock (never in its past).
  uint64_t toClock(uint64_t machineMicros);
  std::optional<uint64_t> nextRepeatClock();
  // The program's time picks up the clock if the chain of deadlines broke.
  void followClockIfBehind();
  void addCost(uint32_t costMicros);
  void catchUp();  // sleeps until the clock reaches the program's time
  void waitTill(uint64_t machineMicros);
  void waitForPlayer();

  MachineSettings settings_;
  Faults faults_;
  VideoMemory video_;
  BiosKeyboard keyboard_;
  MouseState mouse_;
  Speaker speaker_;
  std::unique_ptr<MusicDevice> music_;
  uint64_t programMicros_ = 0;  // the program's own time
  bool waitedForPlayer_ = false;
  int emptyPolls_ = 0;
  uint64_t lastGeneration_ = 0;
  bool quitRequested_ = false;
  std::function<void()> quitHandler_;
  PadKeys padKeys_;
  bool pieceFalling_ = false;
  TextEntry textEntry_ = TextEntry::Off;
  bool pauseForFocus_ = false;  // the focus went and the pause key is yet to be pressed
  std::array<std::optional<PressedKey>, kPadButtons>
      padPressed_{};  // what each held button pressed
  MachineTape* tape_ = nullptr;
  bool replayStopped_ = false;
  std::function<void(const Observation&)> observer_;
};

}  // namespace platform
