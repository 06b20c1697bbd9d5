#include "game/records/key_def.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/records/records_rig.h"
#include "tests/support/pc_keys.h"
#include "tests/support/test_directory.h"

namespace game {
namespace {

using test::RecordsRig;
using test::TextMismatches;
using Screen = std::vector<uint8_t>;

constexpr uint32_t kWrongHighHertz = 700;

struct Code {
  KDStrType KeyDefRec::*field;
  const char* code;
};

class KeyDefTest : public ::testing::Test {
 protected:
  KeyDefTest() {
    rig.machine.setTimeLimit(600'000'000);
    rig.muzix.SoundToggle = SOff;
    ResetKeyDef(keys);
  }

  void answerYes() {
    rig.machine.typeWhenWaiting(testsupport::keys::Down);
    rig.machine.typeTextWhenWaiting("\r");
  }
  // Thirteen ordinary keys, one per action.
  void typeThirteen(const std::string& keysTyped) {
    ASSERT_EQ(keysTyped.size(), 13u);
    rig.machine.typeTextWhenWaiting(keysTyped);
  }
  // A picture of the screen every time the program waits for a key.
  void recordEveryWait() {
    rig.machine.whenWaiting([this] {
      shots.push_back(rig.screen());
      recordEveryWait();
    });
  }
  // The program's text entry at each wait for a key, a run of waits once.
  void recordTextEntries() {
    rig.machine.whenWaiting([this] {
      const platform::TextEntry now = rig.machine.textEntry();
      if (entries.empty() || entries.back() != now) entries.push_back(now);
      recordTextEntries();
    });
  }
  // The picture of the screen of some wait that shows `text` at (x, y).
  bool shown(int x, int y, std::string_view text) const {
    for (const Screen& s : shots) {
      if (TextMismatches(s, x, y, text, 15, 0) == 0) return true;
    }
    return false;
  }
  int timesShown(int x, int y, std::string_view text) const {
    int n = 0;
    for (size_t i = 0; i < shots.size(); ++i) {
      // A prompt stays up over several waits; count the waits where it appears.
      const bool here = TextMismatches(shots[i], x, y, text, 15, 0) == 0;
      const bool before = i > 0 && TextMismatches(shots[i - 1], x, y, text, 15, 0) == 0;
      n += here && !before;
    }
    return n;
  }

