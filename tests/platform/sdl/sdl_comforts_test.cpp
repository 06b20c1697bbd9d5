// The port's comforts in a real window: game pads through SDL's virtual
// joystick, the window's focus, place, class and icon, and a run recorded in
// the window that replays on the headless machine. Without a display these tests fail; set
// ZORVANT_NO_DISPLAY=1 to skip them on purpose.

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/machine/headless_machine.h"
#include "platform/sdl/sdl_machine.h"
#include "tests/platform/sdl/x_properties.h"
#include "tests/support/pc_keys.h"
#include "tests/support/sdl_events.h"
#include "tests/support/taped_program.h"
#include "tests/support/virtual_pad.h"

namespace platform {
namespace {

using testsupport::keyEvent;
using testsupport::textEvent;
using testsupport::windowEvent;

// Returns null both when the tests are skipped on purpose and when no window opens. Only the
// second is recorded as a failure, with ADD_FAILURE because the fatal macros return nothing and
// cannot stand in a function with a result.
std::unique_ptr<SdlMachine> openWindow(SdlSettings settings = {}, MachineSettings machine = {}) {
  if (testsupport::displaySkipped()) return nullptr;
  settings.windowTitle = "sdl_comforts_test";
  try {
    return std::make_unique<SdlMachine>(settings, machine);
  } catch (const std::runtime_error& e) {
    ADD_FAILURE() << "no window could be opened (" << e.what()
                  << "); run under xvfb-run, or set ZORVANT_NO_DISPLAY=1 to skip these tests";
    return nullptr;
  }
}

// A macro, because GTEST_SKIP and ASSERT_TRUE leave the function they stand in, which has to be
// the test itself. The skip is asked first, since openWindow returns null in that case too. Inside
// a loop, either one ends the whole test and not just the round.
#define OPEN_WINDOW(machine, ...)                                                     \
  auto machine = openWindow(__VA_ARGS__);                                             \
  if (testsupport::displaySkipped()) GTEST_SKIP() << "ZORVANT_NO_DISPLAY=1: skipped"; \
  ASSERT_TRUE(machine)

using testsupport::VirtualPad;

TEST(SdlPad, AVirtualPadPluggedInWhileTheProgramRunsGivesItsKeys) {
  OPEN_WINDOW(machine, {});
  machine->delay(50);
  VirtualPad pad;
  ASSERT_TRUE(pad.plugged()) << SDL_GetError();
  machine->delay(150);  // SDL finds the pad when it next looks
  // Press and release are set apart by a delay, so that the machine sees the button down before it
  // sees it up.
  pad.button(SDL_CONTROLLER_BUTTON_A, true);
  machine->delay(30);
  pad.button(SDL_CONTROLLER_BUTTON_A, false);
  machine->delay(30);
  ASSERT_TRUE(machine->keyboard().waiting()) << "the south button reached no one";
  EXPECT_EQ(machine->readKey(), (Keystroke{0x0D, 0x1C})) << "Enter";

  // From here on the pad's controls stand for the keys of play, which is why the trigger gives a
  // game key.
  machine->setPlayKeys(testsupport::DefaultPlayKeys());
  pad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30'000);
  machine->delay(30);
  // An axis goes up to 32767, so the trigger falls from nearly full to about a third.
  pad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 12'000);  // not yet let go
  machine->delay(30);
  ASSERT_TRUE(machine->keyboard().waiting());
  EXPECT_EQ(machine->readKey(), (Keystroke{'3', 0x04})) << "the right trigger is the super bomb";
  // Drops whatever the trigger, still held, may have added since the key was read.
  machine->clearKeyboard();

  // A pad pulled out while its button is held lets go of the key.
  machine->setTypematic(0, 0);
  pad.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  machine->delay(30);
  pad.unplug();
  machine->delay(150);
  // Takes away the press itself and its repeats up to the unplugging, so a key found later can
  // only come from one still held down.
  machine->clearKeyboard();
  // With zero for both typematic values a PC keyboard begins to repeat after 250 ms, so a key
  // still down would show within this wait.
  machine->delay(400);
  EXPECT_FALSE(machine->keyboard().waiting()) << "the key of an unplugged pad still repeats";
}

TEST(SdlFocus, LosingTheFocusOrMinimisingPressesThePauseKeyWhileAPieceFalls) {
  const PlayKeyTable keys = testsupport::DefaultPlayKeys();
  // A new window is opened for each value and closed at the end of its round, so no key or focus
  // state carries over.
  for (const bool pauses : {true, false}) {
    SCOPED_TRACE(pauses ? "pause_on_focus_loss = on" : "off");
    MachineSettings settings;
    settings.pauseOnFocusLoss = pauses;
    OPEN_WINDOW(machine, {}, settings);
    machine->delay(100);  // the window system's own events of the new window first
    SDL_Window* window = machine->screen().window();
    machine->setPlayKeys(keys);
    machine->setPieceFalling(true);
    // The events are pushed by hand, so the test does not depend on a window manager that could
    // really take the focus or minimise.
    for (const auto lost : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED}) {
      SDL_Event e = windowEvent(window, lost);
      ASSERT_EQ(SDL_PushEvent(&e), 1);
      machine->delay(30);
      if (pauses) {
        ASSERT_TRUE(machine->keyboard().waiting()) << "no pause for event " << int(lost);
        EXPECT_EQ(machine->readKey(), (Keystroke{'p', 0x19}));
      }
      // With the setting on, this shows that the loss pressed the key just once; with it off, that
      // it pressed nothing.
      EXPECT_FALSE(machine->keyboard().waiting());
      // The focus comes back before the next round, so that minimising is tried on a window that
      // has the focus.
      e = windowEvent(window, SDL_WINDOWEVENT_FOCUS_GAINED);
      ASSERT_EQ(SDL_PushEvent(&e), 1);
      machine->delay(30);
      EXPECT_FALSE(machine->keyboard().waiting()) << "the focus back presses nothing";
    }
  }
}

TEST(SdlPlace, TheWindowOpensWhereItWasAndTellsWhereItIs) {
  SdlSettings settings;
  settings.windowPlace = WindowPlace{120, 90, 800, 600, {}};
  OPEN_WINDOW(machine, settings);
  machine->delay(50);
  SDL_Window* window = machine->screen().window();
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(window, &x, &y);
  SDL_GetWindowSize(window, &w, &h);
  EXPECT_EQ((WindowPlace{x, y, w, h, {}}), (WindowPlace{120, 90, 800, 600, {}}));

  SDL_SetWindowPosition(window, 200, 100);
  SDL_SetWindowSize(window, 900, 700);
  // The window system carries out a move or resize in its own time, so this polls for up to 40
  // times 25 ms, one second. A place not known yet counts as different and keeps the loop going.
  for (int tries = 0; tries < 40 && machine->windowPlace() != WindowPlace{200, 100, 900, 700, {}};
       ++tries) {
    machine->delay(25);
  }
  // The loop also ends when its tries run out, so the place is checked once more.
  EXPECT_EQ(machine->windowPlace(), (WindowPlace{200, 100, 900, 700, {}}));
  SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  machine->delay(100);
  // Still the place from before the switch, not the display's own bounds.
  EXPECT_EQ(machine->windowPlace(), (WindowPlace{200, 100, 900, 700, {}}))
      << "full screen is no place";
}

TEST(SdlPlace, APlaceOffEveryDisplayOpensCentredAndAScaleSetsTheSize) {
  SdlSettings settings;
  settings.windowPlace = WindowPlace{-5000, -5000, 800, 600, {}};
  // The scale wins over the remembered 800x600: scale 1 is 640x480.
  settings.windowScale = 1;
  OPEN_WINDOW(machine, settings);
  machine->delay(50);
  const auto place = machine->windowPlace();
  ASSERT_TRUE(place);
  EXPECT_EQ(place->w, 640);
  EXPECT_EQ(place->h, 480);
  SDL_Rect display;
  ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
  // Only the left and top edges are compared, which is enough to tell the place from the -5000
  // that was asked for.
  EXPECT_GE(place->x, display.x);
  EXPECT_GE(place->y, display.y);
}

TEST(SdlPlace, APlacePartlyOffTheDisplayOrTooLargeForItIsKeptWholeOnIt) {
  SDL_Rect display{};
  struct Case {
    WindowPlace last;
    WindowPlace opened;  // on the test's display of 1280x1024
  };
  // A window past the right or bottom edge is moved back: 1280 - 640 = 640 and 1024 - 480 = 544.
  // One larger than the display is cut to its size. The last two have a frame, which must fit as
  // well: 1280 - 640 - 2 - 2 = 636 across and 1024 - 480 - 30 - 4 = 510 down.
  for (const Case& c : {Case{{1000, 900, 640, 480, {}}, {640, 544, 640, 480, {}}},
                        Case{{-300, 100, 3000, 2000, {}}, {0, 0, 1280, 1024, {}}},
                        Case{{700, -50, 640, 480, {2, 30, 2, 4}}, {636, 0, 640, 480, {}}},
                        Case{{20, 600, 640, 480, {2, 30, 2, 4}}, {20, 510, 640, 480, {}}}}) {
    SdlSettings settings;
    settings.windowPlace = c.last;
    OPEN_WINDOW(machine, settings);
    // Asked only after the window is open, because SDL answers it only once its video is
    // initialised.
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &display), 0);
    if (display.w != 1280 || display.h != 1024) GTEST_SKIP() << "the display is not 1280x1024";
    machine->delay(50);
    EXPECT_EQ(machine->windowPlace(), c.opened) << c.last.x << "," << c.last.y;
  }
}

