#include "platform/sdl/sdl_machine.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <system_error>
#include <thread>

#include "platform/host/presentation.h"
#include "platform/machine/time_units.h"
#include "platform/sdl/private/sdl_gamepads.h"
#include "platform/sdl/private/sdl_keys.h"

namespace platform {

namespace {

// Waits shorter than this spin (yielding) rather than sleep past their end.
constexpr uint64_t kSpinBelowMicros = 200;
// SDL's own housekeeping (signals, the screen saver) wants a pump now and
// then even when no input comes.
constexpr uint64_t kHousekeepingPumpMicros = 100'000;
// SDL looks at open pads only when it pumps; this often while one is open.
constexpr uint64_t kPadPumpMicros = 4'000;
// Beyond a buffer's time, the audio callback's own lateness.
constexpr uint64_t kAudioMarginMicros = 20'000;
// Without an audio device the speaker and the music run on in steps of this
// many frames (10 ms).
constexpr size_t kDeviceLessStep = 480;
// How long the window's title tells that a screenshot was saved.
constexpr uint64_t kTitleNewsMicros = 3'000'000;

static_assert(SDL_NUM_SCANCODES <= 512);

bool producesText(SDL_Keycode sym) {
  return sym >= ' ' && sym != SDLK_DELETE && (sym & SDLK_SCANCODE_MASK) == 0;
}

ScreenOptions screenOptions(const SdlSettings& s) {
  return {s.windowTitle, s.scaling,     s.filter,     s.renderer,
          s.fullscreen,  s.windowScale, s.windowPlace};
}

uint64_t audioLatency(const SdlSettings& s) {
  const uint64_t buffer = uint64_t(s.audioBufferFrames) * kMicrosPerSecond / Speaker::kSampleRate;
  return std::max<uint64_t>(s.audioLatencyMicros, buffer + kAudioMarginMicros);
}

std::string screenshotStem() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stem[32];
  std::strftime(stem, sizeof stem, "zorvant-%Y%m%d-%H%M%S", &local);
  return stem;
}

}  // namespace

SdlMachine::SdlMachine(SdlSettings sdl, MachineSettings settings)
    : Machine(settings),
      sdl_(std::move(sdl)),
      startTicks_(SDL_GetPerformanceCounter()),
      ticksPerSecond_(SDL_GetPerformanceFrequency()),
      screen_(screenOptions(sdl_)),
      events_(screen_.window()),
      pacing_(kMicrosPerSecond / static_cast<uint64_t>(screen_.refreshHertz())),
      audioTimeline_(Speaker::kSampleRate, audioLatency(sdl_)),
      discardedSpeaker_(kDeviceLessStep) {
  SDL_StartTextInput();
  if (sdl_.gamepads) {
    gamepads_ = std::make_unique<SdlGamepads>(
        [this](PadButton button, bool down) { hostPadButton(button, down); });
  }
  openAudio();
}

SdlMachine::~SdlMachine() {
  closeAudio();
  SDL_StopTextInput();
}

// --- Clock

uint64_t SdlMachine::hostMicros() const {
  const uint64_t ticks = SDL_GetPerformanceCounter() - startTicks_;
  return ticks / ticksPerSecond_ * kMicrosPerSecond +
         ticks % ticksPerSecond_ * kMicrosPerSecond / ticksPerSecond_;
}

uint64_t SdlMachine::clockMicros() {
  return hostMicros();
}

void SdlMachine::sleepUntil(uint64_t clock) {
  for (;;) {
    present();
    const uint64_t now = clockMicros();
    if (now >= clock) return;
    uint64_t wake = clock;
    if (auto due = presentDueAt()) wake = std::min(wake, std::max(*due, now + 1));
    const uint64_t remaining = wake - now;
    if (remaining < kSpinBelowMicros) {
      std::this_thread::yield();
    } else if (events_.wait(remaining)) {
      return;  // input came: pumpEvents takes it
    }
  }
}

// --- Picture

void SdlMachine::present() {
  if (titleRestoredAt_ && clockMicros() >= *titleRestoredAt_) {
    screen_.setTitle(sdl_.windowTitle);
    titleRestoredAt_.reset();
  }
  const uint64_t machineNow = displayMicros();
  // Held back to the display's refresh; sleepUntil wakes for it.
  const auto changed = pacing_.takeTurn(video(), machineNow, clockMicros());
  if (!changed) return;
  if (*changed) {
    const Frame& frame = composer_.compose(video(), mouse(), machineNow);
    const auto& rows = composer_.changedRows();
    if (std::ranges::find(rows, true) != rows.end()) screen_.show(frame, rows);
    updateHostPointer();
  } else {
    screen_.redraw();
  }
  // Talking to the window system may have read input where the connection no
  // longer shows it; this hands it to SDL's queue.
  SDL_PumpEvents();
}

