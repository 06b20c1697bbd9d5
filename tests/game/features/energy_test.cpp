/*
 * Tests the exchange of energy for weapons or points and the payout at the end of a level. The
 * first tests call the rules directly for the offer, its cost and the 16-bit sums. The later ones
 * run Ener2Weap and Energy2Score on a rig and compare the saved game's fields before and after.
 * Menu keys are queued before the call, because the menu takes them while it waits inside it.
 */
#include <gtest/gtest.h>

#include "game/features/energy.h"
#include "tests/game/features/features_rig.h"
#include "tests/support/pc_keys.h"
#include "tests/support/test_directory.h"

namespace game::test {
namespace {

constexpr platform::PcKey kEnter = testsupport::keys::Enter;
constexpr platform::PcKey kDown = testsupport::keys::Down;

struct OfferCase {
  int32_t level;
  int16_t energy;
  int16_t cost;  // 0: no offer
};

class EnergyOfferTest : public ::testing::TestWithParam<OfferCase> {};

TEST_P(EnergyOfferTest, MadeAboveTheCostOfTheLevel) {
  const OfferCase& c = GetParam();
  const EnergyOffer* offer = EnergyOfferFor(c.level, c.energy);
  if (c.cost == 0) {
    EXPECT_EQ(offer, nullptr);
  } else {
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->cost, c.cost);
  }
}

// The cost is 33 up to level 7 and 39 from level 8, and the energy must exceed it: 33 at level 7
// brings no offer, 34 does.
INSTANTIATE_TEST_SUITE_P(Levels, EnergyOfferTest,
                         ::testing::Values(OfferCase{7, 33, 0}, OfferCase{7, 34, 33},
                                           OfferCase{1, 100, 33}, OfferCase{8, 39, 0},
                                           OfferCase{8, 40, 39}, OfferCase{23, 34, 0},
                                           OfferCase{1001, 39, 0}, OfferCase{1001, 40, 39},
                                           OfferCase{3, -50, 0}));

TEST(EnergyRulesTest, PointsChoiceAndLevelEndPayoutIn16Bits) {
  // The second argument is the energy left after the cost: 60 - 33 = 27 and 27 + 50 = 77. At level
  // 8 it is 60 - 39 = 21 and 21 + 90 = 111.
  EXPECT_EQ(PointsOffered(*EnergyOfferFor(3, 60), 27), 77);
  EXPECT_EQ(PointsOffered(*EnergyOfferFor(8, 60), 21), 111);
  EXPECT_EQ(EnergyPayout(0), 100);
  EXPECT_EQ(EnergyPayout(27), 154);
  EXPECT_EQ(EnergyPayout(-60), -20);
  // 32900 does not fit in 16 bits, and 32900 - 65536 = -32636.
  EXPECT_EQ(EnergyPayout(16400), -32636) << "2 * 16400 + 100 wraps";
}

struct EnergyTest : FeaturesTest {
  void SetUp() override {
    FeaturesTest::SetUp();
    rig.setUpPlay();
  }
  // Moves the highlight down to the menu's `choice` and confirms it.
  void choose(int choice) {
    // The highlight starts on the first choice, so choice 1 needs no Down and choice 4 needs
    // three.
    for (int i = 1; i < choice; ++i) rig.base.machine.typeWhenWaiting(kDown);
    rig.base.machine.typeWhenWaiting(kEnter);
  }
};

struct ConversionCase {
  int32_t level;
  int16_t energy;
  int choice;
  int16_t bank, booster;  // before
  int16_t bankAfter, boosterAfter, rbombAfter, mbombAfter;
  int32_t scoreAfter;
  int16_t energyAfter;
};

struct ConversionTest : EnergyTest, ::testing::WithParamInterface<ConversionCase> {};

TEST_P(ConversionTest, TheCostFirstThenTheChoiceWithinEachCap) {
  const ConversionCase& c = GetParam();
  s.ZGame.GLevel = c.level;
  s.ZGame.TEnergy = c.energy;
  s.ZGame.Bank = c.bank;
  s.ZGame.Booster = c.booster;
  choose(c.choice);
  rig.energy.Ener2Weap();
  // A key left over would mean that the menu closed early or never opened, and the numbers below
  // would then prove nothing about the choice.
  EXPECT_FALSE(rig.base.machine.typedKeysPending());
  EXPECT_EQ(s.ZGame.Bank, c.bankAfter);
  EXPECT_EQ(s.ZGame.Booster, c.boosterAfter);
  EXPECT_EQ(s.ZGame.RBomb, c.rbombAfter);
  EXPECT_EQ(s.ZGame.MBomb, c.mbombAfter);
  EXPECT_EQ(s.ZGame.TScore, c.scoreAfter);
  EXPECT_EQ(s.ZGame.TEnergy, c.energyAfter);
}

// The choices are in order Bank, Booster, a bomb and points. The bomb is RBomb at level 3 and
// MBomb at level 12. The energy after is the energy before less the cost, as in 50 - 33 = 17,
// whether or not a cap let the whole gain through. The rows at Bank 1 and 2 show that a gain
// passing the cap of 3 is dropped whole, not cut down to fit.
INSTANTIATE_TEST_SUITE_P(
    Offers, ConversionTest,
    ::testing::Values(
        ConversionCase{3, 34, 1, 0, 0, 2, 0, 0, 0, 1000, 1},  // 34 before level 8: leaves 1
        ConversionCase{3, 34, 1, 2, 0, 3, 0, 0, 0, 1000, 1},  // 3, then the second is dropped
        ConversionCase{7, 50, 2, 0, 3, 0, 5, 0, 0, 1000, 17},
        ConversionCase{3, 100, 3, 0, 0, 0, 0, 1, 0, 1000, 67},    // one offer per call
        ConversionCase{3, 60, 4, 0, 0, 0, 0, 0, 0, 1077, 27},     // 27 + 50 points, energy kept
        ConversionCase{8, 40, 1, 0, 0, 3, 0, 0, 0, 1000, 1},      // 40 from level 8: 2 then 1
        ConversionCase{8, 40, 1, 1, 0, 3, 0, 0, 0, 1000, 1},      // 3, then the 1 is dropped
        ConversionCase{8, 40, 1, 2, 0, 3, 0, 0, 0, 1000, 1},      // the 2 is dropped, then 3
        ConversionCase{1001, 45, 2, 0, 9, 0, 11, 0, 0, 1005, 6},  // 11, then 5 points at the cap
        ConversionCase{12, 41, 3, 0, 0, 0, 0, 0, 1, 1000, 2},
        ConversionCase{9, 60, 4, 0, 0, 0, 0, 0, 0, 1111, 21}));  // 21 + 90 points

TEST_F(EnergyTest, NoOfferAtOrBelowTheCost) {
  for (const auto& [level, energy] : {std::pair{3, 33}, std::pair{8, 39}}) {
    s.ZGame.GLevel = level;
    s.ZGame.TEnergy = static_cast<int16_t>(energy);
    // The whole record is compared, so a change to a field that no other test looks at would show
    // too.
    const SaveGameRec before = s.ZGame;
    const uint64_t start = rig.now();
    rig.energy.Ener2Weap();
    EXPECT_EQ(s.ZGame, before) << level;
    EXPECT_EQ(rig.now(), start) << "no menu";
  }
}

TEST_F(EnergyTest, TheLevelEndPaysTwiceTheEnergyAndAHundredAndKeepsIt) {
  s.ZGame.TEnergy = -60;
  rig.energy.Energy2Score();
  // From 1000 points, 2 * -60 + 100 = -20 gives 980: low energy costs points. The second call adds
  // 2 * 30 + 100 = 160 to that.
  EXPECT_EQ(s.ZGame.TScore, 980);
  EXPECT_EQ(s.ZGame.TEnergy, -60);
  s.ZGame.TEnergy = 30;
  rig.energy.Energy2Score();
  EXPECT_EQ(s.ZGame.TScore, 1140);
  EXPECT_EQ(s.ZGame.TEnergy, 30);
}

TEST_F(EnergyTest, ThePayoutAtTheTopOfTheScoresRangeWrapsAsA32BitSum) {
  s.ZGame.TScore = INT32_MAX - 99;
  s.ZGame.TEnergy = 1;
  rig.energy.Energy2Score();
  // The payout is 102, three past INT32_MAX, and the sum goes on from INT32_MIN: the first step
  // over lands on it, the third on INT32_MIN + 2.
  EXPECT_EQ(s.ZGame.TScore, INT32_MIN + 2);
}

}  // namespace
}  // namespace game::test