TEST(SdlPlace, FullScreenAndBackKeepTheWindowsPlaceAndFillTheDisplay) {
  SdlSettings settings;
  settings.windowPlace = WindowPlace{100, 80, 800, 600, {}};
  OPEN_WINDOW(machine, settings);
  machine->video().setMode(VideoMode::Ega640x350);
  auto page = machine->video().page(0);
  // One colour over the whole page, so that any point inside the picture can tell whether it is
  // shown.
  std::fill(page.begin(), page.end(), uint8_t{14});
  machine->video().touch();
  machine->delay(50);
  // Presses and releases Enter with the left Alt held, then waits long enough for the window
  // system to finish the switch. The same call goes into full screen and out of it.
  const auto altEnter = [&] {
    for (const auto& e : {keyEvent(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LALT),
                          keyEvent(SDL_KEYUP, SDL_SCANCODE_RETURN, KMOD_LALT)}) {
      // SDL_PushEvent takes a pointer to an event that is not const, hence the copy.
      SDL_Event event = e;
      ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    machine->delay(300);
  };
  SDL_Rect display{};
  ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
  const uint32_t yellow = egaColourToRgb(machine->video().attributePalette()[14]);
  altEnter();
  ASSERT_TRUE(machine->fullscreen());
  EXPECT_EQ(machine->screen().outputSize(), (ScreenPoint{display.w, display.h}));
  const PictureRect picture = machine->screen().pictureRect();
  // Holds on displays no wider than 4:3. On 1280x1024 the picture is 1280x960, with bars above and
  // below it.
  EXPECT_EQ(picture.w, display.w) << "the 4:3 picture as wide as the display";
  // A point just inside the lower left corner, which would lie elsewhere if the picture ran over
  // the display's edge.
  EXPECT_EQ(machine->screen().shownAt({picture.x + 2, picture.y + picture.h - 3}), yellow)
      << "the picture's bottom is shown, not cropped";
  EXPECT_EQ(machine->windowPlace(), settings.windowPlace) << "full screen is no place";

  altEnter();
  ASSERT_FALSE(machine->fullscreen());
  EXPECT_EQ(machine->windowPlace(), settings.windowPlace);
  int w = 0, h = 0;
  SDL_GetWindowSize(machine->screen().window(), &w, &h);
  EXPECT_EQ((ScreenPoint{w, h}), (ScreenPoint{800, 600})) << "back in its own size";
}

TEST(SdlPlace, AWindowOpenedInFullScreenLeavesItForTheMiddleOfTheDisplay) {
  SdlSettings settings;
  settings.fullscreen = true;
  settings.windowScale = 1;
  OPEN_WINDOW(machine, settings);
  machine->delay(100);
  ASSERT_TRUE(machine->fullscreen());
  // The usable bounds leave out panels and docks, and the window is expected in the middle of what
  // remains.
  SDL_Rect usable{};
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
  for (const auto& e : {keyEvent(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LALT),
                        keyEvent(SDL_KEYUP, SDL_SCANCODE_RETURN, KMOD_LALT)}) {
    SDL_Event event = e;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
  }
  machine->delay(300);
  ASSERT_FALSE(machine->fullscreen());
  // With 1280x1024 usable, the place is (1280 - 640) / 2 = 320 across and (1024 - 480) / 2 = 272
  // down.
  EXPECT_EQ(machine->windowPlace(),
            (WindowPlace{
                usable.x + (usable.w - 640) / 2, usable.y + (usable.h - 480) / 2, 640, 480, {}}));
}

TEST(SdlDesktop, TheWindowHasTheDesktopEntrysClassAndTheGamesIcon) {
  OPEN_WINDOW(machine, {});
  machine->delay(50);
  const auto x = test::XPropertiesOf(machine->screen().window());
  if (!x) GTEST_SKIP() << "not an X window";
  EXPECT_EQ(x->windowClass, "org.zorvant.zorvant_ii") << "the name of the desktop entry";
  // An X icon is its width, its height and then one ARGB value per pixel, so 4098 values in all.
  ASSERT_EQ(x->icon.size(), 2 + 64u * 64u) << "a 64x64 icon";
  EXPECT_EQ(x->icon[0], 64u);
  EXPECT_EQ(x->icon[1], 64u);
  // The top byte is the alpha. More than 512 of the 4096 pixels must be opaque, but not all of
  // them.
  const auto opaque = std::count_if(x->icon.begin() + 2, x->icon.end(),
                                    [](uint32_t argb) { return argb >> 24 == 0xFF; });
  EXPECT_GT(opaque, 64 * 64 / 8) << "the robot is drawn";
  EXPECT_LT(opaque, 64 * 64) << "around it, the desktop shows through";
}

TEST(SdlTape, ARunRecordedInTheWindowReplaysOnTheHeadlessMachine) {
  constexpr int kKeys = 4;
  std::ostringstream recording;
  std::string seenInWindow;
  {
    OPEN_WINDOW(machine, {});
    MachineTape tape = MachineTape::recordTo(recording, {});
    machine->useTape(&tape);
    // The player types while the program runs.
    std::thread player([] {
      for (const auto& [code, text] : {std::pair{SDL_SCANCODE_A, "a"},
                                       {SDL_SCANCODE_B, "b"},
                                       {SDL_SCANCODE_C, "c"},
                                       {SDL_SCANCODE_D, "d"}}) {
        // The pauses spread the keys over the run, so the recording holds input that arrives at
        // different times.
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        // SDL tells the key and its character in separate events, so each stroke needs the text
        // between its press and its release.
        SDL_Event down = keyEvent(SDL_KEYDOWN, code), typed = textEvent(text),
                  up = keyEvent(SDL_KEYUP, code);
        SDL_PushEvent(&down);
        SDL_PushEvent(&typed);
        SDL_PushEvent(&up);
      }
    });
    seenInWindow = testsupport::runTapedProgram(*machine, kKeys);
    // The thread must be joined before it is destroyed, so this comes ahead of the assertions,
    // which could leave the test early.
    player.join();
    // Closes the recording with the exit code that expectExit looks for after the replay.
    tape.record({.kind = TapeEntry::Kind::Exit, .value = 0});
    // The tape is declared after the machine and so destroyed before it. Taking it off keeps the
    // machine from holding a pointer to a tape that is gone.
    machine->useTape(nullptr);
  }
  // 97 is the code of the typed a. Without this check, two runs that both saw no key would compare
  // as equal.
  ASSERT_NE(seenInWindow.find("97@"), std::string::npos) << seenInWindow;

  HeadlessMachine headless{MachineSettings{}};  // the window's settings, not the headless ones
  std::istringstream in(recording.str());
  MachineTape tape = MachineTape::replayFrom(in, "window.rec");
  headless.useTape(&tape);
  EXPECT_EQ(testsupport::runTapedProgram(headless, kKeys), seenInWindow);
  tape.expectExit(0);
}

// One window a process: a second one opened after the first has gone is not
// always given a display under load.
TEST(SdlTape, AReplayInAWindowKeepsTheRecordingsPace) {
  constexpr int kKeys = 4;
  constexpr uint64_t kLastKeyMicros = 900'000;
  std::ostringstream recording;
  std::string seen;
  {
    HeadlessMachine headless;
    MachineTape tape = MachineTape::recordTo(recording, {});
    headless.useTape(&tape);
    // The four keys fall at 0, 300, 600 and 900 ms of the machine's time.
    for (int k = 0; k < kKeys; ++k) headless.pressKey(k * kLastKeyMicros / 3, {0x1E, false});
    seen = testsupport::runTapedProgram(headless, kKeys);
    tape.record({.kind = TapeEntry::Kind::Exit, .value = 0});
  }
  // The headless machine's timing, as the front end takes it from the
  // recording; the replay's clock, as the recording's, starts with the machine.
  const auto start = std::chrono::steady_clock::now();
  OPEN_WINDOW(window, {}, HeadlessMachine::defaultSettings());
  std::istringstream in(recording.str());
  MachineTape paced = MachineTape::replayFrom(in, "headless.rec");
  window->useTape(&paced);
  EXPECT_EQ(testsupport::runTapedProgram(*window, kKeys), seen);
  // A replay that handed out the keys without waiting for their times would be done well before
  // 900 ms.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::microseconds(kLastKeyMicros));
  paced.expectExit(0);
  window->useTape(nullptr);
}

}  // namespace
}  // namespace platform
