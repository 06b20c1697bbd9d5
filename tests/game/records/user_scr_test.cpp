/*
 * Runs the startup file check and the player's name dialogue on a simulated machine and compares
 * what they leave behind. Each fixture owns a temporary folder and a rig built over it. Keys and
 * screen watchers are queued first, because the call under test runs to its end before the test
 * gets control back. The outcome is then read from the return value or the exit exception,
 * `UserName`, the captured screen, the tone log and the bytes of UINFO.Dat.
 */
#include "game/records/user_scr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/machine/program_exit.h"
#include "tests/game/game_timeline.h"
#include "tests/game/records/records_rig.h"
#include "tests/support/pc_keys.h"
#include "tests/support/test_directory.h"
#include "tests/support/ticks.h"
#include "tests/support/tones.h"

namespace game {
namespace {

using test::FileBytes;
using test::RecordsRig;
using test::TextMismatches;
using test::WriteBytes;

// The length comes from the view, so control characters such as 0x1A reach the file or the parser
// unchanged.
std::vector<uint8_t> Bytes(std::string_view text) {
  return {text.begin(), text.end()};
}

// The name ends at a carriage return, a line feed or 0x1A, whichever comes first, and 300
// characters are cut to 255. A line end at the very start gives no name, even if text follows.
// "AB\x1A" and "CD" are separate literals because C and D are hex digits and would be read as part
// of the escape.
TEST(FirstLineOf, TakesTheNameUpToTheLineEnd) {
  const struct {
    std::string file;
    std::string name;
  } cases[] = {
      {"BOB\r\n", "BOB"},
      {"BOB", "BOB"},
      {"", ""},
      {"\r\nBOB\r\n", ""},
      {"ann\nx", "ann"},
      {"AB\x1A"
       "CD",
       "AB"},
      {"a.b c\r\n", "a.b c"},
      {std::string(300, 'x'), std::string(255, 'x')},
  };
  for (const auto& c : cases) EXPECT_EQ(FirstLineOf(Bytes(c.file)), c.name) << c.file;
}

// --- The file check

constexpr const char* kDataFiles[] = {"BLOCKS.ZIM", "BG2.ZIM",   "BG3.ZIM",   "PROGINFO.INF",
                                      "Z2HELP.HLP", "ZC2ST.ZIM", "ROBOT.ZIM", "S2OBJ.HIM"};

// Reads one row of the 80-column text screen from column `from` and cuts trailing blanks; leading
// blanks stay, so the expected strings keep theirs. On a blank row the search yields npos, npos +
// 1 wraps to 0, and the result is empty.
std::string Row(const platform::VideoMemory& video, int row, int from = 0) {
  std::string s;
  for (int x = from; x < platform::VideoMemory::kTextColumns; ++x)
    s += static_cast<char>(video.textCells()[static_cast<size_t>(row * 80 + x)].character);
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

// `dir` must stay declared before `rig`: members are initialised in declaration order and the rig
// takes the folder's path.
class FileCheckTest : public ::testing::Test {
 protected:
  // One byte per file is enough, as the check is tested for presence and not for content. A name
  // that is not in the list leaves nothing out.
  void putAllBut(std::string_view missing) {
    for (const char* name : kDataFiles) {
      if (name != missing) WriteBytes(dir.path() / name, {1});
    }
  }
  // The program's exit arrives as an exception carrying the exit code. A return of -1 means that
  // the check came back normally, so it cannot be confused with the code 1 of a missing file.
  int exitCode() {
    try {
      rig.users.CheckAllFiles();
    } catch (const platform::ProgramExit& exit) {
      return exit.code;
    }
    return -1;
  }

  testsupport::TestDirectory dir;
  RecordsRig rig{dir.path()};
};

TEST_F(FileCheckTest, AllFilesThereSaysNothing) {
  putAllBut("");
  EXPECT_EQ(exitCode(), -1);
  EXPECT_EQ(rig.consoleText.str(), "");
  EXPECT_EQ(rig.complaints.str(), "");
  EXPECT_TRUE(rig.machine.toneLog().empty());
}

// Tries the first and the last name of `kDataFiles`, so a check that stopped early or skipped its
// first entry would fail.
TEST_F(FileCheckTest, AMissingFileStopsTheProgramWithItsMessage) {
  for (const char* missing : {"BLOCKS.ZIM", "S2OBJ.HIM"}) {
    // A new rig for each name starts with empty console text, complaints and tone log; the exact
    // comparisons below would otherwise see both rounds.
    RecordsRig fresh(dir.path());
    // The first round wrote S2OBJ.HIM, which the second round needs to be absent, so the folder is
    // emptied in between.
    std::filesystem::remove_all(dir.path());
    std::filesystem::create_directories(dir.path());
    putAllBut(missing);
    // Answers the "Press a key to continue..." prompt at the end of the message.
    fresh.machine.typeTextWhenWaiting("x");
    int code = -1;
    try {
      fresh.users.CheckAllFiles();
    } catch (const platform::ProgramExit& exit) {
      code = exit.code;
    }
    EXPECT_EQ(code, 1) << missing;
    EXPECT_EQ(fresh.complaints.str(), "ZORVANT_II: the data file " + std::string(missing) +
                                          " is missing from " + dir.path().string() +
                                          "; start the game with the command zorvant, which "
                                          "brings the data files into the player's game folder\n")
        << "one plain line for a Linux player";
    EXPECT_EQ(fresh.consoleText.str(),
              "\n\aOne or more files missing!\nCannot run program!\nTerminating...\n"
              "** WINDOWS USERS! **\n\n   If you are trying to run Zorvant\n"
              " using Windows, you MUST set the\n \"WORKING DIRECTORY\" section to the\n"
              " directory where Zorvant is installed.\n\n Press a key to continue...")
        << "the same whichever file is missing";
    const auto& video = fresh.machine.video();
    EXPECT_EQ(Row(video, 1), "One or more files missing!");
    EXPECT_EQ(Row(video, 3), "Terminating...");
    // The second block stands in its own area from row 9, column 32. Its line breaks count from
    // there: the WORKING DIRECTORY line is four breaks down, at row 13, and the key prompt seven
    // down, at row 16.
    EXPECT_EQ(Row(video, 9, 32), "** WINDOWS USERS! **");
    EXPECT_EQ(Row(video, 13, 32), " \"WORKING DIRECTORY\" section to the");
    EXPECT_EQ(Row(video, 16, 32), " Press a key to continue...");
    EXPECT_EQ(video.textCells()[9 * 80 + 32].attribute, 0x0E) << "yellow";
    EXPECT_EQ(video.textCells()[1 * 80].attribute, 0x07);
    EXPECT_EQ(video.cursorRow, 23);
    EXPECT_EQ(video.cursorColumn, 0);
    // The bell, then the alarm for 20 clock ticks.
    const auto& tones = fresh.machine.toneLog();
    // Two changes belong to the bell and two to the alarm, whose start and end are entries 2 and
    // 3.
    ASSERT_EQ(tones.size(), 4u);
    EXPECT_EQ(tones[2].hertz, 7000u);
    EXPECT_EQ(tones[3].hertz, 0u);
    const uint64_t length = tones[3].atMicros - tones[2].atMicros;
    // A wait counted in clock ticks can begin partway through a tick, so 20 ticks last longer than
    // 19 whole ones and at most 20; the 100 microseconds are slack.
    EXPECT_GT(length, testsupport::TickStart(19));
    EXPECT_LE(length, testsupport::TickStart(20) + 100);
    EXPECT_FALSE(fresh.machine.typedKeysPending()) << "waited for the key";
    EXPECT_FALSE(fresh.machine.keyWaiting());
  }
}

// --- The player's name

class PlayerNameTest : public ::testing::Test {
 protected:
  // Sound is off by default here; the tests that listen for the buzz switch it on themselves. The
  // limit is 600 seconds on the machine's microsecond clock.
  PlayerNameTest() {
    rig.muzix.SoundToggle = SOff;
    rig.machine.setTimeLimit(600'000'000);
  }
  std::filesystem::path path(const std::string& name) const { return dir.path() / name; }
  void remember(std::string_view text) { WriteBytes(path("UINFO.Dat"), Bytes(text)); }
  // Returns the whole file, line end included, so the tests also pin the CR LF that is written
  // after the name.
  std::string remembered() const {
    const auto bytes = FileBytes(path("UINFO.Dat"));
    return {bytes.begin(), bytes.end()};
  }
  // The highlight starts on the first choice, so choice n takes n - 1 presses of Down and then
  // Enter: 1 is Yes, 2 is No, and 3, with two presses, is Cancel.
  void answer(int choice) {
    for (int i = 1; i < choice; ++i) rig.machine.typeWhenWaiting(testsupport::keys::Down);
    rig.machine.typeTextWhenWaiting("\r");
  }

  testsupport::TestDirectory dir;
  RecordsRig rig{dir.path()};
};

// The result is 0 for a name without a save file and 1 for a name with one. The second call finds
// bob.sav for BOB, so the lookup ignores case.
TEST_F(PlayerNameTest, YesKeepsTheRememberedNameAndTellsWhetherItHasASave) {
  remember("BOB\r\n");
  std::vector<uint8_t> page;
  rig.machine.whenWaiting([&] { page = rig.screen(); });
  answer(1);
  EXPECT_EQ(rig.users.ContinueUserInfo(), 0);
  EXPECT_EQ(rig.users.UserName, "BOB");
  // InfoA's client area starts at (164, 144); the lines are centred on 130.
  EXPECT_EQ(TextMismatches(page, 164 + 130 - 104, 144 + 12, " Current player's name is:", 15, 0),
            0);
  // Seven characters of 8 pixels are 56 wide, so the text starts 28 left of the centre at 164 +
  // 130 = 294. The 26 characters of the line above are 208 wide and start 104 left of it.
  EXPECT_EQ(TextMismatches(page, 164 + 130 - 28, 144 + 30, "> BOB <", 14, 0), 0);
  WriteBytes(path("bob.sav"), {0});
  answer(1);
  EXPECT_EQ(rig.users.ContinueUserInfo(), 1);
  EXPECT_EQ(remembered(), "BOB\r\n");
}

TEST_F(PlayerNameTest, NoLetsThePlayerTypeAnotherName) {
  remember("BOB\r\n");
  WriteBytes(path("ANN2.SAV"), {0});
  answer(2);
  // The field opens with the remembered name in it, so three backspaces clear BOB before the new
  // name is typed.
  rig.machine.typeTextWhenWaiting("\b\b\bAnn2\r");
  EXPECT_EQ(rig.users.ContinueUserInfo(), 1);
  EXPECT_EQ(rig.users.UserName, "Ann2");
  EXPECT_EQ(remembered(), "Ann2\r\n");
}

TEST_F(PlayerNameTest, TheMachineKnowsWhenTheNameIsTyped) {
  using enum platform::TextEntry;
  remember("BOB\r\n");
  std::vector<platform::TextEntry> atWaits;
  // A watcher serves a single wait and has to register itself again. It is a named `std::function`
  // because the lambda refers to itself, and it must outlive the dialogue.
  std::function<void()> watch = [&] {
    atWaits.push_back(rig.machine.textEntry());
    rig.machine.whenWaiting(watch);
  };
  rig.machine.whenWaiting(watch);
  answer(2);
  rig.machine.typeTextWhenWaiting("Ann\r");
  EXPECT_EQ(rig.users.ContinueUserInfo(), 0);
  ASSERT_GE(atWaits.size(), 2u);
  EXPECT_EQ(atWaits.front(), Off) << "the question before the name";
  EXPECT_EQ(atWaits.back(), Line);
  // Text entry is switched on once, for the name, and off again before the dialogue returns.
  EXPECT_EQ(rig.machine.textEntryLog(), (std::vector{Line, Off}));
}

TEST_F(PlayerNameTest, TheFieldTakesEightCharacters) {
  bool seen = false;
  std::function<void()> watch = [&] {
    // The field's line is 65 pixels down InfoA's client area; the name starts
    // right of the glyph >>.
    seen = seen || TextMismatches(rig.screen(), 164 + 8, 144 + 65,
                                  "\xAF"
                                  "abcdefgh",
                                  15, 0) == 0;
    rig.machine.whenWaiting(watch);
  };
  rig.machine.whenWaiting(watch);
  answer(2);
  // Ten letters are typed; i and j find the field full and are dropped, and Enter still accepts
  // the first eight.
  rig.machine.typeTextWhenWaiting("abcdefghij\r");
  EXPECT_EQ(rig.users.ContinueUserInfo(), 0);
  EXPECT_EQ(rig.users.UserName, "abcdefgh");
  EXPECT_TRUE(seen);
}

TEST_F(PlayerNameTest, AnInvalidOrEmptyNameIsRefusedWithTheBuzz) {
  rig.muzix.SoundToggle = SOn;
  remember("BOB\r\n");
  std::vector<std::vector<uint8_t>> messages;
  bool buzzing = false;
  // Takes one picture per buzz, at its first 700 Hz tone. A 300 Hz tone leaves the flag alone and
  // any other tone clears it, so 700, 300, 700, 0 gives one picture and the next 700 gives
  // another.
  rig.machine.onTone = [&](const platform::ToneChange& t) {
    if (t.hertz == 700 && !buzzing) messages.push_back(rig.screen());
    if (t.hertz != 300) buzzing = t.hertz == 700;
  };
  answer(2);
  // Clears BOB, enters a-b and is refused, clears the three characters that are still in the
  // field, enters nothing and is refused again, then enters ok.
  rig.machine.typeTextWhenWaiting("\b\b\ba-b\r\b\b\b\rok\r");
  EXPECT_EQ(rig.users.ContinueUserInfo(), 0);
  EXPECT_EQ(rig.users.UserName, "ok");
  ASSERT_EQ(messages.size(), 2u) << "the sign, then the empty name";
  for (const auto& message : messages) {
    EXPECT_EQ(TextMismatches(message, 172, 154, "Invalid Name!", 15, 0), 0);
    EXPECT_EQ(TextMismatches(message, 172, 164, "Do not insert \".\", \" \" or \",\"!", 15, 0), 0);
  }
}

// The characters are the ends of the ranges 0-9, A-Z and a-z together with their direct neighbours
// in ASCII, so a bound that is off by one fails.
TEST_F(PlayerNameTest, TheNameRuleAtItsBoundaryCharactersAndTheWaitAfterItsRefusal) {
  using namespace test::timeline;
  rig.muzix.SoundToggle = SOn;
  testsupport::ScriptedRandom zeros = testsupport::ScriptedRandom::Always(0);
  // The rig holds just the address, so `zeros` must live as long as the dialogue may draw from it.
  rig.draws.source = &zeros;
  const std::pair<char, bool> cases[] = {
      {'/', false}, {'0', true},  {'9', true},  {':', false}, {'@', false}, {'A', true},
      {'Z', true},  {'[', false}, {'`', false}, {'a', true},  {'z', true},  {'{', false},
  };
  for (const auto& [character, valid] : cases) {
    // A character accepted in an earlier round has replaced the remembered name, so BOB is written
    // anew for each round.
    remember("BOB\r\n");
    answer(2);
    // The name, then Escape: it cancels the entry offered again after a refusal.
    rig.machine.typeTextWhenWaiting(std::string("\b\b\b") + character + "\r\x1b");
    GameTimeline timeline(rig.machine);
    const int16_t result = rig.users.ContinueUserInfo();
    EXPECT_EQ(result, valid ? 0 : -1) << character;
    if (valid) continue;
    // Pins the order after a refusal: Enter is read, the cursor is erased, both message lines
    // appear, the buzz sounds, and 12 ticks pass before Escape is read. The cursor is at x 188
    // because the glyph takes 172 to 179 and the one character 180 to 187.
    EXPECT_TRUE(Follows(timeline, kTexts | kSounds | kKeys,
                        {
                            Anything(),
                            KeyRead('\r', 0x1C),
                            Text(188, 209, 0, "_"),  // the cursor after the character goes
                            Text(164, 154, 15, " Invalid Name!"),
                            Text(164, 164, 15, " Do not insert \".\", \" \" or \",\"!"),
                            Wrong(),
                            Ticks(12),
                            Anything(),
                            KeyRead(27, 0x01),
                            Anything(),
                        }))
        << character;
    rig.machine.clearKeyboard();
  }
}

// Both ways out return -1 and leave UINFO.Dat alone. After Escape `UserName` already holds the
// edited text: BOB loses two letters and gains Z. A caller that gets -1 therefore cannot take
// `UserName` for the remembered name.
TEST_F(PlayerNameTest, CancelAndEscapeLeaveTheRememberedName) {
  remember("BOB\r\n");
  answer(3);
  EXPECT_EQ(rig.users.ContinueUserInfo(), -1);
  answer(2);
  rig.machine.typeTextWhenWaiting("\b\bZ\x1b");
  EXPECT_EQ(rig.users.ContinueUserInfo(), -1);
  EXPECT_EQ(rig.users.UserName, "BZ") << "keeps what was typed";
  EXPECT_EQ(remembered(), "BOB\r\n");
}

// Yes on a name that names no save file (none remembered on a first run, one
// too long for a file name, one with a separator) asks for a name as No does:
// a game under it could never be saved.
TEST_F(PlayerNameTest, YesOnANameThatCannotNameASaveAsksForAName) {
  // A file named by the extension alone would count as the save of an empty name; the expected
  // result 0 shows that it is not taken for one.
  WriteBytes(path(".SAV"), std::vector<uint8_t>(873, 0));
  // 252 letters and the four characters of .SAV make 256, one more than the 255 that common file
  // systems allow for a name.
  for (const std::string& unusable : {std::string(), std::string(252, 'A'), std::string("a/b")}) {
    if (unusable.empty()) {
      std::filesystem::remove(path("UINFO.Dat"));
    } else {
      remember(unusable + "\r\n");
    }
    bool askedForName = false;
    std::function<void()> watch = [&] {
      askedForName = askedForName ||
                     TextMismatches(rig.screen(), 172, 144 + 55, "Enter your name :", 14, 0) == 0;
      rig.machine.whenWaiting(watch);
    };
    rig.machine.whenWaiting(watch);
    rig.machine.typeTextWhenWaiting("\r");  // Yes
    // One backspace for each character of the unusable name clears the field whatever its length,
    // and then ANN is entered.
    rig.machine.typeTextWhenWaiting(std::string(unusable.size(), '\b') + "ANN\r");
    EXPECT_EQ(rig.users.ContinueUserInfo(), 0) << unusable.size();
    EXPECT_TRUE(askedForName) << unusable.size();
    EXPECT_EQ(rig.users.UserName, "ANN");
    EXPECT_EQ(remembered(), "ANN\r\n");
  }
}

// The dot and the space would be refused if typed, yet the name is accepted from the file, since
// the typing rule is not applied to it.
TEST_F(PlayerNameTest, TheRememberedNameIsTakenUntested) {
  remember("a.b c\r\n");
  answer(1);
  EXPECT_EQ(rig.users.ContinueUserInfo(), 0);
  EXPECT_EQ(rig.users.UserName, "a.b c");
}

// The new name holds for this run and the result is still 0; the file keeps BOB, which a later
// start would offer again.
TEST_F(PlayerNameTest, ANameFileThatCannotBeWrittenIsForgottenSilently) {
  remember("BOB\r\n");
  rig.machine.faults().writesRefused = true;
  answer(2);
  rig.machine.typeTextWhenWaiting("\b\b\bANN\r");
  EXPECT_EQ(rig.users.ContinueUserInfo(), 0);
  EXPECT_EQ(rig.users.UserName, "ANN");
  EXPECT_EQ(remembered(), "BOB\r\n");
}

}  // namespace
}  // namespace game
