#include "game/records/key_def.h"

#include <string>
#include <string_view>

#include "game/sound/muzix.h"
#include "game/state/string_ops.h"
#include "game/toolkit/bevels.h"
#include "game/toolkit/keyboard_input.h"
#include "game/toolkit/menu_choice.h"
#include "game/toolkit/read_font.h"
#include "game/toolkit/windows.h"
#include "platform/graph/graph.h"
#include "platform/machine/machine.h"

namespace game {

namespace {

using KeyField = KDStrType KeyDefRec::*;

struct DefaultKey {
  KeyField field;
  std::string_view code;
};

constexpr DefaultKey kDefaultKeys[] = {
    {&KeyDefRec::KDLeft, "~K"},  {&KeyDefRec::KDRight, "~M"}, {&KeyDefRec::KDRot, " "},
    {&KeyDefRec::KDDown, "~P"},  {&KeyDefRec::KDDrop, "~Q"},  {&KeyDefRec::KDBank, "~G"},
    {&KeyDefRec::KDBoost, "~H"}, {&KeyDefRec::KDWB, "1"},     {&KeyDefRec::KDMB, "2"},
    {&KeyDefRec::KDSB, "3"},     {&KeyDefRec::KDGrid, "~I"},  {&KeyDefRec::KDSound, "S"},
    {&KeyDefRec::KDPause, "P"},
};

struct Prompt {
  std::string_view text;
  KeyField field;
};

// In the order they are asked. Characters 27, 26, 25 and 24 are the arrow
// glyphs, 17 and 217 a return-key arrow.
constexpr Prompt kPrompts[] = {
    {"Press a key to move blocks <LEFT> { \x1B }", &KeyDefRec::KDLeft},
    {"Press a key to move blocks <RIGHT> { \x1A }", &KeyDefRec::KDRight},
    {"Press a key to move blocks <DOWN> { \x19 }", &KeyDefRec::KDDown},
    {"Press a key to <ROTATE> blocks {Enter\x11\xD9}", &KeyDefRec::KDRot},
    {"Press a key to <DROP> blocks {PgDn}", &KeyDefRec::KDDrop},
    {"Press a key for using <BANK> {Home}", &KeyDefRec::KDBank},
    {"Press a key for using <BOOSTER> { \x18 }", &KeyDefRec::KDBoost},
    {"Press a key for using <WIPE BOMB> { #1 }", &KeyDefRec::KDWB},
    {"Press a key for using <MATCH BOMB> { #2 }", &KeyDefRec::KDMB},
    {"Press a key for using <SUPER BOMB> { #3 }", &KeyDefRec::KDSB},
    {"Press a key to toggle <GRID> (on/off) { PgUp }", &KeyDefRec::KDGrid},
    {"Press a key to toggle <SOUND> (on/off) {\"S\"}", &KeyDefRec::KDSound},
    {"Press a key to <PAUSE> game { \"P\" }", &KeyDefRec::KDPause},
};

constexpr int16_t kQuestionX = 220, kQuestionY = 195, kQuestionW = 140;
constexpr uint16_t kX1 = 110, kY1 = 200, kX2 = 530, kY2 = 235;
constexpr uint8_t kBackGround = 0, kBorder = 7;
constexpr int kTextColour = 15;
constexpr int kPromptX = 3, kPromptY = 2;
constexpr char kRefusedKey = '~';
constexpr uint8_t kAcceptNotes[] = {29, 22};

}  // namespace

void ResetKeyDef(KeyDefRec& K) {
  K.KDChanged = false;
  for (const DefaultKey& key : kDefaultKeys) K.*key.field = KDStrType(key.code);
}

void KeyDefinition::toPromptStart() {
  graph_.MoveTo(kPromptX, kPromptY);
}

void KeyDefinition::readKeyInto(KDStrType& field) {
  char ch = keys_.ReadKey();
  while (ch == kRefusedKey) {
    muzix_.Wrong();
    ch = keys_.ReadKey();
  }
  const char scan = ch == 0 ? keys_.ReadKey() : ch;
  // A one-character code keeps the second byte as it was.
  field.assign(KDStrType::Of({static_cast<uint8_t>(ch), static_cast<uint8_t>(scan)}).text());
  for (uint8_t note : kAcceptNotes) muzix_.Muz(note, 1, false);
  keys_.ClrKey();
}

char KeyDefinition::readAnswer() {
  font_.OutTextLn(" Are All Inputs Correct?");
  graph_.OutText(" [Y/N/(R)eset] ");
  graph_.SetColor(kTextColour);
  const int x = graph_.GetX(), y = graph_.GetY();
  // The field is read by its first character, which stays in the string's
  // memory when Back Space removes it.
  std::string answer = "Y";
  char first = 'Y';
  for (;;) {
    graph_.MoveTo(x, y);
    font_.LastAppended = 0;
    font_.ReadFnt(answer, 1, '_', {KeyType::Enter});
    if (font_.LastAppended != 0) first = font_.LastAppended;
    const char c = UpCase(first);
    if (c == 'Y' || c == 'N' || c == 'R') return c;
  }
}

void KeyDefinition::DefineUserKey(KeyDefRec& K) {
  if (menus_.MenuChoice(kQuestionX, kQuestionY, kQuestionW, "REDEFINE KEYS?", "NO|YES", 1) == 1)
    return;
  Obj3DWindow window(gui_);
  window.Init(kX1, kY1, kX2, kY2, kBackGround, kBorder);
  window.Select();
  graph_.SetColor(kTextColour);
  keys_.ClrKey();
  const KeyboardInput::Typing typing(keys_, platform::TextEntry::Key);
  char answer = 'N';
  while (answer == 'N') {
    window.ClearAll();
    toPromptStart();
    for (const Prompt& prompt : kPrompts) {
      font_.OutTextLn(prompt.text);
      readKeyInto(K.*prompt.field);
      window.ClearAll();
      toPromptStart();
    }
    answer = readAnswer();
  }
  if (answer == 'R') ResetKeyDef(K);
  window.Close();
  keys_.ClrKey();
}

}  // namespace game
