/*
 * Runs the machine inside a browser page. Key, mouse and focus events, touch buttons and typed
 * text all go into one queue, which pumpEvents hands to the machine in order. sleepUntil gives the
 * browser its turn: it stores touched files, draws the picture when due and tops up the sound,
 * then sleeps until the next of these is due or input comes. Pads are polled from pumpEvents once
 * one has connected. audioRunning_ chooses who moves the sound on: feedAudio while the page plays
 * it, otherwise runSoundWithoutAudio by the clock.
 */
#include "platform/web/web_machine.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>

#include "platform/machine/time_units.h"

// The page's side of the machine, in web_machine.js.
extern "C" {
// Sleeps up to `millis`, giving the browser its turn; 1 when input woke it.
int zv_sleep(double millis);
void zv_wake();
void zv_stage_size(int* width, int* height);
void zv_canvas_show(int x, int y, int width, int height, const uint8_t* rgba, int firstRow,
                    int endRow);
void zv_canvas_pointer(int hidden);
void zv_toggle_fullscreen();
void zv_audio_open(void* machine, int sampleRate);
// The seconds of sound queued and not yet played.
double zv_audio_queued();
// Two samples a frame, left and right interleaved, so the array holds 2 * frames values.
void zv_audio_play(const int16_t* stereo, int frames);
void zv_tell(const char* what, const char* state, const char* detail);
}

