// A game pad of SDL's virtual joystick driver playing the game on the
// headless machine: SDL's events go through the pad unit into the machine
// as the window would hand them over.

#include <SDL.h>
#include <gtest/gtest.h>

#include "game/flows/falling_piece.h"
#include "game/records/key_def.h"
#include "platform/sdl/private/sdl_gamepads.h"
#include "tests/game/flows/play_rig.h"
#include "tests/game/toolkit/gui_test_rig.h"
#include "tests/support/test_directory.h"
#include "tests/support/virtual_pad.h"

namespace game {
namespace {

using platform::PadButton;

// SDL's events of a virtual pad handed to a headless machine, as the window
// hands them over: at the moment they come.
class PadOnHeadless {
 public:
  explicit PadOnHeadless(platform::HeadlessMachine& machine) : machine_(machine) {
    handOverEvents();  // the pad is found
  }
  bool plugged() const { return pad_.plugged(); }

  // At `atMillis` from now, the button goes down and 60 ms later up.
  void press(uint64_t atMillis, SDL_GameControllerButton b) {
    const uint64_t now = machine_.micros();
    button(now + atMillis * 1000, b, true);
    button(now + (atMillis + 60) * 1000, b, false);
  }

 private:
  void button(uint64_t at, SDL_GameControllerButton b, bool down) {
    machine_.at(at, [this, b, down] {
      pad_.button(b, down);
      handOverEvents();
    });
  }
  void handOverEvents() {
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PollEvent(&event)) pads_.handle(event);
  }

  platform::HeadlessMachine& machine_;
  platform::SdlGamepads pads_{[this](PadButton b, bool down) {
    using Kind = platform::ScriptedInput::Kind;
    machine_.schedule(
        {.atMicros = machine_.micros(), .kind = down ? Kind::PadDown : Kind::PadUp, .pad = b});
  }};
  testsupport::VirtualPad pad_;
};

class GamepadTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(pad.plugged()) << SDL_GetError(); }
  void press(uint64_t atMillis, SDL_GameControllerButton b) { pad.press(atMillis, b); }

  test::GuiRig rig;
  PadOnHeadless pad{rig.machine};
};

TEST_F(GamepadTest, TheDpadAndTheSouthButtonChooseInTheMenu) {
  press(100, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  press(300, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  press(500, SDL_CONTROLLER_BUTTON_DPAD_UP);
  press(700, SDL_CONTROLLER_BUTTON_B);  // nothing in a menu
  press(900, SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(rig.menus.MenuChoice(320, 175, 160, "Pick", "One|Two|Three", 1), 2);
}

TEST(GamepadPlay, PadButtonsMoveAndTurnThePieceWithThePlayersOwnKeys) {
  testsupport::TestDirectory directory;
  ASSERT_TRUE(test::WriteFeatureFixtures(directory));
  test::PlayRig rig{directory.path()};
  GameState& s = rig.s;
  rig.base.muzix.SoundToggle = SOff;
  s.ZorvRegGame = false;  // nothing is saved when the game is left
  s.ZGame.GLevel = 5;
  s.rbuf = 7;
  s.ZGame.TLine = 10;
  s.GlbDelay = s.BlockDelay = 8;
  s.NeXTShape = 1;  // a vertical bar
  ResetKeyDef(s.ZGame.KeyDef);
  // The player moves left with A: the left arrow, now bound to nothing,
  // would open the help screen.
  s.ZGame.KeyDef.KDLeft = KDStrType("A");
  rig.start(15);
  PadOnHeadless pad(rig.base.machine);
  ASSERT_TRUE(pad.plugged()) << SDL_GetError();

  pad.press(700, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  pad.press(800, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  pad.press(900, SDL_CONTROLLER_BUTTON_A);  // Enter turns the piece
  pad.press(1000, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  pad.press(1100, SDL_CONTROLLER_BUTTON_BACK);  // Escape leaves the game
  rig.game.fallingPiece.StartBlock();

  EXPECT_TRUE(s.Escaped);
  EXPECT_EQ(s.Phase, 2) << "turned once";
  EXPECT_EQ(s.ZX, SpawnColumn(15) - 1) << "two to the left, one to the right";
  EXPECT_FALSE(rig.base.machine.padInPlay()) << "the pad is the menus' again";
}

}  // namespace
}  // namespace game
