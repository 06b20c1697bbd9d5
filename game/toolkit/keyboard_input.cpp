#include "game/toolkit/keyboard_input.h"

#include <algorithm>
#include <iterator>

#include "game/sound/muzix.h"
#include "game/toolkit/hamster.h"
#include "platform/machine/machine.h"

namespace game {

namespace {

constexpr char kEnterCharacter = 13;
constexpr char kEscapeCharacter = 27;

// Characters by the first row that holds them; the rest are Other.
struct CharacterRange {
  uint8_t first;
  uint8_t last;
  KeyType kind;
};
constexpr CharacterRange kCharacterKinds[] = {
    {8, 8, KeyType::Back},  {9, 9, KeyType::Tab},       {13, 13, KeyType::Enter},
    {27, 27, KeyType::ESC}, {32, 47, KeyType::TextKey}, {58, 255, KeyType::TextKey},
    {3, 3, KeyType::Ctr_C}, {'0', '9', KeyType::Num},
};

struct ScanKind {
  uint8_t scan;
  KeyType kind;
};
constexpr ScanKind kScanKinds[] = {
    {59, KeyType::F1key},   {60, KeyType::F2key},   {61, KeyType::F3key},     {62, KeyType::F4key},
    {63, KeyType::F5key},   {64, KeyType::F6key},   {65, KeyType::F7key},     {66, KeyType::F8key},
    {67, KeyType::F9key},   {68, KeyType::F10key},  {71, KeyType::Home},      {72, KeyType::UpDir},
    {73, KeyType::PgUp},    {75, KeyType::LeftDir}, {77, KeyType::RightDir},  {79, KeyType::EndKey},
    {80, KeyType::DownDir}, {81, KeyType::PgDn},    {82, KeyType::InsertKey}, {83, KeyType::Del},
};

}  // namespace

KeyType KindOfCharacter(uint8_t character) {
  const auto row = std::ranges::find_if(kCharacterKinds, [&](const CharacterRange& r) {
    return character >= r.first && character <= r.last;
  });
  return row != std::end(kCharacterKinds) ? row->kind : KeyType::Other;
}

KeyType KindOfScanCode(uint8_t scan) {
  const auto row = std::ranges::find(kScanKinds, scan, &ScanKind::scan);
  return row != std::end(kScanKinds) ? row->kind : KeyType::Null;
}

KeyboardInput::KeyboardInput(platform::Machine& machine, Muzix& muzix, HamsObj& hams)
    : machine_(machine), muzix_(muzix), hams_(hams) {}

KeyboardInput::Typing::Typing(KeyboardInput& keys, platform::TextEntry entry)
    : machine_(keys.machine_), outer_(machine_.textEntry()) {
  machine_.setTextEntry(entry);
}

KeyboardInput::Typing::~Typing() {
  machine_.setTextEntry(outer_);
}

bool KeyboardInput::KeyPressed() {
  return pendingScan_.has_value() || machine_.keyWaiting();
}

char KeyboardInput::ReadKey() {
  if (pendingScan_) {
    const uint8_t scan = *pendingScan_;
    pendingScan_.reset();
    return static_cast<char>(scan);
  }
  const platform::Keystroke key = machine_.readKey();
  if (!key.givesNoCharacter()) {
    return static_cast<char>(key.character);
  }
  pendingScan_ = key.scan;
  return 0;
}

char KeyboardInput::ReadKeyCode() {
  const char ch = ReadKey();
  return ch == 0 ? ReadKey() : ch;
}

void KeyboardInput::KBSpeed(uint8_t rate, uint8_t delay) {
  machine_.setTypematic(rate, delay);
}

void KeyboardInput::KBFast() {
  KBSpeed(0, 0);
}

void KeyboardInput::ClrKey() {
  pendingScan_.reset();
  machine_.clearKeyboard();
}

void KeyboardInput::Pause(int n) {
  for (int tick = 0; tick < n; ++tick) {
    muzix_.Timer(1);
    if (KeyPressed()) return;
  }
}

void KeyboardInput::Wait() {
  hams_.Show();
  if (KeyPressed()) DropKey();
  AwaitKeyOrClick();
}

void KeyboardInput::DropKey() {
  if (ReadKey() == 0) pendingScan_.reset();
}

void KeyboardInput::AwaitKeyOrClick() {
  hams_.Show();
  while (!KeyPressed() && !hams_.AnyKey()) {
  }
  while (hams_.AnyKey()) {
  }
  ClrKey();
  hams_.Hide();
}

void KeyboardInput::GetKey(char& ch, bool& extended, KeyType& k) {
  k = KeyType::Null;
  while (!KeyPressed()) {
    if (hams_.Left()) {
      ch = kEnterCharacter;
      k = KeyType::Enter;
      return;
    }
    if (hams_.Right()) {
      ch = kEscapeCharacter;
      k = KeyType::ESC;
      return;
    }
  }
  ch = ReadKey();
  extended = ch == 0;
  if (extended) ch = ReadKey();
  const auto code = static_cast<uint8_t>(ch);
  k = extended ? KindOfScanCode(code) : KindOfCharacter(code);
}

}  // namespace game
