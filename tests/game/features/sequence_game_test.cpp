/*
 * Plays the sequence-memory bonus game from start to finish on a simulated machine and checks what
 * it pays, sounds and draws. Scripted draws fix the sequence, and the answers are queued before
 * BrainGame2 is called, because that call returns only when the game is over. What shows only
 * during the game is caught by watchers set up beforehand, which poll pixels on the simulated
 * clock; points, energy and the notes heard are compared afterwards.
 */
#include "game/features/sequence_game.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/state/save_game_rec.h"
#include "tests/game/features/bonus_rig.h"
#include "tests/game/well/test_doubles.h"
#include "tests/support/pc_keys.h"
#include "tests/support/test_directory.h"
#include "tests/support/ticks.h"

namespace game::test {
namespace {

constexpr int kPerfectPoints = 320;

// Notes of keys 1..5, the jingles and the phrases.
int KeyNote(int key) {
  // Key 1 gives 33 and key 5 gives 37. None of the phrases below uses these numbers, so a run of
  // notes found in the log cannot mix up a key with a phrase.
  return 32 + key;
}
const std::vector<int> kEdc = {31, 30, 29};
const std::vector<int> kCorrect = {22, 24, 26, 29};
const std::vector<int> kWrong = {1, 2};

// Joins the parts in order into the one flat list that the heard notes are compared with.
std::vector<int> Notes(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}
// Takes digits only, since each character is turned into a key by subtracting '0': "13" becomes
// 33, 35.
std::vector<int> KeyNotes(std::string_view keys) {
  std::vector<int> notes;
  for (const char k : keys) notes.push_back(KeyNote(k - '0'));
  return notes;
}

struct SequenceGameTest : ::testing::Test {
  testsupport::TestDirectory directory;
  // Members are initialised in the order they are declared, so the pictures are written before the
  // rig is given the directory. The result is kept because an ASSERT cannot stop a test from an
  // initialiser; SetUp checks it.
  bool written = WriteBonusPictures(directory);
  PanelRig rig{directory.path()};
  SaveGameRec game;
  // Draws that make the sequence 1 2 3 4 5 1 2 3 4 5 ...
  ScriptedRandom draws{0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1, 2, 3};
  // Must stay below rig, game and draws, which it is built from.
  SequenceMemoryGame bonus{rig.gui,        rig.base.machine, rig.base.graph, rig.base.kit,
                           rig.base.muzix, rig.base.keys,    rig.base.font,  game,
                           draws};
  // The points go in preset to the full prize, and a perfect game leaves 320 there. The -1 is a
  // value none of the tests expects, so an energy that was never set would show.
  int16_t points = kPerfectPoints, energy = -1;

