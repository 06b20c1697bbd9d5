#include "game/toolkit/keyboard_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/sound/muzix.h"
#include "game/toolkit/hamster.h"
#include "platform/machine/headless_machine.h"
#include "tests/support/ticks.h"
#include "tests/support/tones.h"

namespace game {
namespace {

using testsupport::TickStart;
using Kind = platform::ScriptedInput::Kind;

constexpr platform::PcKey kKeypadUp{0x48, false};
constexpr platform::PcKey kGreyUp{0x48, true};
constexpr platform::Modifiers kShift{.shift = true};
constexpr platform::Modifiers kCtrl{.ctrl = true};
constexpr platform::Modifiers kAlt{.alt = true};
constexpr uint64_t kTimeLimit = 60'000'000;  // a wait that never ends fails the test
constexpr int kLeft = 0;
constexpr uint64_t kPollCost = 2;  // the headless machine charges a microsecond per empty poll
constexpr int kRight = 1;

class KeyboardInputTest : public ::testing::Test {
 protected:
  KeyboardInputTest() { machine.setTimeLimit(kTimeLimit); }

  void Press(int button, uint64_t atMicros = 0) {
    machine.schedule({.atMicros = atMicros, .kind = Kind::MouseDown, .button = button});
  }
  void Release(int button, uint64_t atMicros) {
    machine.schedule({.atMicros = atMicros, .kind = Kind::MouseUp, .button = button});
  }
  void StoreKey(char character) {
    machine.keyboard().store({static_cast<uint8_t>(character), 0x1E});
  }

