#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/host/audio_timeline.h"
#include "platform/host/presentation.h"
#include "platform/machine/frame.h"
#include "platform/machine/machine.h"
#include "platform/web/canvas_picture.h"
#include "platform/web/player_store.h"
#include "platform/web/private/web_keys.h"
#include "platform/web/private/web_pads.h"

struct EmscriptenKeyboardEvent;
struct EmscriptenMouseEvent;

namespace platform {

struct WebSettings {
  Filter filter = Filter::Nearest;
  // The sound the page keeps queued for its audio, and so how far the sound
  // runs behind the program: more than a BIOS tick, at whose wakes the
  // machine tops it up.
  uint32_t audioQueueMicros = 80'000;
};

// The machine in a web page: the picture in the page's canvas, the keys,
// the mouse and the game pads from the browser's events, the sound through
// Web Audio, on the page's clock. The program runs on the page's main thread
// and gives the browser its turn in sleepUntil (emscripten's Asyncify keeps
// its waits and loops as they are); input wakes it early.
//
// Sound: before each sleep the machine renders the speaker and the music
// (mixAudio) up to the present and queues them with the page's Web Audio,
// which plays them back to back; the sleep ends in time to top the queue
// up. Until the player's first key or click lets the page start its audio,
// and where the browser refuses it, the speaker's and the music's time runs
// on without sound.
//
// The player's files: before the browser gets a turn, what the program
// wrote is put in the store.
//
// Keys: Alt+Enter switches the page's full screen and does not reach the
// program. While the program reads typed text or a key, the page brings up
// a touch screen's own keyboard. One at a time: it owns the page's canvas and event handlers.
class WebMachine : public Machine {
 public:
  WebMachine(WebSettings web, MachineSettings settings, PlayerStore& store);
  ~WebMachine() override;

  // --- Called by the page (through the functions it exports).
  void setFilter(Filter filter);
  void pageResized();
  // A touch button, pressed or let go: the same as a pad's.
  void touchButton(PadButton button, bool down);
  // Text from the device's own keyboard (a phone's), typed key by key.
  void typeText(std::string_view utf8);
  // The page's audio plays, or stopped.
  void audioStarted(bool running);
  // Where the speaker and the music have run on without audio, in frames of
  // the clock; it stands still while the audio side plays them.
  uint64_t framesWithoutAudio() const { return framesWithoutAudio_; }

 protected:
  uint64_t clockMicros() override;
  void sleepUntil(uint64_t clock) override;
  void pumpEvents() override;
  void present() override;
  uint64_t hostTimeOfDayMicros() override;
  void textEntryChanged(TextEntry entry) override;

 private:
  // Input from the browser's handlers, taken at the next pump.
  struct Input {
    enum class Kind : uint8_t { KeyDown, KeyUp, MouseMoved, MouseButton, Pad, LetGo };
    Kind kind;
    PcKey key{};
    Modifiers mods{};
    char32_t layoutChar = 0;
    int x = 0, y = 0;  // mouse position; button number
    bool down = false;
    PadButton button{};
  };

  static int onKeyDown(int type, const EmscriptenKeyboardEvent* event, void* self);
  static int onKeyUp(int type, const EmscriptenKeyboardEvent* event, void* self);
  static int onMouse(int type, const EmscriptenMouseEvent* event, void* self);
  void queue(const Input& input);
  void take(const Input& input);
  void letGoOfEverything();
  void readPads();
  std::optional<uint64_t> presentDueAt();
  void updatePointer();
  void feedAudio(uint64_t now);
  void runSoundWithoutAudio();

  WebSettings web_;
  PlayerStore& store_;
  FrameComposer composer_;
  CanvasPicture canvas_;
  PicturePacing pacing_;
  bool pointerHidden_ = false;
  std::vector<Input> inputs_;
  std::vector<PcKey> keysDown_;
  LockStates locks_;
  PadReaders pads_;
  uint64_t lastPadRead_ = 0;
  bool padsSeen_ = false;  // browsers tell of a pad at its first press
  bool audioRunning_ = false;
  uint64_t audioDueAt_ = 0;  // when the queue wants topping up
  AudioTimeline audioTimeline_;
  std::vector<int16_t> audioBuffer_;
  uint64_t framesWithoutAudio_ = 0;
  std::vector<float> discardedSpeaker_;
};

}  // namespace platform