  void SetUp() override {
    ASSERT_TRUE(written);
    rig.base.machine.setTimeLimit(600'000'000);  // a game waiting for keys never given
  }
  // The level being entered and the argument the level change passes for it.
  void play(int32_t level, int8_t argument, std::string_view typed) {
    game.GLevel = level;
    // Queued first, as the game hands back control only at its end. The keys are given out when
    // the game waits for one, so no test has to time its answers.
    rig.base.machine.typeTextWhenWaiting(typed);
    bonus.BrainGame2(points, energy, argument);
  }
  std::vector<int> notes() const { return NotesHeard(rig.base.machine); }
  // Looks at the result while the window still shows it.
  void watchResult(std::function<void()> check) {
    // Copied into the mutable lambda, whose own copy remembers from poll to poll that the keys
    // have been seen.
    bool keysShown = false;
    WatchUntil(
        rig, 0,
        [this, keysShown, check = std::move(check)]() mutable {
          keysShown = keysShown || rig.pixel(146, 170) == KeyRestColour;
          // The pixel at (146, 170) is in the middle of key 1. It is 0 before the window opens as
          // well, so black counts as the result only after the key was seen at rest.
          if (!keysShown || rig.pixel(146, 170) != 0 || rig.pixel(200, 194) != 3) return false;
          check();
          return true;
        },
        5000);
  }
};

TEST_F(SequenceGameTest, APerfectGameAtLevelThreePaysThePresetPoints) {
  bool resultShown = false;
  watchResult([&] {
    resultShown = rig.showsText(125, 110, " 320 BONUS!", 14, 0) &&
                  rig.showsText(125, 120, " 16 ENERGY!", 14, 0);
  });
  play(3, 4, "1234");
  EXPECT_EQ(points, 320);
  EXPECT_EQ(energy, 16);
  EXPECT_TRUE(resultShown);
  // The four keys are heard twice, once when shown and once when answered. The phrase for a
  // completed turn and the closing jingle follow.
  EXPECT_EQ(notes(), Notes({KeyNotes("1234"), KeyNotes("1234"), kEdc, kCorrect}));
  EXPECT_TRUE(draws.exhausted()) << "19 keys drawn, none repeated";
  EXPECT_EQ(rig.pixel(146, 170), 0) << "the window is closed";
}

TEST_F(SequenceGameTest, AWrongFirstKeyStillPaysAndShowsTheRightKey) {
  play(3, 4, "2");
  // The payment goes by the length of the turn, here 4: (4 - 3) * 12 = 12 points and 3 * 4 + 1 =
  // 13 energy.
  EXPECT_EQ(points, 12);
  EXPECT_EQ(energy, 13);
  EXPECT_EQ(notes(), Notes({KeyNotes("1234"), kWrong, kWrong, KeyNotes("1"), kCorrect}))
      << "no phrase after the lost turn";
}

// The argument 8 gives a single turn of six keys. The sixth is key 1 again, because the scripted
// sequence starts over after 5.
TEST_F(SequenceGameTest, LevelEightEndsAfterOneTurnOfSix) {
  play(8, 8, "123451");
  EXPECT_EQ(points, 320);
  EXPECT_EQ(energy, 28);
  EXPECT_EQ(notes(), Notes({KeyNotes("123451"), KeyNotes("123451"), kEdc, kCorrect}));
}

TEST_F(SequenceGameTest, EveryTurnReplaysTheSameSequenceFromItsFirstKey) {
  const std::string sequence = "12345123451234512345";
  std::string typed;
  std::vector<int> expected;
  // The turns grow by two keys and restart from the first key, so 6 + 8 + 10 + 12 + 14 = 50 keys
  // are typed although the sequence itself is only 14 long.
  for (const size_t length : {6, 8, 10, 12, 14}) {
    const std::string turn = sequence.substr(0, length);
    typed += turn;
    expected = Notes({expected, KeyNotes(turn), KeyNotes(turn), kEdc});
  }
  play(16, 16, typed);
  EXPECT_EQ(points, 320);
  EXPECT_EQ(energy, 49);
  EXPECT_EQ(notes(), Notes({expected, kCorrect}));
}

TEST_F(SequenceGameTest, AWrongKeyInALaterTurnPaysByThatTurnsLength) {
  // Turns of 6 and 8 right, then the tenth key of the third turn wrong.
  play(16, 16,
       "123451"
       "12345123"
       "123451234"
       "1");
  // The third turn has 10 keys, which makes 84 points and 31 energy. The nine keys answered
  // correctly before the mistake do not change this.
  EXPECT_EQ(points, (10 - 3) * 12);
  EXPECT_EQ(energy, 3 * 10 + 1);
  EXPECT_EQ(TimesPlayed(notes(), kEdc), 2);
  // After the two wrong jingles the key that was due is played: the tenth of the sequence, a 5.
  EXPECT_EQ(TimesPlayed(notes(), Notes({kWrong, kWrong, KeyNotes("5"), kCorrect})), 1);
}

TEST_F(SequenceGameTest, OnlyTheDigitsOneToFiveAnswer) {
  game.GLevel = 3;
  platform::HeadlessMachine& machine = rig.base.machine;
  // Had one of these been taken as an answer, the first turn would be lost and pay 12 points
  // instead of 320.
  machine.typeTextWhenWaiting("a09 6");
  machine.typeWhenWaiting({0x48, true});           // an arrow: both of its halves are passed over
  machine.typeWhenWaiting(testsupport::keys::F1);  // scan code 59
  machine.typeTextWhenWaiting("1234");
  bonus.BrainGame2(points, energy, 4);
  EXPECT_EQ(points, 320);
  EXPECT_EQ(energy, 16);
  // Shows that the ignored keys were really read and did not just stay in the queue.
  EXPECT_FALSE(machine.typedKeysPending());
}

TEST_F(SequenceGameTest, KeysPressedWhileTheSequenceShowsAreDropped) {
  rig.base.muzix.SoundToggle = SOff;
  WatchUntil(rig, 0, [&] {
    if (rig.pixel(146, 170) != KeyLitColour) return false;
    // Pressed at a set time while key 1 is lit, unlike the typed text, which is held back until
    // the game waits for a key.
    PressKeys(rig.base.machine, rig.now() + 1000, "2", 0);
    return true;
  });
  play(3, 4, "1234");
  EXPECT_EQ(points, 320) << "the 2 pressed during the show would have lost the game";
}

TEST_F(SequenceGameTest, TheKeysAndInstructionsStandInTheWindow) {
  // The checks below run inside a callback. Without this flag the test would also pass if the
  // callback were never called.
  bool looked = false;
  rig.base.machine.whenWaiting([&] {
    looked = true;
    for (int key = 1; key <= 5; ++key) {
      // The keys are 40 pixels wide and touch: key 1 covers columns 126 to 165 and key 2 starts at
      // 166. The corners checked are the top left and the bottom right.
      const int left = 126 + 40 * (key - 1);
      EXPECT_EQ(rig.pixel(left, 154), KeyRestColour) << key;
      EXPECT_EQ(rig.pixel(left + 39, 184), KeyRestColour) << key;
    }
    EXPECT_EQ(rig.pixel(125, 170), 0) << "one column of the window's inside left of the keys";
    EXPECT_EQ(rig.pixel(200, 153), 0);
    EXPECT_TRUE(rig.showsText(129, 110, "Use the number keys 1..5", 14, 0));
    EXPECT_TRUE(rig.showsText(129, 120, " on top of your keyboard.", 14, 0, 1, 196));
    EXPECT_TRUE(rig.showsText(129, 130, "Memorize the sequences", 14, 0));
    EXPECT_TRUE(rig.showsText(129, 140, " and follow:", 14, 0));
  });
  play(3, 4, "1234");
  EXPECT_TRUE(looked);
}

// When key 1 is lit and how long, from the start of a game, and when key 2
// is first lit.
struct LitPeriods {
  // The watcher keeps a pointer to this object and fills it in while the game runs, so it must be
  // created before the game starts and stay where it is until the watch ends.
  explicit LitPeriods(PanelRig& rig) {
    WatchUntil(rig, 0, [this, &rig] {
      const bool lit = rig.pixel(146, 170) == KeyLitColour;
      // A since of 0 means that the key is not lit, so a lighting is timed from the first poll
      // that sees it.
      if (lit && since == 0) {
        since = rig.now();
        if (starts.empty()) starts.push_back(since);
      }
      if (!lit && since != 0) {
        lengths.push_back(rig.now() - since);
        since = 0;
      }
      if (secondKeyAt == 0 && rig.pixel(186, 170) == KeyLitColour) secondKeyAt = rig.now();
      // Two periods are enough: key 1 as shown in the sequence, then key 1 as the player's answer.
      return lengths.size() == 2;
    });
  }
  uint64_t since = 0, secondKeyAt = 0;
  std::vector<uint64_t> starts, lengths;
};

TEST_F(SequenceGameTest, AnAnsweredKeyLightsForItsNote) {
  for (const OnOffType sound : {SOn, SOff}) {
    // Each sound setting gets its own machine, draws and game, so the second pass does not start
    // from used-up draws or an old tone log.
    PanelRig r{directory.path()};
    r.base.muzix.SoundToggle = sound;
    ScriptedRandom keys{0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1, 2, 3};
    SequenceMemoryGame g{r.gui,       r.base.machine, r.base.graph, r.base.kit, r.base.muzix,
                         r.base.keys, r.base.font,    game,         keys};
    const LitPeriods lit(r);
    r.base.machine.typeTextWhenWaiting("1234");
    g.BrainGame2(points, energy, 4);
    ASSERT_EQ(lit.lengths.size(), 2u);
    // With the sound on the note's gap of 20 ms keeps the key lit a little longer.
    EXPECT_NEAR(static_cast<double>(lit.lengths[1]),
                2.0 * testsupport::kTick + (sound == SOn ? 20'000 : 0), 1100.0);
  }
}

// How long the first key of the sequence stays lit, with the sound on and off.
struct HoldCase {
  int32_t level;
  int8_t argument;
  // Ticks added to the 2 ticks of the note itself: with 7 the key is lit for 9 ticks and key 2
  // follows at tick 10.
  uint16_t holdTicks;
  bool soundOn;
};

// Adds only the parameter interface, because TestWithParam would bring in a second ::testing::Test
// base beside the fixture's.
struct HoldTest : SequenceGameTest, ::testing::WithParamInterface<HoldCase> {};

TEST_P(HoldTest, ShownKeysStayLitForTheNoteAndTheLevelsHoldTime) {
  const HoldCase& c = GetParam();
  rig.base.muzix.SoundToggle = c.soundOn ? SOn : SOff;
  const LitPeriods lit(rig);
  // The first turn right, then a wrong key.
  const auto firstTurn = static_cast<size_t>(TurnLengths(SequenceMax(c.argument)).front());
  // For a first turn of 6 this types "1234515". The last 5 is wrong, as the next turn starts with
  // key 1, and so it ends a longer game early. A game of one turn is over before it needs that
  // key.
  play(c.level, c.argument, std::string("123451").substr(0, firstTurn) + "5");
  ASSERT_FALSE(lit.lengths.empty());
  EXPECT_NEAR(static_cast<double>(lit.lengths[0]), (2.0 + c.holdTicks) * testsupport::kTick,
              1100.0);
  EXPECT_NEAR(static_cast<double>(lit.secondKeyAt - lit.starts[0]),
              (3.0 + c.holdTicks) * testsupport::kTick, 1100.0)
      << "a tick at rest before the next key";
  if (!c.soundOn) {
    for (const auto& tone : rig.base.machine.toneLog()) EXPECT_EQ(tone.hertz, 0u);
  }
}

// The level sets the hold time and the argument the turn length, which is why levels 11 and 18 can
// be tried with the short game of argument 4.
INSTANTIATE_TEST_SUITE_P(ByLevel, HoldTest,
                         ::testing::Values(HoldCase{3, 4, 7, true}, HoldCase{3, 4, 7, false},
                                           HoldCase{8, 8, 7, true}, HoldCase{16, 16, 6, false},
                                           HoldCase{11, 4, 6, true}, HoldCase{18, 4, 5, true},
                                           HoldCase{1003, 4, 5, false}));

}  // namespace
}  // namespace game::test