namespace platform {

namespace {

constexpr const char* kCanvas = "#screen";
// The browser shows the canvas at its display's refresh; drawing it more
// often than twice a refresh only costs work.
constexpr uint64_t kPresentEveryMicros = 8'000;
// The pads' state is read this often while one is there.
constexpr uint64_t kPadReadMicros = 4'000;
// Without audio the speaker and the music run on in steps of this many frames (10 ms).
constexpr size_t kStepWithoutAudio = 480;
// The queue is topped up once this much of it has played, and before it is
// down to the last of it.
constexpr uint64_t kAudioTopUpMicros = 10'000;
constexpr uint64_t kAudioLowMicros = 20'000;

// The prefix is not looked at, so the keypad's Enter counts too.
bool isEnterKey(PcKey key) {
  return key.make == 0x1C;
}

}  // namespace

WebMachine::WebMachine(WebSettings web, MachineSettings settings, PlayerStore& store)
    : Machine(settings),
      web_(web),
      store_(store),
      pacing_(kPresentEveryMicros),
      audioTimeline_(Speaker::kSampleRate, web.audioQueueMicros),
      discardedSpeaker_(kStepWithoutAudio) {
  // Every callback below gets this object's address, so the machine must stay where it is until
  // the destructor takes the listeners away. Keys are heard on the whole window, the mouse only on
  // the canvas.
  const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
  emscripten_set_keydown_callback(window, this, true, &WebMachine::onKeyDown);
  emscripten_set_keyup_callback(window, this, true, &WebMachine::onKeyUp);
  emscripten_set_mousemove_callback(kCanvas, this, true, &WebMachine::onMouse);
  emscripten_set_mousedown_callback(kCanvas, this, true, &WebMachine::onMouse);
  emscripten_set_mouseup_callback(kCanvas, this, true, &WebMachine::onMouse);
  emscripten_set_blur_callback(window, this, true,
                               [](int, const EmscriptenFocusEvent*, void* self) -> EM_BOOL {
                                 // Queued rather than done at once, so that key presses already
                                 // waiting are taken first and then let go too.
                                 static_cast<WebMachine*>(self)->queue({Input::Kind::LetGo});
                                 return false;
                               });
  emscripten_set_resize_callback(window, this, true,
                                 [](int, const EmscriptenUiEvent*, void* self) -> EM_BOOL {
                                   static_cast<WebMachine*>(self)->pageResized();
                                   return false;
                                 });
  emscripten_set_gamepadconnected_callback(
      this, true, [](int, const EmscriptenGamepadEvent*, void* self) -> EM_BOOL {
        static_cast<WebMachine*>(self)->padsSeen_ = true;
        zv_wake();
        return false;
      });
  zv_audio_open(this, Speaker::kSampleRate);
}

WebMachine::~WebMachine() {
  // Removes every listener set through Emscripten's HTML5 calls, not just this machine's, so two
  // machines cannot share a page.
  emscripten_html5_remove_all_event_listeners();
}

// --- Clock

uint64_t WebMachine::clockMicros() {
  // The browser's clock counts milliseconds with a fraction: 1.5 becomes 1500.
  return static_cast<uint64_t>(emscripten_get_now() * 1000.0);
}

uint64_t WebMachine::hostTimeOfDayMicros() {
  return LocalTimeOfDayMicros();
}

// Does a full round of work even when the time has already passed, so a program that never really
// waits still gets its picture and sound. It may return early, on input or for the pads; the
// caller has to check the clock itself.
void WebMachine::sleepUntil(uint64_t clock) {
  for (;;) {
    // The browser's turn may be the tab's last.
    if (store_.pending()) store_.flush();
    present();
    // Read after drawing, so the time the picture took counts towards the sound and the sleep.
    const uint64_t now = clockMicros();
    feedAudio(now);
    if (now >= clock) return;
    uint64_t wake = clock;
    // A time already past is moved to now + 1. Otherwise wake could fall below now, and the
    // unsigned wake - now would wrap into an enormous sleep.
    if (auto due = presentDueAt()) wake = std::min(wake, std::max(*due, now + 1));
    if (padsSeen_) wake = std::min(wake, now + kPadReadMicros);
    if (audioRunning_) wake = std::min(wake, std::max(audioDueAt_, now + 1));
    if (zv_sleep(static_cast<double>(wake - now) / 1000.0)) return;  // input came
    if (padsSeen_) return;                                           // pumpEvents reads them
  }
}

// --- Picture

void WebMachine::present() {
  const uint64_t machineNow = displayMicros();
  // Three answers: none when it is not yet time to draw, true when the picture has changed and
  // must be composed, false when the last frame is only to be shown again, as after a resize.
  const auto changed = pacing_.takeTurn(video(), machineNow, clockMicros());
  if (!changed) return;  // sleepUntil wakes for it
  int areaW = 0, areaH = 0;
  zv_stage_size(&areaW, &areaH);
  static const std::vector<bool> kNoRowChanged;
  const Frame& frame =
      *changed ? composer_.compose(video(), mouse(), machineNow) : composer_.frame();
  const auto update = canvas_.take(frame, *changed ? composer_.changedRows() : kNoRowChanged, areaW,
                                   areaH, web_.filter);
  // The pixels belong to canvas_, and its next take may move them, so the pointer holds only until
  // then.
  zv_canvas_show(update.place.x, update.place.y, update.place.w, update.place.h, canvas_.rgba(),
                 update.rows.first, update.rows.end);
  updatePointer();
}

std::optional<uint64_t> WebMachine::presentDueAt() {
  return pacing_.dueAt(video(), displayMicros(), clockMicros());
}

void WebMachine::updatePointer() {
  const bool driverCursor = DriverCursorShown(mouse(), video());
  // The page is told only when the state changes, not with each picture.
  if (driverCursor == pointerHidden_) return;
  pointerHidden_ = driverCursor;
  zv_canvas_pointer(driverCursor);
}

void WebMachine::setFilter(Filter filter) {
  if (filter == web_.filter) return;
  web_.filter = filter;
  // The frame itself is unchanged, but it has to be scaled again with the new filter.
  pacing_.wantRedraw();
}

void WebMachine::pageResized() {
  pacing_.wantRedraw();
  zv_wake();
}

// --- Input

int WebMachine::onKeyDown(int, const EmscriptenKeyboardEvent* event, void* self) {
  auto& m = *static_cast<WebMachine*>(self);
  const KeyEventFlags flags{event->shiftKey != 0, event->ctrlKey != 0, event->altKey != 0};
  const auto key = pcKeyOfCode(event->code);
  if (!key) return false;
  if (isEnterKey(*key) && flags.alt) {
    // Done inside the event because browsers grant full screen only in answer to the player's
    // action. Repeats are swallowed, or holding the keys would flip it back and forth.
    if (!event->repeat) zv_toggle_fullscreen();
    return true;
  }
  // The machine's typematic makes the repeats.
  if (!event->repeat) {
    m.queue({.kind = Input::Kind::KeyDown,
             .key = *key,
             .mods = m.locks_.modifiersFor(*key, event->key, flags),
             .layoutChar = characterOfKey(event->key)});
  }
  // Repeats are answered as well, so a held arrow key does not scroll the page.
  return pageKeepsKey(event->code, flags);
}

int WebMachine::onKeyUp(int, const EmscriptenKeyboardEvent* event, void* self) {
  auto& m = *static_cast<WebMachine*>(self);
  const auto key = pcKeyOfCode(event->code);
  if (!key) return false;
  m.queue({.kind = Input::Kind::KeyUp, .key = *key});
  return pageKeepsKey(event->code, {event->shiftKey != 0, event->ctrlKey != 0, event->altKey != 0});
}

int WebMachine::onMouse(int type, const EmscriptenMouseEvent* event, void* self) {
  auto& m = *static_cast<WebMachine*>(self);
  double cssW = 0, cssH = 0;
  emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
  // A canvas without a size would make the scaling below divide by zero.
  if (cssW <= 0 || cssH <= 0) return false;
  const MouseRange range = m.mouse().range();
  // Scales from CSS pixels to the mouse's range: at 1280 CSS pixels for a range of 640, position
  // 320 gives 160. The right edge would give 640 and is clamped to 639.
  const int x =
      std::clamp(static_cast<int>(event->targetX * range.width / cssW), 0, range.width - 1);
  const int y =
      std::clamp(static_cast<int>(event->targetY * range.height / cssH), 0, range.height - 1);
  if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
    m.queue({.kind = Input::Kind::MouseMoved, .x = x, .y = y});
    return false;
  }
  // The browser numbers the left button 0 and the right one 2; other buttons are left to it.
  if (event->button != 0 && event->button != 2) return false;
  // The move goes first, so that the click happens where the pointer is now and not at the last
  // reported place.
  m.queue({.kind = Input::Kind::MouseMoved, .x = x, .y = y});
  // For a button event x carries the button, 0 for left and 1 for right, not a position.
  m.queue({.kind = Input::Kind::MouseButton,
           .x = event->button == 0 ? 0 : 1,
           .down = type == EMSCRIPTEN_EVENT_MOUSEDOWN});
  return true;
}

