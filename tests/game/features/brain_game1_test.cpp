/*
 * Tests the arithmetic bonus game in two layers. The rules are called directly with scripted
 * draws, which checks the question, its answer and the reward. The game itself then runs on a
 * headless machine, where a watcher follows the speaker's tone log and presses a key or reads the
 * screen while a given note sounds. The countdown plays a different note for its first and last
 * count, so a note serves as the clock of these tests. Watchers and keys are set up before play(),
 * which returns when the game is over.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string_view>
#include <vector>

#include "game/features/brain_game1.h"
#include "game/sound/muzix.h"
#include "tests/game/features/features_rig.h"
#include "tests/game/well/test_doubles.h"
#include "tests/support/pc_keys.h"
#include "tests/support/test_directory.h"
#include "tests/support/ticks.h"

namespace game::test {
namespace {

constexpr uint64_t kLook = 1'000;
constexpr uint64_t kSecond = 1'000'000;

// --- The rules

struct QuestionCase {
  int form, a, b;  // the draws
  ArithmeticQuestion question;
  const char* line;
};

class QuestionTest : public ::testing::TestWithParam<QuestionCase> {};

TEST_P(QuestionTest, FormThenTheTwoTerms) {
  const QuestionCase& c = GetParam();
  ScriptedRandom random{c.form, c.a, c.b};
  const ArithmeticQuestion q = DrawQuestion(random);
  // The ranges pin the order of the draws as well: one of three forms, then one of five values for
  // each term.
  EXPECT_EQ(random.ranges, (std::vector<int>{3, 5, 5}));
  EXPECT_EQ(q.a, c.question.a);
  EXPECT_EQ(q.b, c.question.b);
  EXPECT_EQ(q.total, c.question.total);
  EXPECT_EQ(q.line(), c.line);
}

// The missing digits are 12 - 2 - 5 = 5, 11 - 4 - 6 = 1 and 10 - 0 - 1 = 9, so both ends of the
// digit range occur here.
INSTANTIATE_TEST_SUITE_P(Forms, QuestionTest,
                         ::testing::Values(QuestionCase{0, 2, 2, {2, 5, 12}, " 2 + 5 + ? = 12"},
                                           QuestionCase{1, 4, 4, {4, 6, 11}, " 4 + 6 + ? = 11"},
                                           QuestionCase{2, 0, 0, {0, 1, 10}, " 0 + 1 + ? = 10"}));

TEST(ArithmeticRulesTest, EveryAnswerIsOneDigit) {
  // The draws have the ranges 3, 5 and 5, so these 75 rounds cover every question there is. A
  // two-digit answer could not be given with one key.
  for (int form = 0; form < 3; ++form) {
    for (int a = 0; a < 5; ++a) {
      for (int b = 0; b < 5; ++b) {
        ScriptedRandom random{form, a, b};
        const int16_t answer = DrawQuestion(random).answer();
        EXPECT_TRUE(answer >= 1 && answer <= 9) << form << " " << a << " " << b;
      }
    }
  }
}

TEST(ArithmeticRulesTest, TheFasterTheRightAnswerTheMoreItPays) {
  struct Case {
    int16_t n, r, points, energy;
  };
  // The paying cases fit 12r + 4(n - 2): for n 5 and r 12 that is 144 + 12 = 156, for n 320 and r
  // 3 it is 36 + 1272 = 1308. With r 0 nothing is paid, although the second part alone would give
  // 12. The energy equals r.
  for (const Case& c : {Case{5, 12, 156, 12}, Case{5, 1, 24, 1}, Case{5, 0, 0, 0},
                        Case{320, 3, 1308, 3}, Case{2, 7, 84, 7}}) {
    const BrainReward reward = RewardFor(c.n, c.r);
    EXPECT_EQ(reward.points, c.points) << c.n << " " << c.r;
    EXPECT_EQ(reward.energy, c.energy) << c.n << " " << c.r;
  }
}

// --- The game

constexpr int kClientX = 30, kClientY = 95;  // the window's inside
constexpr int kLineHeight = 10;
constexpr uint8_t kFirstCountNote = 37, kLastCountNote = 26;

struct BrainGameTest : ::testing::Test {
  testsupport::TestDirectory directory;
  // Members are initialised in the order of declaration, so the fixtures are written before the
  // rig is built on their folder.
  bool written = WriteFeatureFixtures(directory);
  FeaturesRig rig{directory.path()};
  ScriptedRandom questions{0, 2, 2};  // 2 + 5 + ? = 12
  // Starts at -1, so that a result of 0 shows the game stored it.
  int16_t points = -1, energy = -1;

  void SetUp() override {
    ASSERT_TRUE(written);
    rig.base.muzix.SoundToggle = SOn;
    rig.setUpPlay();
    // Attached after the play is set up, with just the three draws of one question; the first game
    // test checks that they are used up.
    rig.random.source = &questions;
  }
  // The mark is the log's size before the game, which leaves out earlier tones. An entry of 0
  // hertz is silence.
  std::vector<uint32_t> tonesSince(size_t mark) {
    std::vector<uint32_t> hertz;
    const auto& log = rig.base.machine.toneLog();
    for (size_t i = mark; i < log.size(); ++i) hertz.push_back(log[i].hertz);
    return hertz;
  }
  // Runs `action` at the first wait or poll while the speaker plays `note`.
  void whenNoteSounds(uint8_t note, std::function<void()> action) {
    // Kept in a member so that the function can queue itself again for the next look, a
    // millisecond later. There is one such slot: a second watch is started from the action of the
    // first, once that has stopped looking.
    watch_ = [this, note, action] {
      const auto& log = rig.base.machine.toneLog();
      // Looks at the last log entry only, so the note must still be sounding and not merely have
      // been played.
      if (!log.empty() && log.back().hertz == NoteTable[note]) {
        action();
      } else {
        rig.at(rig.now() + kLook, watch_);
      }
    };
    rig.at(rig.now(), watch_);
  }
  void pressDuringNote(uint8_t note, platform::PcKey key) {
    whenNoteSounds(note, [this, key] { rig.base.machine.pressKey(rig.now(), key); });
  }
  bool showsLine(int line, std::string_view text) {
    return rig.showsText(kClientX, kClientY + line * kLineHeight, text, 14, 0);
  }
  void play() { rig.arithmetic.BrainGame1(points, energy, 5); }

 private:
  std::function<void()> watch_;
};

TEST_F(BrainGameTest, TheRightDigitInTheFirstCountPaysMost) {
  pressDuringNote(kFirstCountNote, testsupport::keys::Digit5);
  const size_t mark = rig.base.machine.toneLog().size();
  play();
  EXPECT_EQ(points, 156);
  EXPECT_EQ(energy, 12);
  EXPECT_TRUE(questions.exhausted());
  const std::vector<uint32_t> tones = tonesSince(mark);
  const std::vector<uint32_t> edcThenCorrect{NoteTable[Muzix::E5], NoteTable[Muzix::D5],
                                             NoteTable[Muzix::C5], 0,
                                             NoteTable[Muzix::C4], 0,
                                             NoteTable[Muzix::E4], 0,
                                             NoteTable[Muzix::G4], 0,
                                             NoteTable[Muzix::C5], 0};
  // Searches for one unbroken run: the E D C flourish goes straight over into the tune for a right
  // answer, with no other tone between.
  EXPECT_NE(std::search(tones.begin(), tones.end(), edcThenCorrect.begin(), edcThenCorrect.end()),
            tones.end());
}

TEST_F(BrainGameTest, TheRightDigitInTheLastCountPaysLeast) {
  pressDuringNote(kLastCountNote, testsupport::keys::Digit5);
  play();
  EXPECT_EQ(points, 24);
  EXPECT_EQ(energy, 1);
}

TEST_F(BrainGameTest, QuestionCountdownAndResultOnScreen) {
  bool asked = false, answered = false;
  whenNoteSounds(kFirstCountNote, [&] {
    asked = showsLine(0, " QUICK!  WHAT'S THE VALUE OF \"?\"") && showsLine(1, " 2 + 5 + ? = 12");
    rig.base.machine.pressKey(rig.now(), testsupport::keys::Digit5);
    // C4 opens the tune that follows the written result. The E5 D5 C5 before it sound while the
    // question is still on the screen, so waiting for those would read too early.
    whenNoteSounds(Muzix::C4,
                   [&] { answered = showsLine(0, " 156 BONUS!") && showsLine(1, " 12 ENERGY!"); });
  });
  play();
  EXPECT_TRUE(asked);
  EXPECT_TRUE(answered);
}

struct WrongKeyTest : BrainGameTest, ::testing::WithParamInterface<platform::PcKey> {};

TEST_P(WrongKeyTest, AnyOtherKeyEndsTheGameAtOnceWithNothing) {
  bool shown = false;
  uint64_t pressed = 0;
  whenNoteSounds(kFirstCountNote, [&] {
    pressed = rig.now();
    rig.base.machine.pressKey(pressed, GetParam());
    whenNoteSounds(Muzix::C1, [&] { shown = showsLine(0, " INCORRECT."); });
  });
  const size_t mark = rig.base.machine.toneLog().size();
  play();
  EXPECT_EQ(points, 0);
  EXPECT_EQ(energy, 0);
  EXPECT_TRUE(shown);
  // The bound lies well under the rest of the countdown, so a game that only noted the mistake and
  // counted on would fail here.
  EXPECT_LT(rig.now() - pressed, 3 * kSecond) << "the eleven counts left take six seconds";
  const std::vector<uint32_t> tones = tonesSince(mark);
  const std::vector<uint32_t> wrong2{NoteTable[Muzix::C1], 0, NoteTable[Muzix::D1], 0};
  EXPECT_NE(std::search(tones.begin(), tones.end(), wrong2.begin(), wrong2.end()), tones.end());
  EXPECT_FALSE(rig.base.keys.KeyPressed()) << "nothing of the key is left for the game";
}

INSTANTIATE_TEST_SUITE_P(Keys, WrongKeyTest,
                         ::testing::Values(testsupport::keys::Digit4, testsupport::keys::A,
                                           testsupport::keys::F1));

TEST_F(BrainGameTest, NoKeyRunsTwelveCountsAndPaysNothing) {
  rig.base.muzix.SoundToggle = SOff;
  const uint64_t begin = rig.now();
  play();
  EXPECT_EQ(points, 0);
  EXPECT_EQ(energy, 0);
  // A lower bound, since the banner and the tones add time of their own. It also shows that the
  // countdown keeps its length with the sound off.
  EXPECT_GE(rig.now() - begin, 12 * 10 * testsupport::kTick) << "twelve waits of ten ticks";
}

TEST_F(BrainGameTest, KeysTypedBeforeTheCountdownAreDropped) {
  rig.base.muzix.SoundToggle = SOff;
  // This is the right answer, so if the game did not drop waiting keys before counting, it would
  // pay at the first count instead of 0.
  rig.base.machine.pressKey(rig.now() + testsupport::kTick,
                            testsupport::keys::Digit5);  // during the banner
  play();
  EXPECT_EQ(points, 0);
  EXPECT_EQ(energy, 0);
}

}  // namespace
}  // namespace game::test
