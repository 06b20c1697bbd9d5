#include "platform/machine/keyboard.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "platform/machine/headless_machine.h"

namespace platform {

void PrintTo(const Keystroke& k, std::ostream* os) {
  const auto flags = os->flags();
  *os << std::hex << "{char " << int{k.character} << "h, scan " << int{k.scan} << "h}";
  os->flags(flags);
}

namespace {

constexpr PcKey mainKey(uint8_t make) {
  return {make, false};
}
constexpr PcKey greyKey(uint8_t make) {
  return {make, true};
}

constexpr PcKey kA = mainKey(0x1E);
constexpr PcKey kB = mainKey(0x30);
constexpr PcKey kLeftShift = mainKey(0x2A);

constexpr Modifiers kPlain{};
constexpr Modifiers kShift{.shift = true};
constexpr Modifiers kCtrl{.ctrl = true};
constexpr Modifiers kAlt{.alt = true};
constexpr Modifiers kCaps{.capsLock = true};
constexpr Modifiers kNumLock{.numLock = true};
constexpr std::nullopt_t kNothing = std::nullopt;

struct TableCase {
  const char* what;
  PcKey key;
  Modifiers mods;
  char32_t layoutChar;
  std::optional<Keystroke> expected;
};

TEST(KeyTable, TranslatesKeysAsTheEnhancedBiosDoes) {
  const TableCase cases[] = {
      // Letters, Shift and Caps Lock
      {"a", kA, kPlain, 0, Keystroke{0x61, 0x1E}},
      {"Shift+A", kA, kShift, 0, Keystroke{0x41, 0x1E}},
      {"Caps Lock a", kA, kCaps, 0, Keystroke{0x41, 0x1E}},
      {"Shift with Caps Lock a", kA, {.shift = true, .capsLock = true}, 0, Keystroke{0x61, 0x1E}},
      {"Caps Lock leaves digits", mainKey(0x02), kCaps, 0, Keystroke{0x31, 0x02}},
      {"Shift+Caps Lock ;",
       mainKey(0x27),
       {.shift = true, .capsLock = true},
       0,
       Keystroke{0x3A, 0x27}},
      // Digits row and punctuation
      {"Shift+2", mainKey(0x03), kShift, 0, Keystroke{0x40, 0x03}},
      {"Shift+`", mainKey(0x29), kShift, 0, Keystroke{0x7E, 0x29}},
      {"Shift+/", mainKey(0x35), kShift, 0, Keystroke{0x3F, 0x35}},
      {"the 102nd key", mainKey(0x56), kPlain, 0, Keystroke{0x5C, 0x56}},
      // Enter, Escape, Back Space, Tab, Space
      {"Enter", mainKey(0x1C), kPlain, 0, Keystroke{0x0D, 0x1C}},
      {"Ctrl+Enter", mainKey(0x1C), kCtrl, 0, Keystroke{0x0A, 0x1C}},
      {"Alt+Enter", mainKey(0x1C), kAlt, 0, Keystroke{0x00, 0x1C}},
      {"Escape", mainKey(0x01), kPlain, 0, Keystroke{0x1B, 0x01}},
      {"Alt+Escape", mainKey(0x01), kAlt, 0, Keystroke{0x00, 0x01}},
      {"Back Space", mainKey(0x0E), kPlain, 0, Keystroke{0x08, 0x0E}},
      {"Ctrl+Back Space", mainKey(0x0E), kCtrl, 0, Keystroke{0x7F, 0x0E}},
      {"Tab", mainKey(0x0F), kPlain, 0, Keystroke{0x09, 0x0F}},
      {"Shift+Tab", mainKey(0x0F), kShift, 0, Keystroke{0x00, 0x0F}},
      {"Ctrl+Tab", mainKey(0x0F), kCtrl, 0, Keystroke{0x00, 0x94}},
      {"Space", mainKey(0x39), kPlain, 0, Keystroke{0x20, 0x39}},
      // Function keys
      {"F1", mainKey(0x3B), kPlain, 0, Keystroke{0x00, 0x3B}},
      {"Shift+F1", mainKey(0x3B), kShift, 0, Keystroke{0x00, 0x54}},
      {"Ctrl+F10", mainKey(0x44), kCtrl, 0, Keystroke{0x00, 0x67}},
      {"Alt+F10", mainKey(0x44), kAlt, 0, Keystroke{0x00, 0x71}},
      {"F11", mainKey(0x57), kPlain, 0, Keystroke{0x00, 0x85}},
      {"Shift+F11", mainKey(0x57), kShift, 0, Keystroke{0x00, 0x87}},
      {"Ctrl+F11", mainKey(0x57), kCtrl, 0, Keystroke{0x00, 0x89}},
      {"F12", mainKey(0x58), kPlain, 0, Keystroke{0x00, 0x86}},
      {"Alt+F12", mainKey(0x58), kAlt, 0, Keystroke{0x00, 0x8C}},
      // The grey cursor block against the keypad: same scan code, E0h against 00h
      {"grey Home", greyKey(0x47), kPlain, 0, Keystroke{0xE0, 0x47}},
      {"keypad Home", mainKey(0x47), kPlain, 0, Keystroke{0x00, 0x47}},
      {"keypad 7 with Num Lock", mainKey(0x47), kNumLock, 0, Keystroke{0x37, 0x47}},
      {"Shift cancels Num Lock",
       mainKey(0x47),
       {.shift = true, .numLock = true},
       0,
       Keystroke{0x00, 0x47}},
      {"Shift gives keypad digits", mainKey(0x47), kShift, 0, Keystroke{0x37, 0x47}},
      {"Num Lock leaves grey Up", greyKey(0x48), kNumLock, 0, Keystroke{0xE0, 0x48}},
      {"Shift leaves grey Left", greyKey(0x4B), kShift, 0, Keystroke{0xE0, 0x4B}},
      {"Ctrl+grey Left", greyKey(0x4B), kCtrl, 0, Keystroke{0xE0, 0x73}},
      {"Ctrl+keypad Left", mainKey(0x4B), kCtrl, 0, Keystroke{0x00, 0x73}},
      {"Ctrl+keypad 4 with Num Lock",
       mainKey(0x4B),
       {.ctrl = true, .numLock = true},
       0,
       Keystroke{0x00, 0x73}},
      {"Alt+grey Left", greyKey(0x4B), kAlt, 0, Keystroke{0x00, 0x9B}},
      {"Alt+keypad 4", mainKey(0x4B), kAlt, 0, kNothing},
      {"Ctrl+grey Page Down", greyKey(0x51), kCtrl, 0, Keystroke{0xE0, 0x76}},
      {"grey Delete", greyKey(0x53), kPlain, 0, Keystroke{0xE0, 0x53}},
      {"Alt+grey Delete", greyKey(0x53), kAlt, 0, Keystroke{0x00, 0xA3}},
      {"keypad . with Num Lock", mainKey(0x53), kNumLock, 0, Keystroke{0x2E, 0x53}},
      {"keypad 5", mainKey(0x4C), kPlain, 0, Keystroke{0x00, 0x4C}},
      {"Ctrl+keypad 5", mainKey(0x4C), kCtrl, 0, Keystroke{0x00, 0x8F}},
      // Grey Enter and /, keypad * - +
      {"grey Enter", greyKey(0x1C), kPlain, 0, Keystroke{0x0D, 0xE0}},
      {"Ctrl+grey Enter", greyKey(0x1C), kCtrl, 0, Keystroke{0x0A, 0xE0}},
      {"Alt+grey Enter", greyKey(0x1C), kAlt, 0, Keystroke{0x00, 0xA6}},
      {"grey /", greyKey(0x35), kPlain, 0, Keystroke{0x2F, 0xE0}},
      {"Ctrl+grey /", greyKey(0x35), kCtrl, 0, Keystroke{0x00, 0x95}},
      {"keypad *", mainKey(0x37), kPlain, 0, Keystroke{0x2A, 0x37}},
      {"keypad -", mainKey(0x4A), kPlain, 0, Keystroke{0x2D, 0x4A}},
      {"keypad + with Num Lock", mainKey(0x4E), kNumLock, 0, Keystroke{0x2B, 0x4E}},
      {"Ctrl+keypad +", mainKey(0x4E), kCtrl, 0, Keystroke{0x00, 0x90}},
      {"Alt+keypad -", mainKey(0x4A), kAlt, 0, Keystroke{0x00, 0x4A}},
      // Alt combinations
      {"Alt+A", kA, kAlt, 0, Keystroke{0x00, 0x1E}},
      {"Alt+Shift+Z", mainKey(0x2C), {.shift = true, .alt = true}, 0, Keystroke{0x00, 0x2C}},
      {"Alt+1", mainKey(0x02), kAlt, 0, Keystroke{0x00, 0x78}},
      {"Alt+0", mainKey(0x0B), kAlt, 0, Keystroke{0x00, 0x81}},
      {"Alt+=", mainKey(0x0D), kAlt, 0, Keystroke{0x00, 0x83}},
      {"Alt before Ctrl", kA, {.ctrl = true, .alt = true}, 0, Keystroke{0x00, 0x1E}},
      // Ctrl combinations
      {"Ctrl+A", kA, kCtrl, 0, Keystroke{0x01, 0x1E}},
      {"Ctrl+Z", mainKey(0x2C), kCtrl, 0, Keystroke{0x1A, 0x2C}},
      {"Ctrl+Shift+M", mainKey(0x32), {.shift = true, .ctrl = true}, 0, Keystroke{0x0D, 0x32}},
      {"Ctrl+Caps Lock C",
       mainKey(0x2E),
       {.ctrl = true, .capsLock = true},
       0,
       Keystroke{0x03, 0x2E}},
      {"Ctrl+[", mainKey(0x1A), kCtrl, 0, Keystroke{0x1B, 0x1A}},
      {"Ctrl+\\", mainKey(0x2B), kCtrl, 0, Keystroke{0x1C, 0x2B}},
      {"Ctrl+]", mainKey(0x1B), kCtrl, 0, Keystroke{0x1D, 0x1B}},
      {"Ctrl+2", mainKey(0x03), kCtrl, 0, Keystroke{0x00, 0x03}},
      {"Ctrl+6", mainKey(0x07), kCtrl, 0, Keystroke{0x1E, 0x07}},
      {"Ctrl+-", mainKey(0x0C), kCtrl, 0, Keystroke{0x1F, 0x0C}},
      {"Ctrl+1", mainKey(0x02), kCtrl, 0, kNothing},
      // Keys the BIOS keeps to itself
      {"left Shift", kLeftShift, kPlain, 0, kNothing},
      {"right Ctrl", greyKey(0x1D), kCtrl, 0, kNothing},
      {"right Alt", greyKey(0x38), kAlt, 0, kNothing},
      {"Caps Lock", mainKey(0x3A), kPlain, 0, kNothing},
      {"Num Lock", mainKey(0x45), kPlain, 0, kNothing},
      {"a key the BIOS does not know", greyKey(0x5B), kPlain, 0, kNothing},
      // The player's layout: the character from the layout, the scan code from the position
      {"German y on the Z key", mainKey(0x2C), kPlain, U'y', Keystroke{0x79, 0x2C}},
      {"German Y on the Z key", mainKey(0x2C), kShift, U'Y', Keystroke{0x59, 0x2C}},
      {"German z on the Y key", mainKey(0x15), kPlain, U'z', Keystroke{0x7A, 0x15}},
      {"French é on the 2 key", mainKey(0x03), kPlain, U'é', Keystroke{0x82, 0x03}},
      {"German ü on the [ key", mainKey(0x1A), kPlain, U'ü', Keystroke{0x81, 0x1A}},
      {"German ö on the ; key", mainKey(0x27), kPlain, U'ö', Keystroke{0x94, 0x27}},
      {"German ä on the ' key", mainKey(0x28), kPlain, U'ä', Keystroke{0x84, 0x28}},
      {"German ß on the - key", mainKey(0x0C), kPlain, U'ß', Keystroke{0xE1, 0x0C}},
      {"Spanish ñ on the ; key", mainKey(0x27), kPlain, U'ñ', Keystroke{0xA4, 0x27}},
      {"British £ on Shift+3", mainKey(0x04), kShift, U'£', Keystroke{0x9C, 0x04}},
      {"German < on the 102nd key", mainKey(0x56), kPlain, U'<', Keystroke{0x3C, 0x56}},
      {"€ is not a PC character", mainKey(0x12), kPlain, U'€', Keystroke{0x65, 0x12}},
      {"a C1 control is not printable", kA, kPlain, U'\u0085', Keystroke{0x61, 0x1E}},
      {"Escape is not printable", kA, kPlain, U'\x1B', Keystroke{0x61, 0x1E}},
      {"Ctrl ignores the layout", mainKey(0x2C), kCtrl, U'y', Keystroke{0x1A, 0x2C}},
      {"Alt ignores the layout", mainKey(0x2C), kAlt, U'y', Keystroke{0x00, 0x2C}},
      {"the keypad ignores the layout", mainKey(0x47), kNumLock, U'x', Keystroke{0x37, 0x47}},
      {"Enter ignores the layout", mainKey(0x1C), kPlain, U'x', Keystroke{0x0D, 0x1C}},
  };
  for (const TableCase& c : cases)
    EXPECT_EQ(biosKeystroke(c.key, c.mods, c.layoutChar), c.expected) << c.what;
}

// The Unicode character of a PC character, as the C library's CP437 converter has it.
std::optional<char32_t> unicodeOfCp437(uint8_t pc) {
  const iconv_t converter = iconv_open("UTF-32LE", "CP437");
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  char in = static_cast<char>(pc);
  char* inPtr = &in;
  size_t inLeft = 1;
  std::array<unsigned char, 4> out{};
  char* outPtr = reinterpret_cast<char*>(out.data());
  size_t outLeft = out.size();
  const bool converted = iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1);
  iconv_close(converter);
  if (!converted) return std::nullopt;
  return char32_t{out[0]} | char32_t{out[1]} << 8 | char32_t{out[2]} << 16 | char32_t{out[3]} << 24;
}

TEST(KeyTable, LayoutCharactersBecomeTheirPcCharacters) {
  for (int pc = 0x80; pc <= 0xFF; ++pc) {
    const auto unicode = unicodeOfCp437(static_cast<uint8_t>(pc));
    if (!unicode) GTEST_SKIP() << "the C library has no CP437 converter";
    EXPECT_EQ(biosKeystroke(kA, kPlain, *unicode), (Keystroke{static_cast<uint8_t>(pc), 0x1E}))
        << "U+" << std::hex << uint32_t{*unicode};
  }
}

TEST(KeyTable, UsKeysTypeEveryAsciiCharacter) {
  std::string text = "\t\r\b\x1B";
  for (char c = 0x20; c < 0x7F; ++c) text += c;
  for (const char c : text) {
    const auto chord = usKeyFor(c);
    ASSERT_TRUE(chord) << int{c};
    EXPECT_EQ(chord->mods, (Modifiers{.shift = chord->mods.shift})) << "Shift at most";
    const auto stroke = biosKeystroke(chord->key, chord->mods);
    ASSERT_TRUE(stroke) << int{c};
    EXPECT_EQ(stroke->character, static_cast<uint8_t>(c));
  }
  // The main block before the keypad; a new line is Enter.
  EXPECT_EQ(usKeyFor('7')->key, mainKey(0x08));
  EXPECT_EQ(usKeyFor('*')->key, mainKey(0x09));
  EXPECT_EQ(usKeyFor('/')->key, mainKey(0x35));
  EXPECT_EQ(usKeyFor('\n')->key, mainKey(0x1C));
  // No character 00h (function keys) or E0h (grey keys), nor Ctrl combinations.
  for (const char c : {'\0', '\xE0', '\x01', '\x7F'}) EXPECT_FALSE(usKeyFor(c)) << int{c};
}

TEST(KeyTable, ModifierKeysAreTheShiftsAndLocks) {
  for (const PcKey key : {kLeftShift, mainKey(0x36), mainKey(0x1D), greyKey(0x1D), mainKey(0x38),
                          greyKey(0x38), mainKey(0x3A), mainKey(0x45), mainKey(0x46)})
    EXPECT_TRUE(isModifierKey(key)) << int{key.make};
  for (const PcKey key : {kA, mainKey(0x1C), greyKey(0x47), mainKey(0x47), greyKey(0x5B)})
    EXPECT_FALSE(isModifierKey(key)) << int{key.make};
}

TEST(BiosKeyboard, HoldsFifteenKeystrokesInOrderAndLosesTheRest) {
  BiosKeyboard kb;
  // Move the start of the ring so that the keystrokes wrap around its end.
  for (int i = 0; i < 10; ++i) kb.store({});
  while (kb.take()) {
  }
  for (uint8_t i = 0; i <= BiosKeyboard::kCapacity; ++i) kb.store({i, i});
  for (uint8_t i = 0; i < BiosKeyboard::kCapacity; ++i) {
    EXPECT_EQ(kb.peek(), (Keystroke{i, i}));
    EXPECT_EQ(kb.take(), (Keystroke{i, i}));
  }
  EXPECT_FALSE(kb.waiting());
  EXPECT_EQ(kb.take(), kNothing);
}

TEST(BiosKeyboard, ClearEmptiesTheBuffer) {
  BiosKeyboard kb;
  for (uint8_t i = 0; i < 3; ++i) kb.store({i, i});
  kb.clear();
  EXPECT_FALSE(kb.waiting());
  EXPECT_EQ(kb.peek(), kNothing);
  kb.store({7, 7});
  EXPECT_EQ(kb.take(), (Keystroke{7, 7}));
  EXPECT_FALSE(kb.waiting());
}

// The keypad's digit keys, by digit.
constexpr std::array<PcKey, 10> kPad = {mainKey(0x52), mainKey(0x4F), mainKey(0x50), mainKey(0x51),
                                        mainKey(0x4B), mainKey(0x4C), mainKey(0x4D), mainKey(0x47),
                                        mainKey(0x48), mainKey(0x49)};

struct AltEntryCase {
  const char* what;
  PcKey alt;
  std::vector<PcKey> keys;  // pressed and released one by one while Alt is held
  std::vector<Keystroke> whileHeld;
  std::vector<Keystroke> atRelease;
};

std::vector<Keystroke> takeAll(BiosKeyboard& kb) {
  std::vector<Keystroke> typed;
  while (const auto k = kb.take()) typed.push_back(*k);
  return typed;
}

TEST(BiosKeyboard, KeypadDigitsWithAltTypeTheirCharacterCodeWhenAltIsReleased) {
  const PcKey leftAlt = mainKey(0x38), rightAlt = greyKey(0x38);
  const AltEntryCase cases[] = {
      {"2 4 7", leftAlt, {kPad[2], kPad[4], kPad[7]}, {}, {{247, 0}}},
      {"with the right Alt", rightAlt, {kPad[6], kPad[5]}, {}, {{'A', 0}}},
      {"modulo 256", leftAlt, {kPad[3], kPad[0], kPad[1]}, {}, {{45, 0}}},
      {"a code of 0 types nothing", leftAlt, {kPad[2], kPad[5], kPad[6]}, {}, {}},
      {"Alt alone", leftAlt, {}, {}, {}},
      {"another key starts the code again",
       leftAlt,
       {kPad[9], kA, kPad[6], kPad[6]},
       {{0, 0x1E}},
       {{'B', 0}}},
      {"the grey cursor keys are no digits", leftAlt, {kPad[5], greyKey(0x50)}, {{0, 0xA0}}, {}},
  };
  for (const AltEntryCase& c : cases) {
    SCOPED_TRACE(c.what);
    BiosKeyboard kb;
    kb.keyDown(c.alt, kAlt, 0, 0);
    for (const PcKey key : c.keys) {
      kb.keyDown(key, kAlt, 0, 0);
      kb.keyUp(key, 0);
    }
    EXPECT_EQ(takeAll(kb), c.whileHeld);
    kb.keyUp(c.alt, 0);
    EXPECT_EQ(takeAll(kb), c.atRelease);
  }
}

TEST(Typematic, DelayAndRateAreTheAtKeyboards) {
  struct Row {
    uint8_t rate, delay;
    uint32_t delayMicros, periodMicros;
  };
  for (const Row& r : {Row{0x00, 0, 250'000, 33'333}, Row{0x0B, 1, 500'000, 91'743},
                       Row{0x14, 2, 750'000, 200'000}, Row{0x1F, 3, 1'000'000, 500'000},
                       Row{0xFF, 0xFF, 1'000'000, 500'000}}) {
    const Typematic t{r.rate, r.delay};
    EXPECT_EQ(t.delayMicros(), r.delayMicros) << int{r.delay};
    EXPECT_EQ(t.periodMicros(), r.periodMicros) << int{r.rate};
  }
  for (uint8_t rate = 1; rate < 32; ++rate)
    EXPECT_GT((Typematic{rate, 0}.periodMicros()),
              (Typematic{static_cast<uint8_t>(rate - 1), 0}.periodMicros()))
        << "each rate is slower than the one before: " << int{rate};
  const Typematic powerOn = BiosKeyboard{}.typematic();
  EXPECT_EQ(powerOn.delayMicros(), 500'000u);
  EXPECT_EQ(powerOn.periodMicros(), 91'743u);
}

// Waits until `until` in steps short enough that the buffer never fills, and
// returns the characters that arrived.
std::string typedBy(HeadlessMachine& m, uint64_t until) {
  std::string typed;
  do {
    m.waitUntil(std::min(until, m.micros() + 100'000));
    while (const auto k = m.keyboard().take()) typed += static_cast<char>(k->character);
  } while (m.micros() < until);
  return typed;
}

struct Step {
  uint64_t until;
  std::string typed;
};

void expectSteps(HeadlessMachine& m, std::initializer_list<Step> steps) {
  for (const Step& step : steps) EXPECT_EQ(typedBy(m, step.until), step.typed) << step.until;
}

TEST(KeyRepeat, AHeldKeyRepeatsAfterTheDelayAtTheRate) {
  HeadlessMachine m;
  m.setTypematic(0, 0);  // 30 a second after 250 ms
  m.pressKey(100'000, kA, kPlain, 1'000'000);
  expectSteps(m, {{99'999, ""},
                  {100'000, "a"},
                  {349'999, ""},
                  {350'000, "a"},
                  {383'332, ""},
                  {383'333, "a"},
                  {1'100'000, std::string(21, 'a')},
                  {3'000'000, ""}});
  EXPECT_EQ(m.keyboard().nextRepeatAt(), kNothing);
}

TEST(KeyRepeat, ThePowerOnRateAppliesUntilTheProgramSetsOne) {
  HeadlessMachine m;
  m.pressKey(0, kA, kPlain, 1'000'000);
  expectSteps(m, {{499'999, "a"}, {500'000, "a"}, {2'000'000, "aaaaa"}});  // 10.9 a second
}

TEST(KeyRepeat, TheHostsOwnRepeatsAreIgnored) {
  HeadlessMachine m;
  m.setTypematic(0, 0);
  m.pressKey(0, kA, kPlain, 500'000);
  for (uint64_t t = 30'000; t < 500'000; t += 30'000)
    m.schedule({.atMicros = t, .kind = ScriptedInput::Kind::KeyDown, .key = kA});
  expectSteps(m, {{249'999, "a"}, {250'000, "a"}, {1'000'000, std::string(7, 'a')}});
}

TEST(KeyRepeat, TheLastKeyPressedRepeatsAndTheOneBeforeDoesNotResume) {
  HeadlessMachine m;
  m.setTypematic(0, 0);
  m.pressKey(0, kA, kPlain, 1'500'000);
  m.pressKey(400'000, kB, kPlain, 600'000);
  EXPECT_EQ(typedBy(m, 2'000'000), std::string(6, 'a') + std::string(12, 'b'));
}

TEST(KeyRepeat, AModifierPressEndsTheRepeat) {
  HeadlessMachine m;
  m.setTypematic(0, 0);
  m.pressKey(0, kA, kPlain, 1'000'000);
  m.pressKey(400'000, kLeftShift, kShift, 100'000);
  m.pressKey(1'200'000, kA, kPlain, 10'000);
  EXPECT_EQ(typedBy(m, 2'000'000), std::string(7, 'a')) << "six while held, one pressed again";
}

TEST(KeyRepeat, RepeatsWhileTheProgramIsAwayFillTheBufferAndKeepTheirSchedule) {
  BiosKeyboard kb;
  kb.setTypematic({0, 0});
  kb.keyDown(kA, kPlain, 0, 0);
  kb.service(2'000'000);  // 53 repeats came due; the buffer takes 14 of them
  int stored = 0;
  while (kb.take()) ++stored;
  EXPECT_EQ(stored, BiosKeyboard::kCapacity);
  const uint64_t next = 250'000 + 53 * 33'333;
  EXPECT_EQ(kb.nextRepeatAt(), next);
  kb.service(next - 1);
  EXPECT_FALSE(kb.waiting());
  kb.service(next);
  EXPECT_EQ(kb.take(), (Keystroke{0x61, 0x1E}));
  EXPECT_FALSE(kb.waiting());
}

TEST(KeyRepeat, RepeatsDueBeforeTheNextPressComeBeforeIt) {
  BiosKeyboard kb;
  kb.setTypematic({0, 0});
  kb.keyDown(kA, kPlain, 0, 0);
  kb.keyDown(kB, kPlain, 0, 260'000);  // the keyboard was not serviced since the press of A
  std::string typed;
  while (const auto k = kb.take()) typed += static_cast<char>(k->character);
  EXPECT_EQ(typed, "aab");
}

}  // namespace
}  // namespace platform
