// The port's comforts in a real window: game pads through SDL's virtual
// joystick, the window's place, and a run recorded in the window that
// replays on the headless machine. Without a display these tests fail; set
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
#include "tests/support/sdl_events.h"
#include "tests/support/taped_program.h"
#include "tests/support/virtual_pad.h"

namespace platform {
namespace {

using testsupport::keyEvent;
using testsupport::textEvent;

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
  pad.button(SDL_CONTROLLER_BUTTON_A, true);
  machine->delay(30);
  pad.button(SDL_CONTROLLER_BUTTON_A, false);
  machine->delay(30);
  ASSERT_TRUE(machine->keyboard().waiting()) << "the south button reached no one";
  EXPECT_EQ(machine->readKey(), (Keystroke{0x0D, 0x1C})) << "Enter";

  machine->setPlayKeys(PlayKeyTable{"~K", "~M", "~P", "~Q", "~G", "~H", "1", "2", "3", "~I", "P"});
  pad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30'000);
  machine->delay(30);
  pad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 12'000);  // not yet let go
  machine->delay(30);
  ASSERT_TRUE(machine->keyboard().waiting());
  EXPECT_EQ(machine->readKey(), (Keystroke{'3', 0x04})) << "the right trigger is the super bomb";
  machine->clearKeyboard();

  // A pad pulled out while its button is held lets go of the key.
  machine->setTypematic(0, 0);
  pad.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  machine->delay(30);
  pad.unplug();
  machine->delay(150);
  machine->clearKeyboard();
  machine->delay(400);
  EXPECT_FALSE(machine->keyboard().waiting()) << "the key of an unplugged pad still repeats";
}

TEST(SdlPlace, TheWindowOpensWhereItWasAndTellsWhereItIs) {
  SdlSettings settings;
  settings.windowPlace = WindowPlace{120, 90, 800, 600};
  OPEN_WINDOW(machine, settings);
  machine->delay(50);
  SDL_Window* window = machine->screen().window();
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(window, &x, &y);
  SDL_GetWindowSize(window, &w, &h);
  EXPECT_EQ((WindowPlace{x, y, w, h}), (WindowPlace{120, 90, 800, 600}));

  SDL_SetWindowPosition(window, 200, 100);
  SDL_SetWindowSize(window, 900, 700);
  for (int tries = 0; tries < 40 && machine->windowPlace() != WindowPlace{200, 100, 900, 700};
       ++tries) {
    machine->delay(25);
  }
  EXPECT_EQ(machine->windowPlace(), (WindowPlace{200, 100, 900, 700}));
  SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  machine->delay(100);
  EXPECT_EQ(machine->windowPlace(), (WindowPlace{200, 100, 900, 700})) << "full screen is no place";
}

TEST(SdlPlace, APlaceOffEveryDisplayOpensCentredAndAScaleSetsTheSize) {
  SdlSettings settings;
  settings.windowPlace = WindowPlace{-5000, -5000, 800, 600};
  settings.windowScale = 1;
  OPEN_WINDOW(machine, settings);
  machine->delay(50);
  const auto place = machine->windowPlace();
  ASSERT_TRUE(place);
  EXPECT_EQ(place->w, 640);
  EXPECT_EQ(place->h, 480);
  SDL_Rect display;
  ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
  EXPECT_GE(place->x, display.x);
  EXPECT_GE(place->y, display.y);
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
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        SDL_Event down = keyEvent(SDL_KEYDOWN, code), typed = textEvent(text),
                  up = keyEvent(SDL_KEYUP, code);
        SDL_PushEvent(&down);
        SDL_PushEvent(&typed);
        SDL_PushEvent(&up);
      }
    });
    seenInWindow = testsupport::runTapedProgram(*machine, kKeys);
    player.join();
    tape.record({.kind = TapeEntry::Kind::Exit, .value = 0});
    machine->useTape(nullptr);
  }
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
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::microseconds(kLastKeyMicros));
  paced.expectExit(0);
  window->useTape(nullptr);
}

}  // namespace
}  // namespace platform