  platform::HeadlessMachine machine;
  PascalRandom random;
  Muzix muzix{machine, random};
  HamsObj hams{machine};
  KeyboardInput keys{machine, muzix, hams};
};

TEST(KeyClassification, CharactersByRange) {
  struct Case {
    int character;
    KeyType kind;
  };
  const std::vector<Case> cases = {
      {0, KeyType::Other},     {1, KeyType::Other},     {3, KeyType::Ctr_C},
      {7, KeyType::Other},     {8, KeyType::Back},      {9, KeyType::Tab},
      {10, KeyType::Other},    {13, KeyType::Enter},    {26, KeyType::Other},
      {27, KeyType::ESC},      {31, KeyType::Other},    {' ', KeyType::TextKey},
      {'/', KeyType::TextKey}, {'0', KeyType::Num},     {'9', KeyType::Num},
      {':', KeyType::TextKey}, {'A', KeyType::TextKey}, {'z', KeyType::TextKey},
      {127, KeyType::TextKey}, {128, KeyType::TextKey}, {255, KeyType::TextKey},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KindOfCharacter(static_cast<uint8_t>(c.character)), c.kind) << c.character;
  }
}

TEST(KeyClassification, NeverSpaceOrCaseKindsThatTextEntryWouldMiss) {
  for (int code = 0; code < 256; ++code) {
    for (KeyType kind : {KindOfCharacter(static_cast<uint8_t>(code)),
                         KindOfScanCode(static_cast<uint8_t>(code))}) {
      EXPECT_NE(kind, KeyType::Space) << code;
      EXPECT_NE(kind, KeyType::UpCaseKey) << code;
      EXPECT_NE(kind, KeyType::LowCaseKey) << code;
    }
  }
}

TEST(KeySet, HoldsKindsAsBitsByValue) {
  constexpr KeySetType set{KeyType::Enter, KeyType::ESC, KeyType::Other};
  EXPECT_EQ(set.bits(), (1u << 1) | (1u << 15) | (1u << 31));
  EXPECT_TRUE(set.contains(KeyType::ESC));
  EXPECT_FALSE(set.contains(KeyType::Null));
  EXPECT_EQ(KeySetType{}.bits(), 0u);
}

TEST_F(KeyboardInputTest, GetKeyClassifiesKeysWithAndWithoutCharacters) {
  struct Case {
    std::string name;
    platform::PcKey key;
    platform::Modifiers mods;
    int ch;
    bool extended;
    KeyType kind;
  };
  const std::vector<Case> cases = {
      {"Enter", {0x1C}, {}, 13, false, KeyType::Enter},
      {"grey Enter", {0x1C, true}, {}, 13, false, KeyType::Enter},
      {"Back Space", {0x0E}, {}, 8, false, KeyType::Back},
      {"Tab", {0x0F}, {}, 9, false, KeyType::Tab},
      {"Esc", {0x01}, {}, 27, false, KeyType::ESC},
      {"space", {0x39}, {}, ' ', false, KeyType::TextKey},
      {"a", {0x1E}, {}, 'a', false, KeyType::TextKey},
      {"A", {0x1E}, kShift, 'A', false, KeyType::TextKey},
      {"5", {0x06}, {}, '5', false, KeyType::Num},
      {"Ctrl-C", {0x2E}, kCtrl, 3, false, KeyType::Ctr_C},
      {"Ctrl-A", {0x1E}, kCtrl, 1, false, KeyType::Other},
      {"F1", {0x3B}, {}, 59, true, KeyType::F1key},
      {"F10", {0x44}, {}, 68, true, KeyType::F10key},
      {"Home", {0x47}, {}, 71, true, KeyType::Home},
      {"grey Up", kGreyUp, {}, 72, true, KeyType::UpDir},
      {"PgUp", {0x49}, {}, 73, true, KeyType::PgUp},
      {"Left", {0x4B}, {}, 75, true, KeyType::LeftDir},
      {"Right", {0x4D}, {}, 77, true, KeyType::RightDir},
      {"grey End", {0x4F, true}, {}, 79, true, KeyType::EndKey},
      {"Down", {0x50}, {}, 80, true, KeyType::DownDir},
      {"PgDn", {0x51}, {}, 81, true, KeyType::PgDn},
      {"Ins", {0x52}, {}, 82, true, KeyType::InsertKey},
      {"grey Del", {0x53, true}, {}, 83, true, KeyType::Del},
      {"F11", {0x57}, {}, 0x85, true, KeyType::Null},
      {"Alt-A", {0x1E}, kAlt, 0x1E, true, KeyType::Null},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    machine.typeWhenWaiting(c.key, c.mods);
    char ch = 0;
    bool extended = !c.extended;
    KeyType kind = KeyType::Other;
    keys.GetKey(ch, extended, kind);
    EXPECT_EQ(static_cast<uint8_t>(ch), c.ch);
    EXPECT_EQ(extended, c.extended);
    EXPECT_EQ(kind, c.kind);
    EXPECT_FALSE(keys.KeyPressed()) << "the whole key is taken";
  }
}

TEST_F(KeyboardInputTest, GetKeyTakesASingleMouseButtonAsEnterOrEscape) {
  struct Case {
    std::vector<int> buttons;
    char ch;
    KeyType kind;
    bool extended;  // as the caller left it
  };
  const std::vector<Case> cases = {
      {{kLeft}, 13, KeyType::Enter, true},
      {{kLeft}, 13, KeyType::Enter, false},
      {{kRight}, 27, KeyType::ESC, false},
      {{kRight}, 27, KeyType::ESC, true},
      {{kLeft, kRight}, 'x', KeyType::TextKey, false},  // both: neither, the key decides
  };
  for (const Case& c : cases) {
    platform::HeadlessMachine m;
    m.setTimeLimit(kTimeLimit);
    Muzix sounds{m, random};
    HamsObj mouse{m};
    KeyboardInput input{m, sounds, mouse};
    mouse.Reset();
    for (int button : c.buttons) m.schedule({.kind = Kind::MouseDown, .button = button});
    m.typeWhenWaiting({0x2D});  // x
    // Nothing waits for the release: a held button gives the same on every call.
    for (int call = 0; call < 2 && !c.buttons.empty(); ++call) {
      char ch = 0;
      bool extended = c.extended;
      KeyType kind = KeyType::Other;
      input.GetKey(ch, extended, kind);
      EXPECT_EQ(ch, c.ch);
      EXPECT_EQ(kind, c.kind);
      EXPECT_EQ(extended, c.extended);
      if (c.kind == KeyType::TextKey) break;
    }
  }
}

TEST_F(KeyboardInputTest, CursorKeysOfBothBlocksReadAsZeroAndScanCode) {
  machine.typeWhenWaiting(kGreyUp);
  machine.typeWhenWaiting(kKeypadUp);
  for (const char* block : {"grey", "keypad"}) {
    SCOPED_TRACE(block);
    EXPECT_EQ(keys.ReadKey(), 0);
    EXPECT_FALSE(machine.keyboard().waiting());
    EXPECT_TRUE(keys.KeyPressed()) << "the scan code is still to come";
    EXPECT_EQ(keys.ReadKey(), 72);
    EXPECT_FALSE(keys.KeyPressed());
  }
}

TEST_F(KeyboardInputTest, ClearingTheBufferDropsAKeyReadHalfway) {
  machine.keyboard().store({0, 0x3B});  // F1
  machine.keyboard().store({'a', 0x1E});
  EXPECT_EQ(keys.ReadKey(), 0);
  keys.clrkey();
  EXPECT_FALSE(keys.KeyPressed());
  machine.keyboard().store({0xE0, 0x48});  // grey Up
  EXPECT_EQ(keys.ReadKey(), 0);
  keys.ClrKey();
  EXPECT_FALSE(keys.KeyPressed());
}

TEST_F(KeyboardInputTest, PauseEndsAfterTheFirstTickAtWhichAKeyWaits) {
  keys.Pause(0);
  keys.Pause(-4);
  EXPECT_EQ(machine.micros(), 0u);

  keys.Pause(5);
  EXPECT_NEAR(machine.micros(), TickStart(5), kPollCost);

  StoreKey('a');
  keys.Pause(5);
  EXPECT_NEAR(machine.micros(), TickStart(6), kPollCost) << "one tick even with a key waiting";
  EXPECT_TRUE(machine.keyboard().waiting()) << "the key stays unread";
  keys.ClrKey();

  machine.pressKey(TickStart(8) + 1'000, {0x1E});
  keys.Pause(20);
  EXPECT_NEAR(machine.micros(), TickStart(9), kPollCost);
  EXPECT_TRUE(keys.KeyPressed());
}

TEST_F(KeyboardInputTest, WaitDropsAWaitingKeyWholeAndTheKeyThatEndsIt) {
  const struct {
    const char* what;
    platform::Keystroke waiting;
    bool readHalfway;
  } cases[] = {
      {"a character", {'a', 0x1E}, false},
      {"a grey cursor key", {0xE0, 0x48}, false},
      {"a function key", {0, 0x3B}, false},
      {"a function key read halfway", {0, 0x3B}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    machine.keyboard().store(c.waiting);
    if (c.readHalfway) keys.ReadKey();
    machine.typeWhenWaiting({0x30});  // b
    keys.Wait();
    EXPECT_FALSE(machine.typedKeysPending()) << "Wait waited for the next key";
    EXPECT_FALSE(keys.KeyPressed());
  }
}

TEST_F(KeyboardInputTest, WaitEndsWhenAClickIsReleased) {
  hams.Reset();
  for (const std::vector<int>& buttons :
       std::vector<std::vector<int>>{{kLeft}, {kRight}, {kLeft, kRight}}) {
    const uint64_t start = machine.micros();
    for (int button : buttons) {
      Press(button, start + 100'000);
      Release(button, start + 300'000);
    }
    keys.Wait();
    EXPECT_GE(machine.micros(), start + 300'000);
    EXPECT_LT(machine.micros(), start + 302'000);
    EXPECT_FALSE(hams.HamsActive());
    EXPECT_FALSE(machine.mouse().cursorShown());
  }
}

TEST_F(KeyboardInputTest, TypematicAndBreakSettings) {
  keys.KBSpeed(12, 2);
  EXPECT_EQ(machine.keyboard().typematic().rate, 12);
  EXPECT_EQ(machine.keyboard().typematic().delay, 2);
  keys.KBFast();
  EXPECT_EQ(machine.keyboard().typematic().rate, 0);
  EXPECT_EQ(machine.keyboard().typematic().delay, 0);

  EXPECT_TRUE(keys.BreakChecking());
  keys.TurnBreak(false);
  EXPECT_FALSE(keys.BreakChecking());
}

}  // namespace
}  // namespace game