void WebMachine::touchButton(PadButton button, bool down) {
  queue({.kind = Input::Kind::Pad, .down = down, .button = button});
}

void WebMachine::typeText(std::string_view utf8) {
  // Each character as the key that types it on a US keyboard, with the
  // character itself for the keys a layout may change.
  for (size_t at = 0; at < utf8.size();) {
    size_t length = 1;
    // Bytes of the form 10xxxxxx belong to the character before them.
    while (at + length < utf8.size() &&
           (static_cast<unsigned char>(utf8[at + length]) & 0xC0) == 0x80)
      ++length;
    const char32_t c = characterOfKey(utf8.substr(at, length));
    at += length;
    // Characters outside ASCII have no US key, so they borrow the A key; layoutChar carries the
    // real character.
    const auto chord = usKeyFor(c < 0x80 ? static_cast<char>(c) : 'a');
    if (!chord) continue;
    queue({.kind = Input::Kind::KeyDown, .key = chord->key, .mods = chord->mods, .layoutChar = c});
    queue({.kind = Input::Kind::KeyUp, .key = chord->key});
  }
}

void WebMachine::textEntryChanged(TextEntry entry) {
  const char* state = entry == TextEntry::Line ? "line" : entry == TextEntry::Key ? "key" : "off";
  zv_tell("TextEntry", state, "");
}