  testsupport::TestDirectory dir;
  RecordsRig rig{dir.path()};
  KeyDefRec keys;
  std::vector<Screen> shots;
  std::vector<platform::TextEntry> entries;
};

TEST_F(KeyDefTest, TheDefaultKeys) {
  KeyDefRec k;
  k.KDChanged = true;
  ResetKeyDef(k);
  EXPECT_FALSE(k.KDChanged);
  const Code defaults[] = {
      {&KeyDefRec::KDLeft, "~K"},  {&KeyDefRec::KDRight, "~M"}, {&KeyDefRec::KDRot, " "},
      {&KeyDefRec::KDDown, "~P"},  {&KeyDefRec::KDDrop, "~Q"},  {&KeyDefRec::KDBank, "~G"},
      {&KeyDefRec::KDBoost, "~H"}, {&KeyDefRec::KDWB, "1"},     {&KeyDefRec::KDMB, "2"},
      {&KeyDefRec::KDSB, "3"},     {&KeyDefRec::KDGrid, "~I"},  {&KeyDefRec::KDSound, "S"},
      {&KeyDefRec::KDPause, "P"},
  };
  for (const Code& c : defaults) EXPECT_EQ((k.*c.field).text(), c.code) << c.code;
}

TEST_F(KeyDefTest, NoKeepsTheTableAsItWas) {
  keys.KDChanged = true;
  keys.KDWB = KDStrType("Q");
  const KeyDefRec before = keys;
  rig.machine.typeTextWhenWaiting("\r");
  rig.keyDialog.DefineUserKey(keys);
  EXPECT_EQ(keys, before);
}

TEST_F(KeyDefTest, EachKeyIsStoredAsItsCodeAndTildeIsRefused) {
  rig.muzix.SoundToggle = SOn;
  keys.KDChanged = true;
  answerYes();
  rig.machine.typeWhenWaiting(testsupport::keys::Left);  // left
  rig.machine.typeTextWhenWaiting("a");                  // right
  rig.machine.typeWhenWaiting(testsupport::keys::F1);    // down
  rig.machine.typeTextWhenWaiting("\x1b");               // rotate: Escape is a key like any other
  rig.machine.typeTextWhenWaiting("\r");                 // drop
  rig.machine.typeTextWhenWaiting("~b");                 // bank, after the refused tilde
  rig.machine.typeTextWhenWaiting("1xcdefg\r");
  rig.keyDialog.DefineUserKey(keys);
  const Code typed[] = {
      {&KeyDefRec::KDLeft, "~K"},  {&KeyDefRec::KDRight, "A"}, {&KeyDefRec::KDDown, "~;"},
      {&KeyDefRec::KDRot, "\x1B"}, {&KeyDefRec::KDDrop, "\r"}, {&KeyDefRec::KDBank, "B"},
      {&KeyDefRec::KDBoost, "1"},  {&KeyDefRec::KDWB, "X"},    {&KeyDefRec::KDMB, "C"},
      {&KeyDefRec::KDSB, "D"},     {&KeyDefRec::KDGrid, "E"},  {&KeyDefRec::KDSound, "F"},
      {&KeyDefRec::KDPause, "G"},
  };
  for (const Code& c : typed) EXPECT_EQ((keys.*c.field).text(), c.code) << c.code;
  EXPECT_EQ(keys.KDRight.chars[1], 'M') << "the second byte keeps what it held";
  EXPECT_TRUE(keys.KDChanged) << "nothing sets or clears it but the reset";
  int buzzes = 0;
  for (const auto& t : rig.machine.toneLog()) buzzes += t.hertz == kWrongHighHertz;
  EXPECT_EQ(buzzes, 200) << "one buzz, for the tilde";
  EXPECT_FALSE(rig.machine.keyWaiting());
}

TEST_F(KeyDefTest, EveryPromptStandsAloneAtTheTopOfTheWindow) {
  recordEveryWait();
  answerYes();
  typeThirteen("abcdefghijklm");
  rig.machine.typeTextWhenWaiting("\r");
  rig.keyDialog.DefineUserKey(keys);
  // The window's client area starts at (114, 204); prompts at (3, 2) in it.
  const char* prompts[] = {
      "Press a key to move blocks <LEFT> { \x1B }",
      "Press a key to move blocks <RIGHT> { \x1A }",
      "Press a key to move blocks <DOWN> { \x19 }",
      "Press a key to <ROTATE> blocks {Enter\x11\xD9}",
      "Press a key to <DROP> blocks {PgDn}",
      "Press a key for using <BANK> {Home}",
      "Press a key for using <BOOSTER> { \x18 }",
      "Press a key for using <WIPE BOMB> { #1 }",
      "Press a key for using <MATCH BOMB> { #2 }",
      "Press a key for using <SUPER BOMB> { #3 }",
      "Press a key to toggle <GRID> (on/off) { PgUp }",
      "Press a key to toggle <SOUND> (on/off) {\"S\"}",
      "Press a key to <PAUSE> game { \"P\" }",
  };
  for (const char* prompt : prompts) EXPECT_TRUE(shown(117, 206, prompt)) << prompt;
  EXPECT_TRUE(shown(117, 206, " Are All Inputs Correct?"));
  EXPECT_TRUE(shown(114, 216, " [Y/N/(R)eset] Y"));
  EXPECT_EQ((keys.KDDown).text(), "C") << "asked third";
  EXPECT_EQ((keys.KDRot).text(), "D") << "asked fourth";
}

// A touch screen's keyboard comes up for the keys and the answer, not for
// the question before them.
TEST_F(KeyDefTest, TheMachineKnowsWhenTheDialogReadsKeysAndWhenItsAnswer) {
  using enum platform::TextEntry;
  recordTextEntries();
  answerYes();
  typeThirteen("abcdefghijklm");
  rig.machine.typeTextWhenWaiting("\r");
  rig.keyDialog.DefineUserKey(keys);
  EXPECT_EQ(entries, (std::vector{Off, Key, Line}));
  EXPECT_EQ(rig.machine.textEntryLog(), (std::vector{Key, Line, Key, Off}));
  EXPECT_EQ(rig.machine.textEntry(), Off);
}

TEST_F(KeyDefTest, NAsksEveryKeyAgain) {
  recordEveryWait();
  answerYes();
  typeThirteen("abcdefghijklm");
  rig.machine.typeTextWhenWaiting("\bn\r");
  typeThirteen("nopqrstuvwxyz");
  rig.machine.typeTextWhenWaiting("\r");
  rig.keyDialog.DefineUserKey(keys);
  EXPECT_EQ(timesShown(117, 206, "Press a key to move blocks <LEFT> { \x1B }"), 2);
  EXPECT_EQ(keys.KDLeft.text(), "N");
  EXPECT_EQ(keys.KDPause.text(), "Z");
}

TEST_F(KeyDefTest, RGivesTheDefaultsWhateverWasTyped) {
  answerYes();
  typeThirteen("abcdefghijklm");
  rig.machine.typeTextWhenWaiting("\br\r");
  rig.keyDialog.DefineUserKey(keys);
  KeyDefRec defaults;
  ResetKeyDef(defaults);
  EXPECT_EQ(keys, defaults);
}

// The answer is the field's first character as it stood last, even after
// Back Space took it off the field.
TEST_F(KeyDefTest, TheAnswerIsTheLastCharacterThatStoodInTheField) {
  const struct {
    const char* answer;
    int rounds;  // of the thirteen keys
  } cases[] = {
      {"\r", 1},           {"\b\r", 1},  // "Y" stood there last
      {"\bn\b\r", 2},                    // "n" stood there last
      {"\bq\r\by\r", 1},                 // "Q" is offered again
      {"\bq\r\b\rn\r", 2},               // ... and stays "q" when taken off
  };
  for (const auto& c : cases) {
    RecordsRig fresh(dir.path());
    fresh.muzix.SoundToggle = SOff;
    fresh.machine.setTimeLimit(600'000'000);
    fresh.machine.typeWhenWaiting(testsupport::keys::Down);
    fresh.machine.typeTextWhenWaiting("\r");
    fresh.machine.typeTextWhenWaiting("abcdefghijklm");
    fresh.machine.typeTextWhenWaiting(c.answer);
    for (int round = 1; round < c.rounds; ++round) {
      fresh.machine.typeTextWhenWaiting("nopqrstuvwxyz\r");
    }
    KeyDefRec k;
    fresh.keyDialog.DefineUserKey(k);
    EXPECT_EQ(k.KDLeft.text(), c.rounds == 1 ? "A" : "N") << c.answer;
    EXPECT_FALSE(fresh.machine.typedKeysPending()) << c.answer;
  }
}

}  // namespace
}  // namespace game
