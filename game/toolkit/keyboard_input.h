#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>

namespace platform {
class Machine;
enum class TextEntry : uint8_t;
}  // namespace platform

namespace game {

class HamsObj;
class Muzix;

// The kind of a key, as GetKey classifies it.
enum class KeyType : uint8_t {
  Null = 0,
  Enter = 1,
  Tab = 2,
  Back = 3,
  UpDir = 4,
  DownDir = 5,
  RightDir = 6,
  LeftDir = 7,
  Home = 8,
  EndKey = 9,
  PgUp = 10,
  PgDn = 11,
  TextKey = 12,
  Num = 13,
  Space = 14,
  ESC = 15,
  InsertKey = 16,
  F1key = 17,
  F2key = 18,
  F3key = 19,
  F4key = 20,
  F5key = 21,
  F6key = 22,
  F7key = 23,
  F8key = 24,
  F9key = 25,
  F10key = 26,
  Del = 27,
  UpCaseKey = 28,
  LowCaseKey = 29,
  Ctr_C = 30,
  Other = 31,
};

// A set of key kinds, bit n for kind n: the keys that end an input.
class KeySetType {
 public:
  constexpr KeySetType() = default;
  constexpr KeySetType(std::initializer_list<KeyType> kinds) {
    for (KeyType k : kinds) bits_ |= bit(k);
  }
  constexpr bool contains(KeyType k) const { return (bits_ & bit(k)) != 0; }
  constexpr uint32_t bits() const { return bits_; }

 private:
  static constexpr uint32_t bit(KeyType k) { return uint32_t{1} << static_cast<uint8_t>(k); }
  uint32_t bits_ = 0;
};

// The kind of a key that gives a character, and of one that gives none,
// by its scan code.
KeyType KindOfCharacter(uint8_t character);
KeyType KindOfScanCode(uint8_t scan);

// The keyboard as the game reads it, through the BIOS keyboard services, and
// the waits that end on a key or a mouse click.
class KeyboardInput {
 public:
  KeyboardInput(platform::Machine& machine, Muzix& muzix, HamsObj& hams);

  // While one lives the machine knows that the program reads typed text or
  // the key for an action, so that a touch screen brings up its keyboard;
  // the entry around it comes back at its end.
  class Typing {
   public:
    Typing(KeyboardInput& keys, platform::TextEntry entry);
    ~Typing();
    Typing(const Typing&) = delete;
    Typing& operator=(const Typing&) = delete;

   private:
    platform::Machine& machine_;
    platform::TextEntry outer_;
  };

  // A keystroke waits, or the second half of an extended key. Takes nothing.
  bool KeyPressed();
  // The next character, waiting for one. A key without a character (function
  // and cursor keys of either block) arrives as 0 followed by its scan code.
  char ReadKey();
  // The next key whole: its character, or for a key without one its scan
  // code, so that no half of it is left for a later read.
  char ReadKeyCode();

  // The keyboard's own repeat: rate 0..31 (30 down to 2 a second), delay
  // 0..3 (250 to 1000 ms).
  void KBSpeed(uint8_t rate, uint8_t delay);
  void KBFast();  // the fastest repeat after the shortest delay

  // Empty the type-ahead buffer, and drop the scan code of a key read halfway.
  void ClrKey();
  void clrkey() { ClrKey(); }

  // Ctrl-Break checking of text output and of DOS. Our machine has no
  // Ctrl-Break to act on, so only the setting is kept.
  void TurnBreak(bool on) { breakChecking_ = on; }
  bool BreakChecking() const { return breakChecking_; }

  // Up to n clock ticks, ending after the first tick at which a key waits;
  // the key stays unread.
  void Pause(int n);
  // Drops a waiting key (an extended key whole), waits for a key or a mouse
  // click and its release, and drops the key.
  void Wait();
  // Wait without its first step: with the cursor shown, until a key waits or a
  // button is down, then until no button is down; the key is dropped.
  void AwaitKeyOrClick();

  // Waits for a key or a click and classifies it. A click of exactly the left
  // button is Enter (13), of exactly the right button ESC (27); both leave
  // `extended` as it was. A key without a character gives its scan code in
  // `ch` with `extended` set.
  void GetKey(char& ch, bool& extended, KeyType& k);

 private:
  // Takes the rest of a key read halfway, or else one whole key.
  void DropKey();

  platform::Machine& machine_;
  Muzix& muzix_;
  HamsObj& hams_;
  std::optional<uint8_t> pendingScan_;
  bool breakChecking_ = true;
};

}  // namespace game
