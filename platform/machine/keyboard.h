#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace platform {

// One keystroke as the BIOS stores it: character code and scan code.
struct Keystroke {
  uint8_t character = 0;
  uint8_t scan = 0;
  // A character of 0, or E0h from the grey keys of the enhanced keyboard,
  // marks a key that gives none; the scan code names it.
  constexpr bool givesNoCharacter() const { return character == 0 || character == 0xE0; }
  bool operator==(const Keystroke&) const = default;
};

// A physical key, named by its position: the PC set-1 make code, and whether
// the key sends the E0h prefix (the grey cursor block, grey Enter and /, the
// right Ctrl and Alt).
struct PcKey {
  uint8_t make = 0;
  bool grey = false;
  bool operator==(const PcKey&) const = default;
};

struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool capsLock = false;
  bool numLock = false;
  bool operator==(const Modifiers&) const = default;
};

// The BIOS translation of a key press into a keystroke (enhanced keyboard
// services). layoutChar, when non-zero, is the character the player's layout
// gives the key (with Shift and Caps Lock applied) and replaces the US
// character of text keys, converted to the PC character set; it is ignored
// when the PC has no such character, for keys that the layout cannot change
// (keypad, cursor, function keys) and for Ctrl and Alt combinations. No
// keystroke for keys the BIOS keeps to itself (Shift, Ctrl, Alt, the locks) or
// combinations it drops.
std::optional<Keystroke> biosKeystroke(PcKey key, Modifiers mods, char32_t layoutChar = 0);

// The key and Shift state that type `c` on a US keyboard, if there is one;
// a new line is typed with Enter.
struct KeyChord {
  PcKey key;
  Modifiers mods;
};
std::optional<KeyChord> usKeyFor(char c);

// Keys that change the lock states or only shift others.
bool isModifierKey(PcKey key);
bool isAltKey(PcKey key);
// The digit of a key of the numeric pad's digit block (not the grey keys).
std::optional<uint8_t> keypadDigit(PcKey key);

// Typematic rate and delay as the keyboard controller takes them.
struct Typematic {
  uint8_t rate = 0x0B;   // 0..31: 30 down to 2 repeats per second
  uint8_t delay = 0x01;  // 0..3: 250, 500, 750, 1000 ms
  uint32_t delayMicros() const;
  uint32_t periodMicros() const;
};

// The BIOS type-ahead buffer together with the keyboard's own repeat: a held
// key repeats at the typematic rate, whatever the host does with key repeat.
class BiosKeyboard {
 public:
  static constexpr int kCapacity = 15;

  bool waiting() const { return count_ > 0; }
  std::optional<Keystroke> peek() const;
  std::optional<Keystroke> take();
  // Stores a keystroke; when the buffer is full the keystroke is lost.
  void store(Keystroke k);
  // Empties the buffer (tail := head).
  void clear();

  void setTypematic(Typematic t) { typematic_ = t; }
  const Typematic& typematic() const { return typematic_; }

  // Host key transitions, stamped with machine time. A key press stores its
  // keystroke at once and starts its repeat; a release ends it. A press of a
  // key already down is the host's own repeat and is ignored.
  //
  // Digits typed on the numeric pad with Alt held make up a character code
  // (modulo 256), stored with scan code 0 when Alt is released; any other
  // key pressed meanwhile drops the code, and a code of 0 stores nothing.
  void keyDown(PcKey key, Modifiers mods, char32_t layoutChar, uint64_t nowMicros);
  void keyUp(PcKey key, uint64_t nowMicros);
  // Stores the repeats that have come due by nowMicros.
  void service(uint64_t nowMicros);
  // Machine time of the next repeat, if a key is held.
  std::optional<uint64_t> nextRepeatAt() const;

 private:
  struct Held {
    PcKey key;
    Keystroke stroke;
    uint64_t nextAt;
  };
  static std::size_t keyIndex(PcKey key) { return key.make | (key.grey ? 0x100u : 0u); }

  std::array<Keystroke, kCapacity> ring_{};
  int head_ = 0;
  int count_ = 0;
  Typematic typematic_{};
  std::optional<Held> held_;
  std::bitset<0x200> down_;  // keys the host holds, by keyIndex
  uint8_t altEntry_ = 0;     // the character code typed on the pad with Alt, so far
};

}  // namespace platform