void WebMachine::queue(const Input& input) {
  inputs_.push_back(input);
  // Ends a sleep in progress, so the input does not wait for the next deadline.
  zv_wake();
}

void WebMachine::pumpEvents() {
  if (!audioRunning_) runSoundWithoutAudio();
  readPads();
  // Taking an input may end the program; what follows it waits for the next pump.
  while (!inputs_.empty()) {
    // Copied and removed before it is taken: the copy outlives the erase, and an input that ends
    // the program is not left to be taken again.
    const Input input = inputs_.front();
    inputs_.erase(inputs_.begin());
    take(input);
  }
}

void WebMachine::take(const Input& input) {
  switch (input.kind) {
    case Input::Kind::KeyDown:
      // A key is listed once even if it goes down twice, so letting go of everything releases it
      // once.
      if (std::ranges::find(keysDown_, input.key) == keysDown_.end())
        keysDown_.push_back(input.key);
      hostKeyDown(input.key, input.mods, input.layoutChar);
      break;
    case Input::Kind::KeyUp:
      // Only keys the program saw go down come up: not Alt+Enter's Enter.
      if (std::erase(keysDown_, input.key)) hostKeyUp(input.key);
      break;
    case Input::Kind::MouseMoved:
      hostMouseMoved(input.x, input.y);
      break;
    case Input::Kind::MouseButton:
      hostMouseButton(input.x, input.down);
      break;
    case Input::Kind::Pad:
      hostPadButton(input.button, input.down);
      break;
    case Input::Kind::LetGo:
      letGoOfEverything();
      break;
  }
}

// The list is emptied before the releases are sent. A release that still arrives later finds no
// key in it and is ignored.
void WebMachine::letGoOfEverything() {
  // The page lost the focus: its keys' releases go elsewhere.
  for (const PcKey key : std::exchange(keysDown_, {})) hostKeyUp(key);
}

void WebMachine::readPads() {
  if (!padsSeen_) return;
  const uint64_t now = clockMicros();
  // pumpEvents may run far more often than the pads need to be read.
  if (now - lastPadRead_ < kPadReadMicros) return;
  lastPadRead_ = now;
  if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
  const auto sink = [this](PadButton button, bool down) { hostPadButton(button, down); };
  const int count = emscripten_get_num_gamepads();
  for (int i = 0; i < count; ++i) {
    EmscriptenGamepadEvent pad{};
    const bool read = emscripten_get_gamepad_status(i, &pad) == EMSCRIPTEN_RESULT_SUCCESS;
    // Going through forget releases what a lost pad still held. Pads without the standard mapping
    // are left out, as their button order is unknown.
    if (!read || !pad.connected || std::string_view(pad.mapping) != "standard") {
      pads_.forget(i, sink);
      continue;
    }
    const auto buttons = static_cast<size_t>(std::clamp(pad.numButtons, 0, 64));
    bool pressed[64];
    // Emscripten gives these as its own integer type, while the span needs real bools.
    std::copy_n(pad.digitalButton, buttons, pressed);
    pads_.update(i, {pad.analogButton, buttons}, {pressed, buttons}, sink);
  }
}

// --- Sound

void WebMachine::audioStarted(bool running) {
  // A repeated report must not set the frame count again.
  if (running == audioRunning_) return;
  audioRunning_ = running;
  // From here on the speaker and the music run on without sound.
  if (!running) framesWithoutAudio_ = clockMicros() * Speaker::kSampleRate / kMicrosPerSecond;
  zv_wake();  // to fill the queue at once
}

