#pragma once

#include <bitset>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/audio_timeline.h"
#include "platform/host/picture_fit.h"
#include "platform/host/presentation.h"
#include "platform/machine/frame.h"
#include "platform/machine/machine.h"
#include "platform/sdl/host_event_watch.h"
#include "platform/sdl/sdl_screen.h"
#include "platform/sdl/sdl_settings.h"

union SDL_Event;
struct SDL_KeyboardEvent;

namespace platform {

class SdlGamepads;

// The machine in an SDL window with SDL sound, on the host's real clock.
// One at a time: it owns SDL's video and audio subsystems while it lives.
//
// Keys: Alt+Enter toggles full screen and Print Screen saves a screenshot;
// neither reaches the program. The mouse is not captured: the host pointer
// drives the driver's position over the picture.
class SdlMachine : public Machine {
 public:
  // Throws std::runtime_error when SDL has no display to open a window on.
  explicit SdlMachine(SdlSettings sdl = {}, MachineSettings settings = {});
  ~SdlMachine() override;

  // Saves the picture last shown in the screenshot folder as the settings
  // ask: zorvant-YYYYMMDD-HHMMSS.png, corrected to 4:3 with the window's
  // filter, and the game's own pixels unscaled as ...-raw.png (one picture
  // where the mode's pixels are square, as in 640x480). The window's title
  // tells it for a few seconds. The paths written; none when none could be.
  std::vector<std::filesystem::path> saveScreenshot();
  bool hasSound() const { return audioDevice_ != 0; }
  SdlScreen& screen() { return screen_; }
  // Where the window is, or was when it last was an ordinary window.
  std::optional<WindowPlace> windowPlace() { return screen_.windowPlace(); }
  bool fullscreen() const { return screen_.fullscreen(); }

 protected:
  uint64_t clockMicros() override;
  void sleepUntil(uint64_t clock) override;
  void pumpEvents() override;
  void present() override;
  void warpPointer(int x, int y) override;
  uint64_t hostTimeOfDayMicros() override;
  void replayPace(uint64_t clock) override;

 private:
  static constexpr size_t kScancodes = 512;  // SDL_NUM_SCANCODES

  // A key press waiting for the character the player's layout gives it.
  struct PendingKey {
    PcKey key;
    Modifiers mods;
    bool waitedAPump = false;
  };

  uint64_t hostMicros() const;  // safe on any thread
  void updateHostPointer();
  // The clock time at which present() has something to show, if any.
  std::optional<uint64_t> presentDueAt();
  void handle(const SDL_Event& event);
  void keyDown(const SDL_KeyboardEvent& key);
  void keyUp(const SDL_KeyboardEvent& key);
  bool takeWindowKey(const SDL_KeyboardEvent& key);
  void deliverPendingKey(char32_t layoutChar = 0);
  void openAudio();
  void closeAudio();
  static void audioCallback(void* self, uint8_t* stream, int bytes);
  void fillAudio(int16_t* stereo, size_t frames);
  void runAudioWithoutDevice();
  void tellInTitle(const std::string& news);

  SdlSettings sdl_;
  uint64_t startTicks_;
  uint64_t ticksPerSecond_;
  SdlScreen screen_;
  HostEventWatch events_;
  std::unique_ptr<SdlGamepads> gamepads_;  // none when the settings turn the pads off
  uint64_t lastPumpMicros_ = 0;
  FrameComposer composer_;
  PicturePacing pacing_;
  bool hostPointerHidden_ = false;
  std::optional<uint64_t> titleRestoredAt_;  // the title tells news until then
  std::optional<PendingKey> pendingKey_;
  std::bitset<kScancodes> swallowedKeys_;  // window keys: their releases are the window's too
  uint32_t audioDevice_ = 0;
  AudioTimeline audioTimeline_;
  uint64_t framesWithoutDevice_ = 0;
  std::vector<float> discardedSpeaker_;
};

}  // namespace platform
