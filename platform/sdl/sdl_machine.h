#pragma once

#include <bitset>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine/frame.h"
#include "platform/machine/machine.h"
#include "platform/sdl/audio_timeline.h"
#include "platform/sdl/host_event_watch.h"
#include "platform/sdl/picture_fit.h"
#include "platform/sdl/sdl_gamepads.h"
#include "platform/sdl/sdl_screen.h"

union SDL_Event;
struct SDL_KeyboardEvent;

namespace platform {

// What Print Screen saves.
enum class Screenshots : uint8_t {
  // The picture as the player sees it, corrected to 4:3 (640x350 becomes
  // 640x480), and beside it the game's own pixels.
  Both,
  Corrected,
  Raw,
};

struct SdlSettings {
  std::string windowTitle = "Zorvant II";
  Scaling scaling = Scaling::Aspect4x3;
  Filter filter = Filter::Nearest;
  Renderer renderer = Renderer::Auto;
  bool fullscreen = false;
  int windowScale = 0;                     // see ScreenOptions::scale
  std::optional<WindowPlace> windowPlace;  // where the window was last time
  std::filesystem::path screenshotDir;     // empty: the working directory
  Screenshots screenshots = Screenshots::Both;
  bool gamepads = true;
  // Frames of each buffer the audio device asks for. 960 (20 ms): each buffer
  // wakes the audio thread, and its cost is the whole cost of an open device
  // while all is silent. A whole number of milliseconds, so that drivers which
  // pace themselves by millisecond sleeps (SDL's dummy and disk drivers) keep
  // the sample rate.
  int audioBufferFrames = 960;
  // How far the speaker's sound runs behind the program, so that the tone
  // changes of a whole buffer are known before it is rendered; at least a
  // buffer's time and a margin.
  uint32_t audioLatencyMicros = 40'000;
};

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

  // What the picture depends on besides video memory's generation.
  struct Shown {
    uint64_t generation = 0;
    uint64_t blinkPhase = 0;  // text mode only
    bool operator==(const Shown&) const = default;
  };
  // A key press waiting for the character the player's layout gives it.
  struct PendingKey {
    PcKey key;
    Modifiers mods;
    bool waitedAPump = false;
  };

  uint64_t hostMicros() const;  // safe on any thread
  Shown wantedPicture(uint64_t machineMicros);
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
  std::optional<SdlGamepads> gamepads_;
  uint64_t lastPumpMicros_ = 0;
  FrameComposer composer_;
  std::optional<Shown> shown_;
  bool redrawWanted_ = false;
  uint64_t nextPresentAt_ = 0;
  uint64_t refreshMicros_;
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
