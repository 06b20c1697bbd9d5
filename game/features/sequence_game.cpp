#include "game/features/sequence_game.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "game/sound/muzix.h"
#include "game/state/random.h"
#include "game/state/save_game_rec.h"
#include "game/state/string_ops.h"
#include "game/toolkit/animate.h"
#include "game/toolkit/bevels.h"
#include "game/toolkit/keyboard_input.h"
#include "game/toolkit/read_font.h"
#include "game/toolkit/windows.h"
#include "platform/graph/graph.h"

namespace game {

namespace {

namespace bgi = platform::bgi;

// --- Rules

constexpr int16_t kShortestGame = 4;
constexpr int16_t kLongestGame = 15;
constexpr int16_t kLongestFirstTurn = 6;
constexpr int16_t kTurnGrowth = 2;

struct HoldBand {
  int32_t firstLevel, lastLevel;
  uint16_t ticks;
};
constexpr HoldBand kHoldBands[] = {{1, 10, 7}, {11, 17, 6}};
constexpr uint16_t kOtherLevelsHoldTicks = 5;  // short games too

// A perfect game's energy is 3 * Max + 4; after a wrong key 3 * length + 1,
// and (length - 3) * 12 points.
constexpr int kEnergyPerKey = 3;
constexpr int kPerfectEnergyBonus = 4;
constexpr int kMissedEnergyBonus = 1;
constexpr int kUnpaidKeys = 3;
constexpr int kPointsPerKey = 12;

// --- Screen

constexpr uint16_t kWindowLeft = 120, kWindowTop = 100, kWindowRight = 330, kWindowBottom = 203;
constexpr uint8_t kWindowBackground = 0, kWindowBorder = 3;
constexpr int kTextColour = 14;

constexpr const char* kBanner = "> ZORVANT BONUS CHANCE <";
constexpr int kBannerFlashes = 3;
constexpr uint16_t kBannerTicks = 4, kBannerGapTicks = 2;

constexpr int kInstructionsLeft = 4, kInstructionsTop = 5;
constexpr const char* kInstructions[] = {
    "Use the number keys 1..5",
    " on top of your keyboard.",
    "Memorize the sequences",
    " and follow:",
};

constexpr int16_t kKeysLeft = 125, kKeysTop = 154, kKeyPitch = 40;
constexpr int16_t kLitFrame = 0, kRestFrame = 1;
constexpr uint8_t kNoteBelowFirstKey = 32;  // key K sounds note 32 + K
constexpr uint16_t kNoteTicks = 2;

constexpr int16_t KeyLeft(uint8_t key) {
  return static_cast<int16_t>(kKeysLeft + kKeyPitch * (key - 1));
}
constexpr uint16_t kSettleTicks = 1;  // after a key goes back to rest

constexpr uint16_t kBeforeFirstTurnTicks = 25;
constexpr uint16_t kAfterTurnTicks = 10;
constexpr int kResultTop = 5;
constexpr int kResultPauseTicks = 50;

}  // namespace

int16_t SequenceMax(int8_t level) {
  return std::clamp<int16_t>(level, kShortestGame, kLongestGame);
}

uint16_t KeyHoldTicks(int32_t GLevel) {
  const auto band = std::ranges::find_if(kHoldBands, [&](const HoldBand& b) {
    return GLevel >= b.firstLevel && GLevel <= b.lastLevel;
  });
  return band != std::end(kHoldBands) ? band->ticks : kOtherLevelsHoldTicks;
}

std::vector<int16_t> TurnLengths(int16_t max) {
  std::vector<int16_t> lengths;
  int16_t length = std::min(max, kLongestFirstTurn);
  do {
    lengths.push_back(length);
    length = static_cast<int16_t>(length + kTurnGrowth);
  } while (length < max);
  return lengths;
}

KeySequence MakeSequence(RandomSource& random) {
  KeySequence sequence{};
  const auto draw = [&] { return static_cast<uint8_t>(random.R(kSequenceKeys) + 1); };
  for (size_t i = 0; i < sequence.size(); ++i) {
    sequence[i] = draw();
    if (i > 0 && sequence[i] == sequence[i - 1]) sequence[i] = draw();
  }
  return sequence;
}

BonusWinnings SequencePayment(int16_t max, int16_t perfectPoints, std::optional<int16_t> reached) {
  if (!reached) {
    return {perfectPoints, static_cast<int16_t>(kEnergyPerKey * max + kPerfectEnergyBonus)};
  }
  return {static_cast<int16_t>((*reached - kUnpaidKeys) * kPointsPerKey),
          static_cast<int16_t>(kEnergyPerKey * *reached + kMissedEnergyBonus)};
}

SequenceMemoryGame::SequenceMemoryGame(Obj3DGui& gui, platform::Machine& machine,
                                       platform::Graph& graph, platform::PictureKit& kit,
                                       Muzix& muzix, KeyboardInput& keys, ReadFont& font,
                                       const SaveGameRec& game, RandomSource& random)
    : gui_(gui),
      machine_(machine),
      graph_(graph),
      muzix_(muzix),
      keys_(keys),
      font_(font),
      game_(game),
      random_(random),
      buttons_(gui, kit) {}

void SequenceMemoryGame::flashBanner(ObjWindow& window) {
  for (int i = 0; i < kBannerFlashes; ++i) {
    graph_.OutText(kBanner);
    muzix_.Timer(kBannerTicks);
    window.ClearAll();
    muzix_.Timer(kBannerGapTicks);
    graph_.MoveTo(0, 0);
  }
}

void SequenceMemoryGame::writeInstructions() {
  graph_.MoveTo(kInstructionsLeft, kInstructionsTop);
  for (const char* line : kInstructions) {
    font_.OutTextLn(line);
    graph_.MoveTo(kInstructionsLeft, graph_.GetY());
  }
}

void SequenceMemoryGame::showPlain(uint8_t key) {
  buttons_.Display(KeyLeft(key), kKeysTop, kRestFrame);
  muzix_.Timer(kSettleTicks);
}

void SequenceMemoryGame::showLit(uint8_t key, uint16_t holdTicks) {
  buttons_.Display(KeyLeft(key), kKeysTop, kLitFrame);
  // Silent, a key stays lit just as long.
  if (muzix_.SoundToggle == SOn) {
    muzix_.Muz(static_cast<uint8_t>(kNoteBelowFirstKey + key), kNoteTicks, false);
  } else {
    muzix_.Timer(kNoteTicks);
  }
  muzix_.Timer(holdTicks);
  buttons_.Display(KeyLeft(key), kKeysTop, kRestFrame);
  muzix_.Timer(kSettleTicks);
}

uint8_t SequenceMemoryGame::awaitDigit() {
  for (;;) {
    const char key = keys_.ReadKeyCode();
    if (key >= '1' && key < '1' + kSequenceKeys) return static_cast<uint8_t>(key - '0');
  }
}

bool SequenceMemoryGame::followed(const KeySequence& sequence, int16_t length) {
  for (int j = 0; j < length; ++j) {
    const bool right = awaitDigit() == sequence[static_cast<size_t>(j)];
    if (!right) {
      Wrong2(muzix_);
      Wrong2(muzix_);
    }
    showLit(sequence[static_cast<size_t>(j)]);
    if (!right) return false;
  }
  return true;
}

std::optional<int16_t> SequenceMemoryGame::playTurns(const KeySequence& sequence, int16_t max) {
  const uint16_t holdTicks = KeyHoldTicks(game_.GLevel);
  for (const int16_t length : TurnLengths(max)) {
    for (int i = 0; i < length; ++i) showLit(sequence[static_cast<size_t>(i)], holdTicks);
    keys_.ClrKey();
    if (!followed(sequence, length)) return length;
    muzix_.EDC();
    muzix_.Timer(kAfterTurnTicks);
  }
  return std::nullopt;
}

void SequenceMemoryGame::BrainGame2(int16_t& Points, int16_t& Energy, int8_t Level) {
  const int16_t max = SequenceMax(Level);

  buttons_.Init(kWindowLeft, kWindowTop);
  Obj3DWindowHead window(gui_);
  window.Init(kWindowLeft, kWindowTop, kWindowRight, kWindowBottom, kWindowBackground,
              kWindowBorder);
  window.SetHeader("BONUS");
  window.Select();
  graph_.SetColor(kTextColour);
  graph_.SetTextStyle(bgi::DefaultFont, bgi::HorizDir, 1);

  flashBanner(window);
  writeInstructions();
  for (uint8_t key = 1; key <= kSequenceKeys; ++key) showPlain(key);
  random_.Randomize(ClockSeedOf(machine_));
  const KeySequence sequence = MakeSequence(random_);
  muzix_.Timer(kBeforeFirstTurnTicks);
  keys_.ClrKey();

  const std::optional<int16_t> reached = playTurns(sequence, max);

  window.ClearAll();
  graph_.MoveTo(graph_.GetX(), graph_.GetY() + kResultTop);
  const BonusWinnings won = SequencePayment(max, Points, reached);
  Points = won.Points;
  Energy = won.Energy;
  font_.OutTextLn(" " + ToStr(Points) + " BONUS!");
  font_.OutTextLn(" " + ToStr(Energy) + " ENERGY!");
  Correct1(muzix_);
  keys_.Pause(kResultPauseTicks);
  buttons_.Done();
  window.Close();
  keys_.ClrKey();
}

}  // namespace game
