// A game pad of SDL's virtual joystick driver playing the game on the
// headless machine: SDL's events go through the pad unit into the machine
// as the window would hand them over.

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/sdl/sdl_gamepads.h"
#include "tests/game/toolkit/gui_test_rig.h"
#include "tests/support/virtual_pad.h"

namespace game {
namespace {

using platform::PadButton;

class GamepadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pad.plugged()) << SDL_GetError();
    handOverEvents();  // the pad is found
  }

  void handOverEvents() {
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PollEvent(&event)) pads.handle(event);
  }

  // At `atMillis`, the pad's button changes and SDL's events are handed on.
  void button(uint64_t atMillis, SDL_GameControllerButton b, bool down) {
    rig.machine.at(atMillis * 1000, [this, b, down] {
      pad.button(b, down);
      handOverEvents();
    });
  }
  void press(uint64_t atMillis, SDL_GameControllerButton b) {
    button(atMillis, b, true);
    button(atMillis + 60, b, false);
  }

  test::GuiRig rig;
  platform::SdlGamepads pads{[this](PadButton b, bool down) {
    using Kind = platform::ScriptedInput::Kind;
    rig.machine.schedule(
        {.atMicros = rig.machine.micros(), .kind = down ? Kind::PadDown : Kind::PadUp, .pad = b});
  }};
  testsupport::VirtualPad pad;
};

TEST_F(GamepadTest, TheDpadAndTheSouthButtonChooseInTheMenu) {
  press(100, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  press(300, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  press(500, SDL_CONTROLLER_BUTTON_DPAD_UP);
  press(700, SDL_CONTROLLER_BUTTON_B);  // nothing in a menu
  press(900, SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(rig.menus.MenuChoice(320, 175, 160, "Pick", "One|Two|Three", 1), 2);
}

}  // namespace
}  // namespace game
