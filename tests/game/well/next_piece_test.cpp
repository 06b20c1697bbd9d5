#include "game/well/next_piece.h"

#include <gtest/gtest.h>

#include "game/well/level.h"
#include "tests/game/well/test_doubles.h"

namespace game {
namespace {

using Ranges = std::vector<int>;
using Calls = std::vector<std::string>;

class NextShapeTest : public ::testing::Test {
 protected:
  // Sets the level up as the game does; a case then sets the counters it needs.
  void atLevel(int32_t level) {
    s.ZGame.GLevel = level;
    ScriptedRandom conditions = ScriptedRandom::Always(0);
    SetVarByLevel(s, conditions);
  }

  // Chooses the next shape with exactly these draws; `ranges` tells what they were drawn from.
  int16_t choose(std::initializer_list<int> draws) {
    ScriptedRandom random(draws);
    ChooseNextShape(s, random, sounds);
    EXPECT_TRUE(random.exhausted()) << "not every scripted draw was used";
    ranges = random.ranges;
    return s.NeXTShape;
  }

  GameState s;
  RecordingSounds sounds;
  Ranges ranges;
};

TEST_F(NextShapeTest, DrawsFromTheRangeAndRedrawsOnceTheCurrentShape) {
  atLevel(4);
  s.ZShape = 5;
  EXPECT_EQ(choose({4, 6}), 7);
  EXPECT_EQ(ranges, (Ranges{14, 14}));
  EXPECT_EQ(choose({4, 4}), 5);  // the redraw may give the same shape again
  EXPECT_EQ(s.W40LOOP, 2);
  EXPECT_EQ(s.weloop, 1);
  EXPECT_EQ(s.weloop2, 1);
  EXPECT_EQ(s.W2LOOP, 0);
  EXPECT_TRUE(sounds.calls.empty());
}

TEST_F(NextShapeTest, ShapesTwentySevenAndTwentyEightAreSometimesRedrawn) {
  atLevel(8);
  EXPECT_EQ(choose({26, 1, 2}), 3);
  EXPECT_EQ(ranges, (Ranges{27, 6, 27}));
  atLevel(10);
  EXPECT_EQ(choose({27, 0}), 28);
  EXPECT_EQ(ranges, (Ranges{29, 6}));
}

TEST_F(NextShapeTest, TroublePiecesOfLevelsSixToElevenAreSometimesRedrawn) {
  atLevel(8);  // from level 7 on only shape 8 is trouble
  EXPECT_EQ(choose({7, 1, 2}), 3);
  EXPECT_EQ(ranges, (Ranges{27, 2, 27}));
  EXPECT_EQ(choose({7, 0}), 8);
  EXPECT_EQ(choose({16}), 17);
  // In level 6 shape 10 is trouble; the large-shape rule then overwrites the redraw.
  atLevel(6);
  EXPECT_EQ(choose({9, 1, 20, 3}), 4);
  EXPECT_EQ(ranges, (Ranges{37, 2, 37, 25}));
}

TEST_F(NextShapeTest, CountersWrapAbove199) {
  atLevel(4);
  s.W40LOOP = s.weloop = s.weloop2 = s.W2LOOP = 200;
  choose({0});
  EXPECT_EQ(s.W40LOOP, 1);  // wrapped to 0, then counted
  EXPECT_EQ(s.weloop, 3);
  EXPECT_EQ(s.weloop2, 3);
  EXPECT_EQ(s.W2LOOP, 0);
  s.W40LOOP = s.weloop = s.weloop2 = s.W2LOOP = 199;
  choose({0});
  EXPECT_EQ(s.W40LOOP, 200);
  EXPECT_EQ(s.weloop, 199);
  EXPECT_EQ(s.W2LOOP, 199);
}

TEST_F(NextShapeTest, EveryNinthPieceOfAWideLevelIsLarge) {
  atLevel(9);
  s.W40LOOP = 200;  // wraps: the next ninth piece is eight pieces away
  EXPECT_EQ(choose({4, 0}), 1);
  EXPECT_EQ(ranges, (Ranges{41, 29}));
  s.W40LOOP = 8;
  EXPECT_EQ(choose({4, 9}), 40);
  EXPECT_EQ(ranges, (Ranges{41, 10}));
  s.W40LOOP = 0;  // a large draw is sometimes redrawn from the whole range
  EXPECT_EQ(choose({34, 1, 6}), 7);
  EXPECT_EQ(ranges, (Ranges{41, 3, 41}));
}

TEST_F(NextShapeTest, LargeShapesOfTheFirstLevels) {
  atLevel(6);
  s.W40LOOP = 8;
  EXPECT_EQ(choose({0, 5}), 36);
  EXPECT_EQ(ranges, (Ranges{37, 6}));
  EXPECT_EQ(choose({32, 1, 2}), 33);
  EXPECT_EQ(ranges, (Ranges{37, 6, 6}));
  s.rbuf = 31;  // the range beyond 31 is empty: always 31
  s.W40LOOP = 8;
  EXPECT_EQ(choose({0, 0}), 31);
  EXPECT_EQ(ranges, (Ranges{31, 0}));
  // Level 3 deals large shapes every 18th piece, not every 9th.
  atLevel(3);
  s.W40LOOP = 17;
  EXPECT_EQ(choose({0, 4}), 39);
  EXPECT_EQ(ranges, (Ranges{41, 10}));
  s.W40LOOP = 8;
  EXPECT_EQ(choose({0, 1}), 2);
  EXPECT_EQ(ranges, (Ranges{41, 25}));
}

TEST_F(NextShapeTest, SecondWorldDealsSpecialShapes) {
  atLevel(13);
  EXPECT_EQ(choose({3, 11, 2, 0}), 103);
  EXPECT_EQ(ranges, (Ranges{20, 27, 6, 19}));
  EXPECT_EQ(s.W2LOOP, 1);
  atLevel(15);
  EXPECT_EQ(choose({0, 7, 2, 18}), 119);
  EXPECT_EQ(ranges, (Ranges{24, 19, 4, 19}));
  const int kindRanges[] = {6, 11, 19, 8};
  for (int kind = 0; kind < 4; ++kind) {
    s.W2LOOP = 10;  // every eleventh piece
    EXPECT_EQ(choose({0, 0, kind, kindRanges[kind] - 1}), 100 + kindRanges[kind]);
    EXPECT_EQ(ranges, (Ranges{24, 19, 4, kindRanges[kind]}));
  }
  atLevel(1004);
  choose({0, 0});
  EXPECT_EQ(ranges, (Ranges{22, 19}));
}

TEST_F(NextShapeTest, WideRangesMixInSmallShapes) {
  atLevel(9);
  s.weloop = 14;
  EXPECT_EQ(choose({4, 9, 0}), 1);
  EXPECT_EQ(ranges, (Ranges{41, 29, 3}));
  s.weloop = 14;
  EXPECT_EQ(choose({4, 9, 2}), 8);
  s.weloop = 17;
  s.W40LOOP = 8;
  EXPECT_EQ(choose({4, 5}), 36);
  EXPECT_EQ(s.weloop, 17);  // counted, then taken back
}

TEST_F(NextShapeTest, LevelOneScript) {
  atLevel(1);
  EXPECT_EQ(choose({9, 0}), 11);
  EXPECT_EQ(ranges, (Ranges{16, 2}));
  EXPECT_EQ(choose({9, 1}), 10);
  EXPECT_EQ(choose({7}), 8);
  s.weloop = 14;
  EXPECT_EQ(choose({9, 0}), 17);  // the fifteenth piece overwrites the 11
  EXPECT_TRUE(sounds.calls.empty());
  EXPECT_EQ(choose({0}), 1);
  EXPECT_EQ(sounds.calls,
            (Calls{"Muz 27,2,1", "Muz 28,2,1", "Muz 27,1,1", "Muz 28,1,1", "Muz 27,1,1",
                   "Muz 28,1,1", "Muz 27,1,1", "Muz 28,1,1", "Muz 27,0,1", "Muz 28,0,1",
                   "Muz 27,0,1", "Muz 28,0,1", "Muz 27,2,0"}));
}

TEST_F(NextShapeTest, ShortGameOneBendsShapeEightAndSpeedsUp) {
  atLevel(1001);
  EXPECT_EQ(choose({7, 0}), -15);
  EXPECT_EQ(choose({7, 1}), -16);
  s.weloop = 24;
  choose({0});
  EXPECT_EQ(sounds.calls, (Calls{"EDC", "EDC", "Laser 7,3000,4000"}));
  EXPECT_EQ(s.GlbDelay, 3);
  EXPECT_EQ(s.ZGame.BSpeed, 5);
}

TEST_F(NextShapeTest, LevelTwoScript) {
  atLevel(2);
  EXPECT_EQ(s.weloop, 3);
  EXPECT_EQ(choose({7}), 28);
  EXPECT_EQ(choose({20, 4}), 5);
  EXPECT_EQ(ranges, (Ranges{22, 15}));
  s.weloop = 5;
  EXPECT_EQ(choose({7}), 18);  // the sixth piece overwrites the 28
  s.weloop = 27;
  EXPECT_EQ(choose({17}), 28);
  EXPECT_EQ(choose({16, 1}), 23);
  EXPECT_EQ(choose({16, 0}), 24);
  s.weloop = 38;
  EXPECT_EQ(choose({0}), 40);
  EXPECT_TRUE(sounds.calls.empty());
  atLevel(1002);
  s.weloop = 26;
  choose({0});
  EXPECT_EQ(sounds.calls, (Calls{"EDC", "EDC", "Laser 7,3000,4000"}));
  EXPECT_EQ(s.GlbDelay, 3);
}

TEST_F(NextShapeTest, LevelThreeReplacesAwkwardShapes) {
  atLevel(3);
  s.weloop2 = 100;                             // clear of the shapes dealt by this counter
  EXPECT_EQ(choose({0, 16}), 28);              // 17
  EXPECT_EQ(choose({0, 9, 5, 17, 21, 0}), 0);  // 10, redrawn until acceptable
  EXPECT_EQ(ranges, (Ranges{41, 25, 19, 27, 27, 27}));
  EXPECT_EQ(choose({0, 9, 1}), 10);
  EXPECT_EQ(choose({0, 20}), 2);
  EXPECT_EQ(choose({0, 21}), 25);
}

TEST_F(NextShapeTest, LevelThreeDealsFixedShapesByItsSecondCounter) {
  const struct {
    int16_t weloop2;
    int16_t shape;
  } script[] = {{5, 2}, {17, 25}, {33, 37}, {51, 33}, {6, 1}};
  atLevel(3);
  for (const auto& step : script) {
    s.weloop2 = static_cast<int16_t>(step.weloop2 - 1);
    EXPECT_EQ(choose({0, 0}), step.shape) << step.weloop2;
    EXPECT_EQ(s.weloop2, step.weloop2);
  }
}

TEST_F(NextShapeTest, ShortGameThreeSpeedsUp) {
  atLevel(1003);
  s.weloop = 26;
  choose({0, 0});
  EXPECT_EQ(ranges, (Ranges{38, 25}));
  EXPECT_EQ(sounds.calls, (Calls{"EDC", "EDC", "Laser 7,3000,4000"}));
  EXPECT_EQ(s.GlbDelay, 3);
}

TEST_F(NextShapeTest, LevelsLeavingOneByThreeMirrorTheBentShapes) {
  atLevel(7);
  EXPECT_EQ(choose({14}), -15);
  EXPECT_EQ(choose({15}), -16);
  atLevel(8);
  EXPECT_EQ(choose({14}), 15);
  atLevel(4);
  s.rbuf = 16;
  EXPECT_EQ(choose({14}), 15);
}

}  // namespace
}  // namespace game
