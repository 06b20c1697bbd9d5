/*
 * Translates the browser's key events into PC keys, characters and modifiers. A key's position
 * comes from the event's code and the table of make codes, while its character comes from the
 * event's key value, which already follows the player's layout. LockStates puts the two together:
 * knowing which key was pressed and what it gave, it works out Num Lock and Caps Lock and
 * remembers them for later keys. pageKeepsKey decides separately whether the browser may act on
 * the key as well.
 */
#include "platform/web/private/web_keys.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

namespace platform {

namespace {

// Two keys may share a make code and differ only in the prefix: 0x1C is Enter without it and the
// keypad's Enter with it.
struct KeyPosition {
  std::string_view code;  // KeyboardEvent.code
  uint8_t make;           // set-1 make code
  bool grey;              // sent with the E0h prefix
};

// The 102-key PC keyboard with the Windows keys, by position.
constexpr KeyPosition kKeyPositions[] = {
    {"Escape", 0x01, false},
    {"Digit1", 0x02, false},
    {"Digit2", 0x03, false},
    {"Digit3", 0x04, false},
    {"Digit4", 0x05, false},
    {"Digit5", 0x06, false},
    {"Digit6", 0x07, false},
    {"Digit7", 0x08, false},
    {"Digit8", 0x09, false},
    {"Digit9", 0x0A, false},
    {"Digit0", 0x0B, false},
    {"Minus", 0x0C, false},
    {"Equal", 0x0D, false},
    {"Backspace", 0x0E, false},
    {"Tab", 0x0F, false},
    {"KeyQ", 0x10, false},
    {"KeyW", 0x11, false},
    {"KeyE", 0x12, false},
    {"KeyR", 0x13, false},
    {"KeyT", 0x14, false},
    {"KeyY", 0x15, false},
    {"KeyU", 0x16, false},
    {"KeyI", 0x17, false},
    {"KeyO", 0x18, false},
    {"KeyP", 0x19, false},
    {"BracketLeft", 0x1A, false},
    {"BracketRight", 0x1B, false},
    {"Enter", 0x1C, false},
    {"ControlLeft", 0x1D, false},
    {"KeyA", 0x1E, false},
    {"KeyS", 0x1F, false},
    {"KeyD", 0x20, false},
    {"KeyF", 0x21, false},
    {"KeyG", 0x22, false},
    {"KeyH", 0x23, false},
    {"KeyJ", 0x24, false},
    {"KeyK", 0x25, false},
    {"KeyL", 0x26, false},
    {"Semicolon", 0x27, false},
    {"Quote", 0x28, false},
    {"Backquote", 0x29, false},
    {"ShiftLeft", 0x2A, false},
    {"Backslash", 0x2B, false},  // also the ISO keyboards' key beside Enter
    {"KeyZ", 0x2C, false},
    {"KeyX", 0x2D, false},
    {"KeyC", 0x2E, false},
    {"KeyV", 0x2F, false},
    {"KeyB", 0x30, false},
    {"KeyN", 0x31, false},
    {"KeyM", 0x32, false},
    {"Comma", 0x33, false},
    {"Period", 0x34, false},
    {"Slash", 0x35, false},
    {"ShiftRight", 0x36, false},
    {"NumpadMultiply", 0x37, false},
    {"AltLeft", 0x38, false},
    {"Space", 0x39, false},
    {"CapsLock", 0x3A, false},
    {"F1", 0x3B, false},
    {"F2", 0x3C, false},
    {"F3", 0x3D, false},
    {"F4", 0x3E, false},
    {"F5", 0x3F, false},
    {"F6", 0x40, false},
    {"F7", 0x41, false},
    {"F8", 0x42, false},
    {"F9", 0x43, false},
    {"F10", 0x44, false},
    {"NumLock", 0x45, false},
    {"ScrollLock", 0x46, false},
    {"Numpad7", 0x47, false},
    {"Numpad8", 0x48, false},
    {"Numpad9", 0x49, false},
    {"NumpadSubtract", 0x4A, false},
    {"Numpad4", 0x4B, false},
    {"Numpad5", 0x4C, false},
    {"Numpad6", 0x4D, false},
    {"NumpadAdd", 0x4E, false},
    {"Numpad1", 0x4F, false},
    {"Numpad2", 0x50, false},
    {"Numpad3", 0x51, false},
    {"Numpad0", 0x52, false},
    {"NumpadDecimal", 0x53, false},
    {"IntlBackslash", 0x56, false},
    {"F11", 0x57, false},
    {"F12", 0x58, false},
    {"NumpadEnter", 0x1C, true},
    {"ControlRight", 0x1D, true},
    {"NumpadDivide", 0x35, true},
    {"AltRight", 0x38, true},
    {"Home", 0x47, true},
    {"ArrowUp", 0x48, true},
    {"PageUp", 0x49, true},
    {"ArrowLeft", 0x4B, true},
    {"ArrowRight", 0x4D, true},
    {"End", 0x4F, true},
    {"ArrowDown", 0x50, true},
    {"PageDown", 0x51, true},
    {"Insert", 0x52, true},
    {"Delete", 0x53, true},
    {"MetaLeft", 0x5B, true},
    {"MetaRight", 0x5C, true},
    {"OSLeft", 0x5B, true},  // older browsers' names of the Windows keys
    {"OSRight", 0x5C, true},
    {"ContextMenu", 0x5D, true},
};

// Keys the browser keeps whatever the page does, or that the player expects
// of the browser: reload, its tools, its full screen.
constexpr std::string_view kBrowserKeys[] = {"F5",        "F11",    "F12",    "MetaLeft",
                                             "MetaRight", "OSLeft", "OSRight"};

// Goes by position, not by what the layout prints there. The ranges are the three letter rows,
// both ends included: Q to P, A to L and Z to M.
bool isLetterKey(PcKey key) {
  constexpr std::array<uint8_t, 3> kRowStarts{0x10, 0x1E, 0x2C};
  constexpr std::array<uint8_t, 3> kRowEnds{0x19, 0x26, 0x32};
  for (size_t row = 0; row < kRowStarts.size(); ++row) {
    if (!key.grey && key.make >= kRowStarts[row] && key.make <= kRowEnds[row]) return true;
  }
  return false;
}

bool isAsciiLetter(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

std::optional<PcKey> pcKeyOfCode(std::string_view code) {
  // The projection compares only the code. In an array the iterator is a plain pointer, so the end
  // test must come before it is read.
  const auto* found = std::ranges::find(kKeyPositions, code, &KeyPosition::code);
  if (found == std::end(kKeyPositions)) return std::nullopt;
  return PcKey{found->make, found->grey};
}

char32_t characterOfKey(std::string_view key) {
  if (key.empty()) return 0;
  const auto lead = static_cast<unsigned char>(key[0]);
  // The first byte of a UTF-8 sequence tells its length; 0x80 to 0xBF can only continue one, so
  // they give 0.
  const size_t length = lead < 0x80    ? 1
                        : lead >= 0xF0 ? 4
                        : lead >= 0xE0 ? 3
                        : lead >= 0xC0 ? 2
                                       : 0;
  // This is what turns named keys away: "Enter" starts with a one-byte character but is five bytes
  // long.
  if (length == 0 || key.size() != length) return 0;
  if (length == 1) return lead;
  // Keeps the lead byte's payload: five bits of a two-byte sequence, four of three, three of four.
  // For C3 A9 that is 3, and the loop then makes 3 << 6 | 0x29 = 0xE9, "é".
  char32_t c = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(key[i]);
    // Each further byte must have the form 10xxxxxx; otherwise the text is not one character.
    if ((next & 0xC0) != 0x80) return 0;
    c = (c << 6) | (next & 0x3F);
  }
  return c;
}

// Updates the lock states before they are returned, so the key that reveals a change already
// carries it. Other keys report the states as last learnt.
Modifiers LockStates::modifiersFor(PcKey key, std::string_view keyValue, KeyEventFlags flags) {
  const char32_t c = characterOfKey(keyValue);
  if (keypadDigit(key) || (key == PcKey{0x53, false})) {
    // The digit block gives digits (or the decimal sign) with Num Lock on
    // and Shift up, or Num Lock off and Shift down.
    const bool gaveDigit = c != 0;
    // "7" without Shift or "Home" with it means Num Lock is on; "7" with Shift or "Home" without
    // it means it is off.
    numLock_ = gaveDigit != flags.shift;
  } else if (isLetterKey(key) && isAsciiLetter(c)) {
    const bool upper = c >= 'A' && c <= 'Z';
    // "A" without Shift or "a" with it means Caps Lock is on; "A" with Shift means it is off.
    capsLock_ = upper != flags.shift;
  }
  return {.shift = flags.shift,
          .ctrl = flags.ctrl,
          .alt = flags.alt,
          .capsLock = capsLock_,
          .numLock = numLock_};
}

// True keeps the key from the browser. Ctrl together with Alt does not count as a shortcut, since
// Windows browsers report AltGr that way and some layouts need it for characters.
bool pageKeepsKey(std::string_view code, KeyEventFlags flags) {
  // Has to come before the table lookup, because these keys are in the table too and would
  // otherwise be kept.
  if (std::ranges::find(kBrowserKeys, code) != std::end(kBrowserKeys)) return false;
  if (!pcKeyOfCode(code)) return false;
  // Ctrl with a letter or a digit is the browser's (new tab, reload, zoom).
  const bool shortcut =
      flags.ctrl && !flags.alt && (code.starts_with("Key") || code.starts_with("Digit"));
  return !shortcut;
}

}  // namespace platform
