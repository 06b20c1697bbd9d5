/*
 * Checks when clearing rows earns the player an offer to skip levels, and what accepting or
 * declining it does to score, level and counter. The table lookup and the level rule are tested on
 * their own. The other tests go through a whole clear, which first raises the counter and then
 * checks it for an offer. Menu answers have to be queued beforehand, and a key left in the queue
 * afterwards is the sign that no menu opened.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/features/warp.h"
#include "game/sound/muzix.h"
#include "tests/game/features/features_rig.h"
#include "tests/support/pc_keys.h"
#include "tests/support/test_directory.h"

namespace game::test {
namespace {

constexpr platform::PcKey kEnter = testsupport::keys::Enter;
constexpr platform::PcKey kDown = testsupport::keys::Down;

struct OfferCase {
  int32_t level;
  int16_t warp;
  // The level stored on acceptance is one below the level the player reaches, because the level
  // transition adds one: 11 leads to level 12 and 17 to level 18.
  int32_t acceptedLevel;  // 0: no offer
};

class WarpOfferTest : public ::testing::TestWithParam<OfferCase> {};

TEST_P(WarpOfferTest, MadeInLevelsOneAndFourAtTheirTriggers) {
  const OfferCase& c = GetParam();
  const WarpOffer* offer = WarpOfferFor(c.level, c.warp);
  if (c.acceptedLevel == 0) {
    EXPECT_EQ(offer, nullptr);
  } else {
    // Stops here on null, since the next line reads through the pointer.
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->acceptedLevel, c.acceptedLevel);
  }
}

// The counter has to match a trigger exactly. Level 1 offers at 1 but not at 0 or beyond
// WarpSpent, and level 4 offers at 2 and at WarpWorld2 but not at WarpOffered, where it rests
// between clears.
INSTANTIATE_TEST_SUITE_P(Counters, WarpOfferTest,
                         ::testing::Values(OfferCase{1, 1, 1}, OfferCase{1, 0, 0},
                                           OfferCase{1, WarpSpent + 1, 0}, OfferCase{4, 1, 0},
                                           OfferCase{4, 2, 11}, OfferCase{4, WarpWorld2, 17},
                                           OfferCase{4, WarpOffered, 0}, OfferCase{2, 1, 0},
                                           OfferCase{1001, 1, 0}));

TEST(WarpRulesTest, OnlyLevelsOneAndFourCount) {
  EXPECT_TRUE(CountsForWarp(1));
  EXPECT_TRUE(CountsForWarp(4));
  EXPECT_FALSE(CountsForWarp(2));
  EXPECT_FALSE(CountsForWarp(1001));
  // Levels above 1000 are compared as they are, so 1004 does not count as level 4.
  EXPECT_FALSE(CountsForWarp(1004));
}

struct WarpTest : FeaturesTest {
  void SetUp() override {
    FeaturesTest::SetUp();
    rig.setUpPlay();
  }
  // The menu's choice; the message boxes run their time.
  void answer(bool accept) {
    // The menu opens on the declining choice, so Enter alone refuses and Down must come first to
    // accept.
    if (accept) rig.base.machine.typeWhenWaiting(kDown);
    rig.base.machine.typeWhenWaiting(kEnter);
  }
  // A three- or four-row clear as the row check sees it.
  void qualifyingClear() {
    // Counting comes before checking: at level 1 the counter goes from 0 to 1, and the check then
    // finds the trigger.
    rig.warps.CountClear();
    rig.warps.CheckWarps();
  }
};

TEST_F(WarpTest, TheCounterWrapsAsA16BitInteger) {
  s.ZGame.GLevel = 4;
  s.Warp = INT16_MAX;
  rig.warps.CountClear();
  // One more than 32767 becomes -32768; the count does not stop at the top of its range.
  EXPECT_EQ(s.Warp, INT16_MIN);
}

TEST_F(WarpTest, LevelOneDeclinedPaysThirtyThreeOnceAndOffersNoMore) {
  s.ZGame.GLevel = 1;
  answer(false);
  qualifyingClear();
  EXPECT_FALSE(rig.base.machine.typedKeysPending()) << "the menu took the key";
  // The score starts at 1000, so declining pays 33.
  EXPECT_EQ(s.ZGame.TScore, 1033);
  EXPECT_EQ(s.Warp, WarpSpent);
  EXPECT_FALSE(s.NextLevel);

  // This Enter is a probe: a menu opened by either of the next two clears would take it.
  rig.base.machine.typeWhenWaiting(kEnter);
  qualifyingClear();
  qualifyingClear();
  EXPECT_TRUE(rig.base.machine.typedKeysPending()) << "no menu took the key";
  EXPECT_EQ(s.ZGame.TScore, 1033);
  EXPECT_FALSE(s.NextLevel);
}

TEST_F(WarpTest, LevelOneAcceptedEntersLevelTwoWithoutPoints) {
  s.ZGame.GLevel = 1;
  rig.base.muzix.SoundToggle = SOn;
  // Notes logged before the warp are skipped by starting from here.
  const size_t mark = rig.base.machine.toneLog().size();
  answer(true);
  qualifyingClear();
  EXPECT_FALSE(rig.base.machine.typedKeysPending());
  EXPECT_EQ(s.ZGame.GLevel, 1) << "the transition enters level 2";
  EXPECT_TRUE(s.NextLevel);
  EXPECT_EQ(s.ZGame.TScore, 1000);
  EXPECT_EQ(s.Warp, WarpSpent);
  // Three rising phrases first.
  const auto& log = rig.base.machine.toneLog();
  std::vector<uint32_t> opening;
  // Twelve entries are three phrases of three notes and a silence each. The size check ends the
  // loop on a shorter log, and the comparison then fails instead of reading past its end.
  for (size_t i = mark; i < log.size() && opening.size() < 12; ++i) opening.push_back(log[i].hertz);
  const uint32_t c5 = NoteTable[Muzix::C5], e5 = NoteTable[Muzix::E5], g5 = NoteTable[Muzix::G5];
  EXPECT_EQ(opening, (std::vector<uint32_t>{c5, e5, g5, 0, c5, e5, g5, 0, c5, e5, g5, 0}));
}

TEST_F(WarpTest, LevelFourOffersLevelTwelveThenWorldTwoOnEveryFurtherClear) {
  s.ZGame.GLevel = 4;
  qualifyingClear();
  EXPECT_EQ(s.Warp, 1) << "the first clear only counts";
  EXPECT_EQ(s.ZGame.TScore, 1000);

  answer(false);
  qualifyingClear();
  EXPECT_FALSE(rig.base.machine.typedKeysPending());
  // Declining level 12 pays 333 and declining the second world 555, so the score goes 1000, 1333,
  // 1888.
  EXPECT_EQ(s.ZGame.TScore, 1333);
  EXPECT_EQ(s.Warp, WarpOffered);

  answer(false);
  qualifyingClear();
  EXPECT_FALSE(rig.base.machine.typedKeysPending());
  EXPECT_EQ(s.ZGame.TScore, 1888);
  // Declining puts the counter back to WarpOffered, so the next clear reaches the trigger for the
  // second world again.
  EXPECT_EQ(s.Warp, WarpOffered);

  // A row check without a qualifying clear makes no offer.
  rig.warps.CheckWarps();
  EXPECT_EQ(s.ZGame.TScore, 1888);

  answer(true);
  qualifyingClear();
  EXPECT_FALSE(rig.base.machine.typedKeysPending());
  EXPECT_EQ(s.ZGame.TScore, 1888 + 5555);
  EXPECT_EQ(s.ZGame.GLevel, 17) << "the transition enters level 18";
  EXPECT_TRUE(s.NextLevel);
}

TEST_F(WarpTest, AcceptingLevelTwelvePaysAndSetsTheLevelBeforeIt) {
  s.ZGame.GLevel = 4;
  s.Warp = 1;
  answer(true);
  qualifyingClear();
  // Accepting pays 3333 on top of the starting 1000.
  EXPECT_EQ(s.ZGame.TScore, 4333);
  EXPECT_EQ(s.ZGame.GLevel, 11);
  EXPECT_TRUE(s.NextLevel);
  // Accepting level 12 leaves the counter at WarpOffered, whereas the second world's warp sets it
  // to WarpSpent.
  EXPECT_EQ(s.Warp, WarpOffered);
}

TEST_F(WarpTest, AnAcceptedWorldTwoWarpSpendsTheCounter) {
  s.ZGame.GLevel = 4;
  s.Warp = WarpWorld2;
  answer(true);
  // Called directly with the counter already at its trigger, since CountClear would move it on by
  // one.
  rig.warps.GoWarp();
  EXPECT_EQ(s.Warp, WarpSpent);
  EXPECT_EQ(s.ZGame.GLevel, 17);
}

TEST_F(WarpTest, ShortGamesNeverWarp) {
  s.ZGame.GLevel = 1001;
  rig.base.machine.typeWhenWaiting(kEnter);
  for (int i = 0; i < 3; ++i) qualifyingClear();
  // The clears are not even counted at this level, so the counter can never reach a trigger.
  EXPECT_EQ(s.Warp, 0);
  EXPECT_TRUE(rig.base.machine.typedKeysPending());
  EXPECT_EQ(s.ZGame.TScore, 1000);
}

}  // namespace
}  // namespace game::test