std::optional<uint64_t> SdlMachine::presentDueAt() {
  const auto picture = pacing_.dueAt(video(), displayMicros(), clockMicros());
  if (!picture || !titleRestoredAt_) return picture ? picture : titleRestoredAt_;
  return std::min(*picture, *titleRestoredAt_);
}

void SdlMachine::updateHostPointer() {
  const bool driverCursor = DriverCursorShown(mouse(), video());
  if (driverCursor == hostPointerHidden_) return;
  hostPointerHidden_ = driverCursor;
  SDL_ShowCursor(driverCursor ? SDL_DISABLE : SDL_ENABLE);
}

std::vector<std::filesystem::path> SdlMachine::saveScreenshot() {
  if (composer_.frame().pixels.empty()) composer_.compose(video(), mouse(), displayMicros());
  const Frame& raw = composer_.frame();
  const std::filesystem::path dir = sdl_.screenshotDir.empty() ? "." : sdl_.screenshotDir;
  std::string stem = screenshotStem();
  std::error_code error;
  const auto taken = [&](const std::string& s) {
    return std::filesystem::exists(dir / (s + ".png"), error) ||
           std::filesystem::exists(dir / (s + "-raw.png"), error);
  };
  const std::string base = stem;
  for (int n = 2; taken(stem); ++n) stem = base + "-" + std::to_string(n);

  const bool squarePixels = raw.width * 3 == raw.height * 4 && raw.width >= 640;
  std::vector<std::pair<std::filesystem::path, Frame>> pictures;
  if (sdl_.screenshots != Screenshots::Raw && !squarePixels) {
    pictures.emplace_back(dir / (stem + ".png"), CorrectedTo4x3(raw, sdl_.filter));
  }
  if (sdl_.screenshots != Screenshots::Corrected || squarePixels) {
    pictures.emplace_back(dir / (stem + (pictures.empty() ? ".png" : "-raw.png")), raw);
  }
  std::vector<std::filesystem::path> written;
  for (const auto& [path, picture] : pictures) {
    if (writePng(picture, path)) written.push_back(path);
  }
  tellInTitle(written.empty() ? "the screenshot could not be saved"
                              : "saved " + written.front().filename().string());
  return written;
}

void SdlMachine::tellInTitle(const std::string& news) {
  screen_.setTitle(sdl_.windowTitle + " \u2014 " + news);
  titleRestoredAt_ = clockMicros() + kTitleNewsMicros;
}

// --- Events

void SdlMachine::pumpEvents() {
  if (!audioDevice_) runAudioWithoutDevice();
  const uint64_t now = clockMicros();
  // A pad's input is not on the window system's connection.
  const uint64_t pumpEvery =
      gamepads_ && gamepads_->anyOpen() ? kPadPumpMicros : kHousekeepingPumpMicros;
  if (!pendingKey_ && !events_.mayHaveEvents() && now - lastPumpMicros_ < pumpEvery) return;
  lastPumpMicros_ = now;
  SDL_Event event;
  while (SDL_PollEvent(&event)) handle(event);
  if (pendingKey_) {
    // No character came with the key press, not even a pump later.
    if (pendingKey_->waitedAPump) {
      deliverPendingKey();
    } else {
      pendingKey_->waitedAPump = true;
    }
  }
}

void SdlMachine::handle(const SDL_Event& event) {
  if (gamepads_ && gamepads_->handle(event)) return;
  switch (event.type) {
    case SDL_QUIT:
      requestQuit();
      break;
    case SDL_KEYDOWN:
      keyDown(event.key);
      break;
    case SDL_KEYUP:
      keyUp(event.key);
      break;
    case SDL_TEXTINPUT:
      if (pendingKey_) deliverPendingKey(firstCharacter(event.text.text));
      break;
    case SDL_MOUSEMOTION: {
      const ScreenPoint p = screen_.toMouse({event.motion.x, event.motion.y}, mouse().range());
      hostMouseMoved(p.x, p.y);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT || event.button.button == SDL_BUTTON_RIGHT) {
        hostMouseButton(event.button.button == SDL_BUTTON_LEFT ? 0 : 1,
                        event.type == SDL_MOUSEBUTTONDOWN);
      }
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          requestQuit();
          break;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
          pacing_.setPeriod(kMicrosPerSecond / static_cast<uint64_t>(screen_.refreshHertz()));
          pacing_.wantRedraw();
          break;
        case SDL_WINDOWEVENT_MOVED:
          screen_.noteWindowChanged();
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          screen_.noteWindowChanged();
          pacing_.wantRedraw();
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
          hostFocus(false);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          hostFocus(true);
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
          pacing_.wantRedraw();
          break;
        default:
          break;
      }
      break;
    case SDL_AUDIODEVICEREMOVED:
      if (!event.adevice.iscapture && event.adevice.which == audioDevice_) closeAudio();
      break;
    case SDL_RENDER_TARGETS_RESET:
      pacing_.wantRedraw();
      break;
    case SDL_RENDER_DEVICE_RESET:
      screen_.dropTextures();
      pacing_.forgetShown();
      break;
    default:
      break;
  }
}

