#include "game/features/brain_game1.h"

#include <array>

#include "game/sound/muzix.h"
#include "game/state/random.h"
#include "game/state/string_ops.h"
#include "game/toolkit/bevels.h"
#include "game/toolkit/keyboard_input.h"
#include "game/toolkit/read_font.h"
#include "game/toolkit/windows.h"
#include "platform/graph/graph.h"
#include "platform/machine/machine.h"

namespace game {

namespace {

namespace bgi = platform::bgi;

// The three forms of the sum: its total and the range of the second term.
struct QuestionForm {
  int16_t total;
  int16_t lowestB;
};
constexpr std::array<QuestionForm, 3> kForms{{{12, 3}, {11, 2}, {10, 1}}};
constexpr int kTermRange = 5;  // a from 0..4, b from lowestB on, five values each

// The window and its texts.
constexpr uint16_t kWindowX1 = 25, kWindowY1 = 90, kWindowX2 = 300, kWindowY2 = 132;
constexpr uint8_t kWindowBackground = 0, kWindowBorder = 7;
constexpr const char* kCaption = "BONUS";
constexpr int kTextColour = 14;
constexpr const char* kBanner = "    \xaf ZORVANT BONUS CHANCE \xae";
constexpr int kBannerShows = 2;
constexpr uint16_t kBannerTicks = 5, kBannerGapTicks = 2;
constexpr const char* kAsk = " QUICK!  WHAT'S THE VALUE OF \"?\"";

// The countdown: count c sounds note c + 25 for a tick, then waits for a key.
constexpr int16_t kCounts = 12;
constexpr uint8_t kCountNoteBase = 25;
constexpr int kCountWait = 10;
constexpr uint16_t kResultTicks = 30;

// What an answer pays.
constexpr int16_t kWeightDivisor = 3, kPointsFactor = 12;

}  // namespace

std::string ArithmeticQuestion::line() const {
  return " " + ToStr(a) + " + " + ToStr(b) + " + ? = " + ToStr(total);
}

ArithmeticQuestion DrawQuestion(RandomSource& random) {
  const QuestionForm& form = kForms[static_cast<size_t>(random.R(static_cast<int>(kForms.size())))];
  ArithmeticQuestion question;
  question.total = form.total;
  question.a = static_cast<int16_t>(random.R(kTermRange));
  question.b = static_cast<int16_t>(form.lowestB + random.R(kTermRange));
  return question;
}

BrainReward RewardFor(int16_t n, int16_t r) {
  if (r == 0) return {};
  return {static_cast<int16_t>((n / kWeightDivisor + r) * kPointsFactor), r};
}

ArithmeticGame::ArithmeticGame(Obj3DGui& gui, platform::Machine& machine, platform::Graph& graph,
                               Muzix& muzix, KeyboardInput& keys, ReadFont& font,
                               RandomSource& random)
    : gui_(gui),
      machine_(machine),
      graph_(graph),
      muzix_(muzix),
      keys_(keys),
      font_(font),
      random_(random) {}

void ArithmeticGame::BrainGame1(int16_t& Points, int16_t& Energy, int16_t N) {
  Obj3DWindowHead window(gui_);
  window.Init(kWindowX1, kWindowY1, kWindowX2, kWindowY2, kWindowBackground, kWindowBorder);
  window.SetHeader(kCaption);
  window.Select();
  graph_.SetColor(kTextColour);
  graph_.SetTextStyle(bgi::DefaultFont, bgi::HorizDir, 1);
  for (int i = 0; i < kBannerShows; ++i) {
    graph_.OutText(kBanner);
    muzix_.Timer(kBannerTicks);
    window.ClearAll();
    muzix_.Timer(kBannerGapTicks);
    graph_.MoveTo(0, 0);
  }
  font_.OutTextLn(kAsk);
  muzix_.HClick();
  muzix_.HClick();
  random_.Randomize(ClockSeedOf(machine_));
  const ArithmeticQuestion question = DrawQuestion(random_);
  font_.OutTextLn(question.line());
  const BrainReward reward = RewardFor(N, countdown(question));
  window.Draw();
  Points = reward.points;
  Energy = reward.energy;
  showResult(reward);
  muzix_.Timer(kResultTicks);
  window.Close();
  keys_.ClrKey();
}

int16_t ArithmeticGame::countdown(const ArithmeticQuestion& question) {
  keys_.ClrKey();
  for (int16_t c = kCounts; c >= 1; --c) {
    if (!keys_.KeyPressed()) {
      muzix_.Muz(static_cast<uint8_t>(c + kCountNoteBase), 1, true);
      machine_.noSound();
    }
    if (keys_.KeyPressed()) {
      const char key = keys_.ReadKey();
      // Both halves of an extended key go, so none of it reaches the game.
      if (key == 0) keys_.ReadKey();
      keys_.ClrKey();
      if (key != '0' + question.answer()) return 0;
      muzix_.EDC();
      return c;
    }
    keys_.Pause(kCountWait);
  }
  return 0;
}

void ArithmeticGame::showResult(const BrainReward& reward) {
  if (reward.energy == 0) {  // the energy won is the count left: none for a wrong answer
    font_.OutTextLn(" INCORRECT.");
    Wrong2(muzix_);
    return;
  }
  font_.OutTextLn(" " + ToStr(reward.points) + " BONUS!");
  font_.OutTextLn(" " + ToStr(reward.energy) + " ENERGY!");
  Correct1(muzix_);
}

}  // namespace game
