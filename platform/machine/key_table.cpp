// The enhanced keyboard BIOS's translation of key presses (INT 16h functions
// 10h/11h), as one table row per physical key.

#include <algorithm>
#include <array>
#include <iterator>

#include "platform/machine/keyboard.h"
#include "platform/machine/pad.h"

namespace platform {

namespace {

// How the lock keys and the player's layout act on a key.
enum class KeyKind : uint8_t {
  Letter,    // Caps Lock inverts Shift; the layout may give the character
  Text,      // the layout may give the character
  Keypad,    // Num Lock inverts Shift
  Fixed,     // neither locks nor layout
  Modifier,  // shifts or locks other keys; gives nothing
};

// A BIOS result as the BIOS returns it in AX: scan code high, character low.
using BiosWord = uint16_t;
constexpr BiosWord kNone = 0xFFFF;  // the BIOS stores nothing

constexpr bool kMain = false;
constexpr bool kGrey = true;  // the key sends the E0h prefix

struct KeyRow {
  uint8_t make;
  bool grey;
  KeyKind kind;
  BiosWord normal, shift, ctrl, alt;
};

using enum KeyKind;

// Main-block keys come before the keypad and grey keys that type the same
// characters, so that usKeyFor picks the main block.
constexpr KeyRow kKeys[] = {
    {0x01, kMain, Fixed, 0x011B, 0x011B, 0x011B, 0x0100},  // Esc
    {0x02, kMain, Text, 0x0231, 0x0221, kNone, 0x7800},    // 1 !
    {0x03, kMain, Text, 0x0332, 0x0340, 0x0300, 0x7900},   // 2 @
    {0x04, kMain, Text, 0x0433, 0x0423, kNone, 0x7A00},    // 3 #
    {0x05, kMain, Text, 0x0534, 0x0524, kNone, 0x7B00},    // 4 $
    {0x06, kMain, Text, 0x0635, 0x0625, kNone, 0x7C00},    // 5 %
    {0x07, kMain, Text, 0x0736, 0x075E, 0x071E, 0x7D00},   // 6 ^
    {0x08, kMain, Text, 0x0837, 0x0826, kNone, 0x7E00},    // 7 &
    {0x09, kMain, Text, 0x0938, 0x092A, kNone, 0x7F00},    // 8 *
    {0x0A, kMain, Text, 0x0A39, 0x0A28, kNone, 0x8000},    // 9 (
    {0x0B, kMain, Text, 0x0B30, 0x0B29, kNone, 0x8100},    // 0 )
    {0x0C, kMain, Text, 0x0C2D, 0x0C5F, 0x0C1F, 0x8200},   // - _
    {0x0D, kMain, Text, 0x0D3D, 0x0D2B, kNone, 0x8300},    // = +
    {0x0E, kMain, Fixed, 0x0E08, 0x0E08, 0x0E7F, 0x0E00},  // Back Space
    {0x0F, kMain, Fixed, 0x0F09, 0x0F00, 0x9400, 0xA500},  // Tab
    {0x10, kMain, Letter, 0x1071, 0x1051, 0x1011, 0x1000},
    {0x11, kMain, Letter, 0x1177, 0x1157, 0x1117, 0x1100},
    {0x12, kMain, Letter, 0x1265, 0x1245, 0x1205, 0x1200},
    {0x13, kMain, Letter, 0x1372, 0x1352, 0x1312, 0x1300},
    {0x14, kMain, Letter, 0x1474, 0x1454, 0x1414, 0x1400},
    {0x15, kMain, Letter, 0x1579, 0x1559, 0x1519, 0x1500},
    {0x16, kMain, Letter, 0x1675, 0x1655, 0x1615, 0x1600},
    {0x17, kMain, Letter, 0x1769, 0x1749, 0x1709, 0x1700},
    {0x18, kMain, Letter, 0x186F, 0x184F, 0x180F, 0x1800},
    {0x19, kMain, Letter, 0x1970, 0x1950, 0x1910, 0x1900},
    {0x1A, kMain, Text, 0x1A5B, 0x1A7B, 0x1A1B, 0x1A00},   // [ {
    {0x1B, kMain, Text, 0x1B5D, 0x1B7D, 0x1B1D, 0x1B00},   // ] }
    {0x1C, kMain, Fixed, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},  // Enter
    {0x1D, kMain, Modifier, kNone, kNone, kNone, kNone},   // left Ctrl
    {0x1E, kMain, Letter, 0x1E61, 0x1E41, 0x1E01, 0x1E00},
    {0x1F, kMain, Letter, 0x1F73, 0x1F53, 0x1F13, 0x1F00},
    {0x20, kMain, Letter, 0x2064, 0x2044, 0x2004, 0x2000},
    {0x21, kMain, Letter, 0x2166, 0x2146, 0x2106, 0x2100},
    {0x22, kMain, Letter, 0x2267, 0x2247, 0x2207, 0x2200},
    {0x23, kMain, Letter, 0x2368, 0x2348, 0x2308, 0x2300},
    {0x24, kMain, Letter, 0x246A, 0x244A, 0x240A, 0x2400},
    {0x25, kMain, Letter, 0x256B, 0x254B, 0x250B, 0x2500},
    {0x26, kMain, Letter, 0x266C, 0x264C, 0x260C, 0x2600},
    {0x27, kMain, Text, 0x273B, 0x273A, kNone, 0x2700},   // ; :
    {0x28, kMain, Text, 0x2827, 0x2822, kNone, 0x2800},   // ' "
    {0x29, kMain, Text, 0x2960, 0x297E, kNone, 0x2900},   // ` ~
    {0x2A, kMain, Modifier, kNone, kNone, kNone, kNone},  // left Shift
    {0x2B, kMain, Text, 0x2B5C, 0x2B7C, 0x2B1C, 0x2B00},  // \ |
    {0x2C, kMain, Letter, 0x2C7A, 0x2C5A, 0x2C1A, 0x2C00},
    {0x2D, kMain, Letter, 0x2D78, 0x2D58, 0x2D18, 0x2D00},
    {0x2E, kMain, Letter, 0x2E63, 0x2E43, 0x2E03, 0x2E00},
    {0x2F, kMain, Letter, 0x2F76, 0x2F56, 0x2F16, 0x2F00},
    {0x30, kMain, Letter, 0x3062, 0x3042, 0x3002, 0x3000},
    {0x31, kMain, Letter, 0x316E, 0x314E, 0x310E, 0x3100},
    {0x32, kMain, Letter, 0x326D, 0x324D, 0x320D, 0x3200},
    {0x33, kMain, Text, 0x332C, 0x333C, kNone, 0x3300},    // , <
    {0x34, kMain, Text, 0x342E, 0x343E, kNone, 0x3400},    // . >
    {0x35, kMain, Text, 0x352F, 0x353F, kNone, 0x3500},    // / ?
    {0x36, kMain, Modifier, kNone, kNone, kNone, kNone},   // right Shift
    {0x37, kMain, Fixed, 0x372A, 0x372A, 0x9600, 0x3700},  // keypad *
    {0x38, kMain, Modifier, kNone, kNone, kNone, kNone},   // left Alt
    {0x39, kMain, Fixed, 0x3920, 0x3920, 0x3920, 0x3920},  // Space
    {0x3A, kMain, Modifier, kNone, kNone, kNone, kNone},   // Caps Lock
    {0x3B, kMain, Fixed, 0x3B00, 0x5400, 0x5E00, 0x6800},  // F1
    {0x3C, kMain, Fixed, 0x3C00, 0x5500, 0x5F00, 0x6900},  // F2
    {0x3D, kMain, Fixed, 0x3D00, 0x5600, 0x6000, 0x6A00},  // F3
    {0x3E, kMain, Fixed, 0x3E00, 0x5700, 0x6100, 0x6B00},  // F4
    {0x3F, kMain, Fixed, 0x3F00, 0x5800, 0x6200, 0x6C00},  // F5
    {0x40, kMain, Fixed, 0x4000, 0x5900, 0x6300, 0x6D00},  // F6
    {0x41, kMain, Fixed, 0x4100, 0x5A00, 0x6400, 0x6E00},  // F7
    {0x42, kMain, Fixed, 0x4200, 0x5B00, 0x6500, 0x6F00},  // F8
    {0x43, kMain, Fixed, 0x4300, 0x5C00, 0x6600, 0x7000},  // F9
    {0x44, kMain, Fixed, 0x4400, 0x5D00, 0x6700, 0x7100},  // F10
    {0x45, kMain, Modifier, kNone, kNone, kNone, kNone},   // Num Lock
    {0x46, kMain, Modifier, kNone, kNone, kNone, kNone},   // Scroll Lock
    {0x47, kMain, Keypad, 0x4700, 0x4737, 0x7700, kNone},  // 7 Home
    {0x48, kMain, Keypad, 0x4800, 0x4838, 0x8D00, kNone},  // 8 Up
    {0x49, kMain, Keypad, 0x4900, 0x4939, 0x8400, kNone},  // 9 Page Up
    {0x4A, kMain, Fixed, 0x4A2D, 0x4A2D, 0x8E00, 0x4A00},  // keypad -
    {0x4B, kMain, Keypad, 0x4B00, 0x4B34, 0x7300, kNone},  // 4 Left
    {0x4C, kMain, Keypad, 0x4C00, 0x4C35, 0x8F00, kNone},  // 5
    {0x4D, kMain, Keypad, 0x4D00, 0x4D36, 0x7400, kNone},  // 6 Right
    {0x4E, kMain, Fixed, 0x4E2B, 0x4E2B, 0x9000, 0x4E00},  // keypad +
    {0x4F, kMain, Keypad, 0x4F00, 0x4F31, 0x7500, kNone},  // 1 End
    {0x50, kMain, Keypad, 0x5000, 0x5032, 0x9100, kNone},  // 2 Down
    {0x51, kMain, Keypad, 0x5100, 0x5133, 0x7600, kNone},  // 3 Page Down
    {0x52, kMain, Keypad, 0x5200, 0x5230, 0x9200, kNone},  // 0 Insert
    {0x53, kMain, Keypad, 0x5300, 0x532E, 0x9300, kNone},  // . Delete
    {0x56, kMain, Text, 0x565C, 0x567C, kNone, kNone},     // the 102nd key
    {0x57, kMain, Fixed, 0x8500, 0x8700, 0x8900, 0x8B00},  // F11
    {0x58, kMain, Fixed, 0x8600, 0x8800, 0x8A00, 0x8C00},  // F12
    {0x1C, kGrey, Fixed, 0xE00D, 0xE00D, 0xE00A, 0xA600},  // keypad Enter
    {0x1D, kGrey, Modifier, kNone, kNone, kNone, kNone},   // right Ctrl
    {0x35, kGrey, Fixed, 0xE02F, 0xE02F, 0x9500, 0xA400},  // keypad /
    {0x38, kGrey, Modifier, kNone, kNone, kNone, kNone},   // right Alt
    {0x47, kGrey, Fixed, 0x47E0, 0x47E0, 0x77E0, 0x9700},  // Home
    {0x48, kGrey, Fixed, 0x48E0, 0x48E0, 0x8DE0, 0x9800},  // Up
    {0x49, kGrey, Fixed, 0x49E0, 0x49E0, 0x84E0, 0x9900},  // Page Up
    {0x4B, kGrey, Fixed, 0x4BE0, 0x4BE0, 0x73E0, 0x9B00},  // Left
    {0x4D, kGrey, Fixed, 0x4DE0, 0x4DE0, 0x74E0, 0x9D00},  // Right
    {0x4F, kGrey, Fixed, 0x4FE0, 0x4FE0, 0x75E0, 0x9F00},  // End
    {0x50, kGrey, Fixed, 0x50E0, 0x50E0, 0x91E0, 0xA000},  // Down
    {0x51, kGrey, Fixed, 0x51E0, 0x51E0, 0x76E0, 0xA100},  // Page Down
    {0x52, kGrey, Fixed, 0x52E0, 0x52E0, 0x92E0, 0xA200},  // Insert
    {0x53, kGrey, Fixed, 0x53E0, 0x53E0, 0x93E0, 0xA300},  // Delete
};

// The keys of the numeric pad's digit block, by digit.
constexpr std::array<uint8_t, 10> kKeypadDigitKeys = {0x52, 0x4F, 0x50, 0x51, 0x4B,
                                                      0x4C, 0x4D, 0x47, 0x48, 0x49};
constexpr uint8_t kAltMake = 0x38;

// Code page 437 from 80h on, as Unicode: the PC characters a layout can
// give beyond ASCII are found here.
// clang-format off
constexpr std::array<char16_t, 128> kCp437High = {
    u'Ç', u'ü', u'é', u'â', u'ä', u'à', u'å', u'ç', u'ê', u'ë', u'è', u'ï', u'î', u'ì', u'Ä', u'Å',
    u'É', u'æ', u'Æ', u'ô', u'ö', u'ò', u'û', u'ù', u'ÿ', u'Ö', u'Ü', u'¢', u'£', u'¥', u'₧', u'ƒ',
    u'á', u'í', u'ó', u'ú', u'ñ', u'Ñ', u'ª', u'º', u'¿', u'⌐', u'¬', u'½', u'¼', u'¡', u'«', u'»',
    u'░', u'▒', u'▓', u'│', u'┤', u'╡', u'╢', u'╖', u'╕', u'╣', u'║', u'╗', u'╝', u'╜', u'╛', u'┐',
    u'└', u'┴', u'┬', u'├', u'─', u'┼', u'╞', u'╟', u'╚', u'╔', u'╩', u'╦', u'╠', u'═', u'╬', u'╧',
    u'╨', u'╤', u'╥', u'╙', u'╘', u'╒', u'╓', u'╫', u'╪', u'┘', u'┌', u'█', u'▄', u'▌', u'▐', u'▀',
    u'α', u'ß', u'Γ', u'π', u'Σ', u'σ', u'µ', u'τ', u'Φ', u'Θ', u'Ω', u'δ', u'∞', u'φ', u'ε', u'∩',
    u'≡', u'±', u'≥', u'≤', u'⌠', u'⌡', u'÷', u'≈', u'°', u'∙', u'·', u'√', u'ⁿ', u'²', u'■', u'\u00A0',
};
// clang-format on

// The PC character for a printable Unicode character, if the PC has one.
std::optional<uint8_t> pcCharacter(char32_t c) {
  if (c < 0x20 || c == 0x7F) return std::nullopt;
  if (c < 0x80) return static_cast<uint8_t>(c);
  const auto* found =
      std::ranges::find_if(kCp437High, [c](char16_t pc) { return char32_t{pc} == c; });
  if (found == kCp437High.end()) return std::nullopt;
  return static_cast<uint8_t>(0x80 + (found - kCp437High.begin()));
}

const KeyRow* rowOf(PcKey key) {
  const auto* found = std::ranges::find_if(
      kKeys, [key](const KeyRow& row) { return row.make == key.make && row.grey == key.grey; });
  return found == std::end(kKeys) ? nullptr : found;
}

// The BIOS looks at Alt first, then Ctrl, then Shift with the locks.
BiosWord wordFor(const KeyRow& row, Modifiers mods) {
  if (mods.alt) return row.alt;
  if (mods.ctrl) return row.ctrl;
  bool shifted = mods.shift;
  if (row.kind == Letter) shifted ^= mods.capsLock;
  if (row.kind == Keypad) shifted ^= mods.numLock;
  return shifted ? row.shift : row.normal;
}

bool layoutApplies(const KeyRow& row, Modifiers mods) {
  return (row.kind == Letter || row.kind == Text) && !mods.ctrl && !mods.alt;
}

Keystroke toKeystroke(BiosWord word) {
  return {static_cast<uint8_t>(word & 0xFF), static_cast<uint8_t>(word >> 8)};
}

}  // namespace

std::optional<Keystroke> biosKeystroke(PcKey key, Modifiers mods, char32_t layoutChar) {
  const KeyRow* row = rowOf(key);
  if (!row) return std::nullopt;
  const BiosWord word = wordFor(*row, mods);
  if (word == kNone) return std::nullopt;
  Keystroke stroke = toKeystroke(word);
  if (layoutApplies(*row, mods)) {
    // The scan code stays the key's position; the character is the layout's.
    if (auto character = pcCharacter(layoutChar)) stroke.character = *character;
  }
  return stroke;
}

std::optional<KeyChord> usKeyFor(char c) {
  const uint8_t wanted = c == '\n' ? '\r' : static_cast<uint8_t>(c);  // a line ends with Enter
  if (wanted == 0 || wanted >= 0x80) return std::nullopt;
  for (const KeyRow& row : kKeys) {
    const PcKey key{row.make, row.grey};
    for (const bool shift : {false, true}) {
      const Modifiers mods{.shift = shift};
      const BiosWord word = wordFor(row, mods);
      if (word != kNone && toKeystroke(word).character == wanted) return KeyChord{key, mods};
    }
  }
  return std::nullopt;
}

std::optional<PressedKey> keyPressFor(Keystroke wanted) {
  const bool extended = wanted.givesNoCharacter();
  const auto gives = [&](Keystroke k) {
    if (extended) return k.givesNoCharacter() && k.scan == wanted.scan;
    return !k.givesNoCharacter() && k.character == wanted.character;
  };
  constexpr Modifiers kShiftStates[] = {{}, {.shift = true}, {.ctrl = true}, {.alt = true}};
  // Keys without a character are found on the grey block first, as a
  // player would press them.
  for (const bool grey : {extended, !extended}) {
    for (const Modifiers mods : kShiftStates) {
      for (const KeyRow& row : kKeys) {
        if (row.grey != grey) continue;
        const BiosWord word = wordFor(row, mods);
        if (word != kNone && gives(toKeystroke(word)))
          return PressedKey{{row.make, row.grey}, mods};
      }
    }
  }
  // A character of the player's layout that no US key types.
  if (!extended && wanted.character >= 0x80) {
    constexpr PcKey kLetterA{0x1E, false};
    return PressedKey{kLetterA, {}, char32_t{kCp437High[wanted.character - 0x80]}};
  }
  return std::nullopt;
}

bool isModifierKey(PcKey key) {
  const KeyRow* row = rowOf(key);
  return row && row->kind == Modifier;
}

bool isAltKey(PcKey key) {
  return key.make == kAltMake;
}

std::optional<uint8_t> keypadDigit(PcKey key) {
  if (key.grey) return std::nullopt;
  const auto* found = std::ranges::find(kKeypadDigitKeys, key.make);
  if (found == kKeypadDigitKeys.end()) return std::nullopt;
  return static_cast<uint8_t>(found - kKeypadDigitKeys.begin());
}

}  // namespace platform