void SdlMachine::keyDown(const SDL_KeyboardEvent& key) {
  deliverPendingKey();
  if (key.repeat) return;  // the machine's typematic makes the repeats
  if (takeWindowKey(key)) return;
  const auto pcKey = pcKeyOf(key.keysym.scancode);
  if (!pcKey) return;
  pendingKey_ = PendingKey{*pcKey, modifiersOf(key.keysym.mod)};
  if (!producesText(key.keysym.sym)) deliverPendingKey();
}

void SdlMachine::keyUp(const SDL_KeyboardEvent& key) {
  deliverPendingKey();
  const auto scancode = static_cast<size_t>(key.keysym.scancode);
  if (scancode < kScancodes && swallowedKeys_.test(scancode)) {
    swallowedKeys_.reset(scancode);
    return;
  }
  if (const auto pcKey = pcKeyOf(key.keysym.scancode)) hostKeyUp(*pcKey);
}

bool SdlMachine::takeWindowKey(const SDL_KeyboardEvent& key) {
  const SDL_Scancode code = key.keysym.scancode;
  const bool enter = code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER;
  if (enter && (key.keysym.mod & KMOD_ALT)) {
    screen_.toggleFullscreen();
  } else if (code == SDL_SCANCODE_PRINTSCREEN) {
    saveScreenshot();
  } else {
    return false;
  }
  if (static_cast<size_t>(code) < kScancodes) swallowedKeys_.set(static_cast<size_t>(code));
  return true;
}

void SdlMachine::deliverPendingKey(char32_t layoutChar) {
  if (!pendingKey_) return;
  const PendingKey k = *pendingKey_;
  pendingKey_.reset();
  hostKeyDown(k.key, k.mods, layoutChar);
}

void SdlMachine::warpPointer(int x, int y) {
  // Only a pointer that is over the window follows the program.
  if (SDL_GetMouseFocus() != screen_.window()) return;
  const ScreenPoint p = screen_.toWindow({x, y}, mouse().range());
  SDL_WarpMouseInWindow(screen_.window(), p.x, p.y);
}

// --- Sound

void SdlMachine::openAudio() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "No sound: %s\n", SDL_GetError());
    return;
  }
  SDL_AudioSpec want{};
  want.freq = Speaker::kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = static_cast<Uint16>(std::clamp(sdl_.audioBufferFrames, 64, 8192));
  want.callback = &SdlMachine::audioCallback;
  want.userdata = this;
  audioDevice_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (!audioDevice_) {
    std::fprintf(stderr, "No sound: %s\n", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  SDL_PauseAudioDevice(audioDevice_, 0);
}

void SdlMachine::closeAudio() {
  if (!audioDevice_) return;
  SDL_CloseAudioDevice(audioDevice_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  audioDevice_ = 0;
  // From here on the speaker and the music run on without sound.
  framesWithoutDevice_ = clockMicros() * Speaker::kSampleRate / kMicrosPerSecond;
}

void SdlMachine::audioCallback(void* self, uint8_t* stream, int bytes) {
  static_cast<SdlMachine*>(self)->fillAudio(reinterpret_cast<int16_t*>(stream),
                                            static_cast<size_t>(bytes) / (2 * sizeof(int16_t)));
}

void SdlMachine::fillAudio(int16_t* stereo, size_t frames) {
  int64_t from = audioTimeline_.nextBuffer(hostMicros(), frames);
  if (from < 0) {
    // Before the machine's first moment there is nothing to play.
    const size_t lead =
        std::min(frames, static_cast<size_t>((static_cast<uint64_t>(-from) * Speaker::kSampleRate +
                                              kMicrosPerSecond - 1) /
                                             kMicrosPerSecond));
    std::fill_n(stereo, 2 * lead, int16_t{0});
    stereo += 2 * lead;
    frames -= lead;
    from = 0;
  }
  if (frames) mixAudio(stereo, frames, static_cast<uint64_t>(from));
}

void SdlMachine::runAudioWithoutDevice() {
  // The speaker's changes and the music's time still pass, a step at a time.
  const uint64_t due = clockMicros() * Speaker::kSampleRate / kMicrosPerSecond;
  while (due - framesWithoutDevice_ >= kDeviceLessStep) {
    speaker().render(discardedSpeaker_.data(), kDeviceLessStep,
                     framesWithoutDevice_ * kMicrosPerSecond / Speaker::kSampleRate);
    music().advance(kDeviceLessStep);
    framesWithoutDevice_ += kDeviceLessStep;
  }
}

void SdlMachine::replayPace(uint64_t clock) {
  // The recording's clock and this one both count from the machine's start.
  while (clockMicros() < clock) {
    sleepUntil(clock);
    pumpEvents();
  }
}

uint64_t SdlMachine::hostTimeOfDayMicros() {
  return LocalTimeOfDayMicros();
}

}  // namespace platform
