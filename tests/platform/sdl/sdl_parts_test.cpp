/*
 * Checks, without opening a window, how SDL's input is put into the terms of a PC keyboard and how
 * the port's settings become those of the window. A scancode turns into a make code with a grey
 * flag or into nothing, modifier bits into a Modifiers, and typed UTF-8 into its first character.
 * The tests call these conversions directly with fixed values and share no state.
 */
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "platform/sdl/private/sdl_keys.h"
#include "platform/sdl/sdl_settings.h"

namespace platform {
namespace {

TEST(PcKeys, ScancodesMapToTheirPcPositions) {
  struct Case {
    SDL_Scancode scancode;
    std::optional<PcKey> key;
  };
  // The grey flag tells apart keys with the same make code: 8 on the keypad and the up arrow are
  // both 0x48, and only the arrow is grey. Keys without a position here give no value.
  const std::vector<Case> cases = {
      {SDL_SCANCODE_ESCAPE, PcKey{0x01, false}},
      {SDL_SCANCODE_A, PcKey{0x1E, false}},
      {SDL_SCANCODE_RETURN, PcKey{0x1C, false}},
      {SDL_SCANCODE_KP_ENTER, PcKey{0x1C, true}},
      {SDL_SCANCODE_KP_8, PcKey{0x48, false}},
      {SDL_SCANCODE_UP, PcKey{0x48, true}},
      {SDL_SCANCODE_KP_DIVIDE, PcKey{0x35, true}},
      {SDL_SCANCODE_RCTRL, PcKey{0x1D, true}},
      {SDL_SCANCODE_F10, PcKey{0x44, false}},
      {SDL_SCANCODE_F11, PcKey{0x57, false}},
      {SDL_SCANCODE_F12, PcKey{0x58, false}},
      {SDL_SCANCODE_NONUSBACKSLASH, PcKey{0x56, false}},
      {SDL_SCANCODE_PRINTSCREEN, std::nullopt},
      {SDL_SCANCODE_F13, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pcKeyOf(c.scancode), c.key) << SDL_GetScancodeName(c.scancode);
}

TEST(PcKeys, EveryPcKeyHasOnePositionAndTheTableIsComplete) {
  // Turns the mapping round by asking for every scancode and collecting them under the key they
  // give, so two scancodes on one key show up as a list of two.
  std::map<std::pair<uint8_t, bool>, std::vector<SDL_Scancode>> positions;
  for (int s = 0; s < SDL_NUM_SCANCODES; ++s) {
    if (auto key = pcKeyOf(static_cast<SDL_Scancode>(s)))
      positions[{key->make, key->grey}].push_back(static_cast<SDL_Scancode>(s));
  }
  for (const auto& [key, scancodes] : positions) {
    // Make code 0x2B is the one exception: SDL has a scancode for the US backslash and another for
    // the ISO hash key in that position.
    const bool isoHash = key == std::pair<uint8_t, bool>{0x2B, false};
    EXPECT_EQ(scancodes.size(), isoHash ? 2u : 1u) << "make " << int{key.first};
  }
  // 101 keys of a US keyboard without Print Screen and Pause, the 102nd key and three Windows keys.
  EXPECT_EQ(positions.size(), 99u + 1 + 3);
}

TEST(PcKeys, ModifiersFollowSdlsState) {
  // Left and right keys count alike, and the flags not named here must stay false.
  EXPECT_EQ(modifiersOf(KMOD_RSHIFT | KMOD_CAPS), (Modifiers{.shift = true, .capsLock = true}));
  EXPECT_EQ(modifiersOf(KMOD_LCTRL | KMOD_RALT | KMOD_NUM),
            (Modifiers{.ctrl = true, .alt = true, .numLock = true}));
  EXPECT_EQ(modifiersOf(KMOD_NONE), Modifiers{});
}

TEST(PcKeys, FirstCharacterOfTextInput) {
  struct Case {
    const char* utf8;
    char32_t expected;
  };
  // One case for each UTF-8 length from one to four bytes. Empty text, a sequence cut short and
  // the overlong form C0 AF, which would otherwise read as a slash, give 0.
  const std::vector<Case> cases = {
      {"a", U'a'},
      {"\xC3\xA9", U'\u00E9'},
      {"\xE2\x82\xAC", U'\u20AC'},
      {"\xF0\x9F\x98\x80", U'\U0001F600'},
      {"zy", U'z'},
      {"", 0},
      {"\xC3", 0},
      {"\xC0\xAF", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(firstCharacter(c.utf8), c.expected) << c.utf8;
}

TEST(SdlSettings, ThePortsSettingsReachTheWindow) {
  SdlSettings sdl;
  const WindowMemory last{WindowPlace{5, 6, 700, 500, {}}, false};
  ApplyTo({true, 2, Filter::Smooth, false, 50, 50, 1024, false, Renderer::Gpu, OplEmulator::Nuked,
           false, Screenshots::Raw},
          last, sdl);
  EXPECT_TRUE(sdl.fullscreen) << "the setting over the last run";
  EXPECT_EQ(sdl.windowPlace, last.place);
  EXPECT_EQ(sdl.screenshots, Screenshots::Raw);
  EXPECT_EQ(sdl.windowScale, 2);
  EXPECT_EQ(sdl.filter, Filter::Smooth);
  EXPECT_EQ(sdl.renderer, Renderer::Gpu);
  // Comes from the fourth value above, the aspect setting turned off.
  EXPECT_EQ(sdl.scaling, Scaling::SquarePixels);
  EXPECT_EQ(sdl.audioBufferFrames, 1024);
  EXPECT_FALSE(sdl.gamepads);
  // The default is written down in two structs, which have to agree.
  EXPECT_EQ(SdlSettings{}.audioBufferFrames, PortSettings{}.audioBuffer);

  // fullscreen = auto: as the game was when it last ended.
  for (const bool wasFull : {false, true}) {
    // The settings still hold full screen from above, so the first round shows that a last run in
    // a window replaces it.
    ApplyTo(PortSettings{}, {std::nullopt, wasFull}, sdl);
    EXPECT_EQ(sdl.fullscreen, wasFull);
  }
}

}  // namespace
}  // namespace platform
