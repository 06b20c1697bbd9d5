#include "game/state/key_code.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/machine/pad.h"

namespace game {
namespace {

using platform::Keystroke;

TEST(KeyCode, HoldsAtMostTwoCharactersAndAnAssignmentKeepsTheBytesPastItsLength) {
  EXPECT_EQ(KDStrType("~KX").text(), "~K");
  KDStrType code("~K");
  code.assign("Q");
  EXPECT_EQ(code.text(), "Q");
  EXPECT_EQ(code.chars[1], 'K');
}

TEST(KeyCode, OfAKeystrokeIsItsCharacterInUpperCaseOrTheScanCodeOfAKeyWithout) {
  const std::vector<std::pair<Keystroke, std::string>> cases{
      {{'s', 0x1F}, "S"},     {{'S', 0x1F}, "S"},  {{'1', 0x02}, "1"},
      {{0, 'K'}, "~K"},       {{0xE0, 'K'}, "~K"}, {{0, ';'}, "~;"},
      {{0x1B, 0x01}, "\x1B"}, {{0xF7, 0}, "\xF7"},  // only a..z change case
  };
  for (const auto& [keystroke, code] : cases) {
    EXPECT_EQ(KDStrType::Of(keystroke).text(), code) << code;
  }
}

TEST(KeyCode, EveryCodeTheGameReadsComesBackThroughTheKeyboard) {
  // The defaults of play, keys a player may choose instead, control
  // characters, a character of the player's layout beyond ASCII.
  const std::vector<std::string> codes = {
      "~K", "~M", "~P", "~Q", " ",  "~H",   "~G", "~I", "S",    "P",     "1",     "2",    "3",
      "A",  "Z",  "!",  "~;", "\r", "\x1b", "\t", "\b", "\x01", "~\x1e", "~\x85", "\x82",
  };
  for (const std::string& code : codes) {
    SCOPED_TRACE(code);
    const auto keystroke = KDStrType(code).keystroke();
    ASSERT_TRUE(keystroke);
    const auto press = platform::keyPressFor(*keystroke);
    ASSERT_TRUE(press);
    const auto read = platform::biosKeystroke(press->key, press->mods, press->layoutChar);
    ASSERT_TRUE(read);
    EXPECT_EQ(KDStrType::Of(*read).text(), code);
  }
}

TEST(KeyCode, ACodeTheGameNeverReadsHasNoKeystroke) {
  EXPECT_EQ(KDStrType("A").keystroke(), (Keystroke{'a', 0})) << "the letter's key, unshifted";
  EXPECT_EQ(KDStrType("~K").keystroke(), (Keystroke{0, 'K'}));
  for (const std::string& code :
       std::vector<std::string>{"", "a", "AB", "K~", std::string(1, 0), "\xE0"}) {
    EXPECT_EQ(KDStrType(code).keystroke(), std::nullopt) << code;
  }
}

}  // namespace
}  // namespace game
