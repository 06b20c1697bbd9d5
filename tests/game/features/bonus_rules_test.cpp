// The rules of the two level bonus games that need no screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "game/features/hidden_images_game.h"
#include "game/features/sequence_game.h"
#include "game/sound/muzix.h"
#include "platform/machine/machine.h"
#include "tests/game/toolkit/gui_test_rig.h"
#include "tests/game/well/test_doubles.h"

namespace game {
namespace {

// --- The jingles

TEST(BrainJinglesTest, NotesEndOnTheTicksOfTheirLengths) {
  struct Case {
    void (*jingle)(Muzix&);
    std::vector<uint32_t> notes;
    std::vector<uint32_t> endTicks;  // after the first note began, on a tick
  };
  const Case cases[] = {
      {Correct1,
       {NoteTable[Muzix::C4], NoteTable[Muzix::E4], NoteTable[Muzix::G4], NoteTable[Muzix::C5]},
       {1, 2, 3, 6}},
      {Wrong2, {NoteTable[Muzix::C1], NoteTable[Muzix::D1]}, {2, 4}},
  };
  for (const Case& c : cases) {
    test::GuiRig rig;
    rig.muzix.Timer(1);
    const uint32_t start = rig.machine.biosTicks();
    c.jingle(rig.muzix);
    const auto& log = rig.machine.toneLog();
    ASSERT_EQ(log.size(), 2 * c.notes.size());
    for (size_t i = 0; i < c.notes.size(); ++i) {
      EXPECT_EQ(log[2 * i].hertz, c.notes[i]) << i;
      EXPECT_EQ(log[2 * i + 1].hertz, 0u) << "not held";
      EXPECT_EQ(log[2 * i + 1].atMicros, platform::Machine::microsOfTick(start + c.endTicks[i]))
          << i;
    }
  }
}

// --- Sequence memory

TEST(SequenceRulesTest, TheLevelArgumentBoundsTheGameBetweenFourAndFifteen) {
  const std::pair<int8_t, int16_t> cases[] = {
      {-128, 4}, {0, 4}, {3, 4}, {4, 4}, {8, 8}, {15, 15}, {16, 15}, {127, 15},
  };
  for (const auto& [level, max] : cases) EXPECT_EQ(SequenceMax(level), max) << int{level};
}

TEST(SequenceRulesTest, ShownKeysStayLitShorterInLaterLevels) {
  const std::pair<int32_t, uint16_t> cases[] = {
      {1, 7},  {3, 7},  {10, 7}, {11, 6},   {16, 6},   {17, 6},
      {18, 5}, {23, 5}, {0, 5},  {1001, 5}, {1007, 5}, {-1, 5},
  };
  for (const auto& [level, ticks] : cases) EXPECT_EQ(KeyHoldTicks(level), ticks) << level;
}

TEST(SequenceRulesTest, TurnsStartAtSixKeysAtMostAndGrowByTwoBelowTheLimit) {
  using Lengths = std::vector<int16_t>;
  EXPECT_EQ(TurnLengths(4), Lengths{4});
  EXPECT_EQ(TurnLengths(5), Lengths{5});
  EXPECT_EQ(TurnLengths(6), Lengths{6});
  EXPECT_EQ(TurnLengths(7), Lengths{6});
  EXPECT_EQ(TurnLengths(8), Lengths{6}) << "level 8: one turn of six, though the limit is 8";
  EXPECT_EQ(TurnLengths(9), (Lengths{6, 8}));
  EXPECT_EQ(TurnLengths(15), (Lengths{6, 8, 10, 12, 14}));
}

TEST(SequenceRulesTest, AKeyEqualToTheOneBeforeIsDrawnOnceMore) {
  // Draws 0..4 are keys 1..5. The third draw repeats the second and is drawn
  // again (key 5); the fifth repeats and its second draw repeats too.
  ScriptedRandom draws{0, 1, 1, 4, 3, 3, 3, 2, 1, 0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1};
  const KeySequence sequence = MakeSequence(draws);
  const KeySequence expected = {1, 2, 5, 4, 4, 3, 2, 1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 1, 2};
  EXPECT_EQ(sequence, expected);
  EXPECT_TRUE(draws.exhausted());
  EXPECT_TRUE(std::ranges::all_of(draws.ranges, [](int n) { return n == 5; }));
}

TEST(SequenceRulesTest, PaymentsOfPerfectAndLostGames) {
  struct Case {
    int16_t max;
    std::optional<int16_t> reached;
    BonusWinnings paid;
  };
  const Case cases[] = {
      {4, {}, {320, 16}}, {8, {}, {320, 28}}, {15, {}, {320, 49}}, {4, 4, {12, 13}},
      {8, 6, {36, 19}},   {15, 6, {36, 19}},  {15, 10, {84, 31}},  {15, 14, {132, 43}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SequencePayment(c.max, 320, c.reached), c.paid)
        << "max " << c.max << " reached " << c.reached.value_or(0);
  }
  EXPECT_EQ(SequencePayment(8, 500, {}).Points, 500) << "a perfect game pays the preset points";
}

// --- Hidden images

TEST(PairRulesTest, DealingRedrawsTakenCellsAndPairsEveryPicture) {
  // Entry 1 takes cell 5; entry 2 draws 5 again, then 1; the rest take the
  // remaining cells in order, entry 9 after two taken draws.
  ScriptedRandom draws{4, 4, 0, 1, 2, 3, 5, 6, 7, 0, 4, 8, 9, 10, 11, 12, 13, 14, 15};
  const PairTable table = Deal(draws);
  EXPECT_TRUE(draws.exhausted());
  const uint8_t cells[] = {5, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  for (size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(table[i].Cell, cells[i]) << "entry " << i + 1;
    EXPECT_EQ(table[i].Picture, static_cast<int16_t>(i % 8 + 1)) << "entry " << i + 1;
    EXPECT_EQ(table[i].Matched, 0);
    const PairEntry& other = table[(i + 8) % 16];
    EXPECT_EQ(table[i].Partner, other.Cell) << "entry " << i + 1;
  }
}

TEST(PairRulesTest, EveryDealCoversEachCellOnceWithTwoOfEachPicture) {
  PascalRandom random{77};
  for (int deal = 0; deal < 50; ++deal) {
    PairTable table = Deal(random);
    std::set<int> cells;
    std::vector<int> pictures(9);
    for (const PairEntry& e : table) {
      cells.insert(e.Cell);
      ++pictures[static_cast<size_t>(e.Picture)];
      const PairEntry& partner = EntryAt(table, e.Partner);
      EXPECT_EQ(partner.Picture, e.Picture);
      EXPECT_EQ(partner.Partner, e.Cell);
      EXPECT_NE(e.Partner, e.Cell);
    }
    EXPECT_EQ(cells, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
    EXPECT_EQ(pictures, (std::vector<int>{0, 2, 2, 2, 2, 2, 2, 2, 2}));
  }
}

TEST(PairRulesTest, CursorKeysMoveOneCellAndStopAtTheEdges) {
  struct Case {
    uint8_t from;
    uint8_t key;
    uint8_t to;
  };
  const Case cases[] = {
      // Digits, arrows by their scan codes, and letters with those codes.
      {6, '4', 5},
      {6, 75, 5},
      {6, 'K', 5},
      {6, 'k', 5},
      {6, '6', 7},
      {6, 77, 7},
      {6, 'm', 7},
      {6, '8', 2},
      {6, 72, 2},
      {6, 'h', 2},
      {6, '2', 10},
      {6, 80, 10},
      {6, 'p', 10},
      {6, 'P', 10},
      // No wrapping at the edges and corners.
      {1, '4', 1},
      {1, '8', 1},
      {5, '4', 5},
      {4, '6', 4},
      {8, '6', 8},
      {16, '6', 16},
      {16, '2', 16},
      {13, '2', 13},
      {13, '4', 13},
      {3, '8', 3},
      {4, '4', 3},
      {13, '8', 9},
      // Everything else leaves the cursor.
      {6, '5', 6},
      {6, ' ', 6},
      {6, 13, 6},
      {6, 27, 6},
      {6, 'x', 6},
      {6, 71, 6},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MoveCursor(c.from, c.key), c.to) << "cell " << int{c.from} << " key " << int{c.key};
  }
}

TEST(PairRulesTest, PaymentsFallWithMissesToTheirMinimums) {
  struct Case {
    int16_t level;
    int16_t misses;
    bool escaped;
    BonusWinnings paid;
  };
  const Case cases[] = {
      {6, 0, false, {600, 42}},
      {10, 0, false, {600, 42}},
      {6, 1, false, {520, 39}},
      {6, 7, false, {40, 21}},
      {6, 8, false, {15, 18}},
      {10, 14, false, {15, 0}},
      {6, 15, false, {15, 2}},
      {13, 0, false, {800, 42}},
      {20, 1, false, {680, 39}},
      {13, 6, false, {80, 24}},
      {13, 7, false, {15, 21}},
      {23, 0, false, {1000, 42}},
      {23, 1, false, {900, 39}},
      {23, 10, false, {0, 12}},
      {23, 11, false, {15, 9}},
      {21, 0, false, {1000, 42}},
      {11, 0, false, {800, 42}},
      {1, 0, false, {600, 42}},
      {0, 0, false, {1000, 42}},
      // Wide arithmetic: many misses never wrap round to a large payment.
      {13, 300, false, {15, 2}},
      {6, 32767, false, {15, 2}},
      // Escape pays nothing.
      {6, 20, true, {0, 0}},
      {23, 0, true, {0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PairsPayment(c.level, c.misses, c.escaped), c.paid)
        << "level " << c.level << " misses " << c.misses;
  }
}

}  // namespace
}  // namespace game