void WebMachine::feedAudio(uint64_t now) {
  if (!audioRunning_) return;
  const auto queued = static_cast<uint64_t>(std::max(zv_audio_queued(), 0.0) * kMicrosPerSecond);
  const uint64_t wanted = web_.audioQueueMicros;
  // With 60 ms wanted, 55 ms queued is left alone and looked at again in 35 ms, when 20 ms remain.
  // At 45 ms queued, the missing 15 ms are made, 720 frames. Passing this test also ensures that
  // wanted - queued below cannot go under zero.
  if (queued + kAudioTopUpMicros > wanted) {
    // The min keeps the unsigned subtraction from wrapping when less than the low mark is queued;
    // the next look is then due at once.
    audioDueAt_ = now + queued - std::min(queued, kAudioLowMicros);
    return;
  }
  const size_t frames = (wanted - queued) * Speaker::kSampleRate / kMicrosPerSecond;
  // The first of them plays once the queue has; the last is of the present.
  int64_t from = audioTimeline_.nextBuffer(now + queued, frames);
  audioBuffer_.assign(2 * frames, 0);
  // Before the machine's first moment there is nothing to play.
  size_t lead = 0;
  if (from < 0) {
    // Silent frames up to the machine's start, rounded up so that none is mixed for a time before
    // it: 5 ms gives 240 frames, and 10 microseconds still gives one.
    lead =
        std::min(frames, static_cast<size_t>((static_cast<uint64_t>(-from) * Speaker::kSampleRate +
                                              kMicrosPerSecond - 1) /
                                             kMicrosPerSecond));
    from = 0;
  }
  // A buffer wholly before the start is played as silence, which still fills the queue.
  if (lead < frames) mixAudio(audioBuffer_.data() + 2 * lead, frames - lead, uint64_t(from));
  zv_audio_play(audioBuffer_.data(), static_cast<int>(frames));
  audioDueAt_ = now + wanted - kAudioLowMicros;
}

void WebMachine::runSoundWithoutAudio() {
  const uint64_t due = clockMicros() * Speaker::kSampleRate / kMicrosPerSecond;
  // Zero stands for not yet started; without this the loop would make up all the time since the
  // clock's zero.
  if (framesWithoutAudio_ == 0) framesWithoutAudio_ = due;  // the page started just now
  // Only whole steps are run and the rest stays for the next call: 1500 frames behind makes three
  // steps and leaves 60.
  while (due - framesWithoutAudio_ >= kStepWithoutAudio) {
    // The samples are thrown away; rendering is done to move the speaker on through its tone
    // changes.
    speaker().render(discardedSpeaker_.data(), kStepWithoutAudio,
                     framesWithoutAudio_ * kMicrosPerSecond / Speaker::kSampleRate);
    music().advance(kStepWithoutAudio);
    framesWithoutAudio_ += kStepWithoutAudio;
  }
}

}  // namespace platform

// --- What the page calls.

extern "C" {

EMSCRIPTEN_KEEPALIVE void zv_web_audio_started(platform::WebMachine* machine, int running) {
  machine->audioStarted(running != 0);
}

// As a double, the 64-bit count reaches JavaScript as an ordinary number.
EMSCRIPTEN_KEEPALIVE double zv_web_frames_without_audio(platform::WebMachine* machine) {
  return static_cast<double>(machine->framesWithoutAudio());
}

EMSCRIPTEN_KEEPALIVE void zv_web_touch(platform::WebMachine* machine, int button, int down) {
  // The number comes from the page and is checked before the cast, so that only real buttons reach
  // the queue.
  if (button < 0 || button >= platform::kPadButtons) return;
  machine->touchButton(static_cast<platform::PadButton>(button), down != 0);
}

EMSCRIPTEN_KEEPALIVE void zv_web_type(platform::WebMachine* machine, const char* utf8) {
  machine->typeText(utf8);
}

EMSCRIPTEN_KEEPALIVE void zv_web_filter(platform::WebMachine* machine, int smooth) {
  // Any value but zero chooses the smooth filter.
  machine->setFilter(smooth ? platform::Filter::Smooth : platform::Filter::Nearest);
}
}
