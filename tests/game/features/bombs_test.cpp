#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/features/bombs.h"
#include "game/sound/muzix.h"
#include "game/well/well.h"
#include "tests/game/features/features_rig.h"
#include "tests/support/pc_keys.h"
#include "tests/support/test_directory.h"

namespace game::test {
namespace {

constexpr platform::PcKey kEnter = testsupport::keys::Enter;
constexpr platform::PcKey kSpace{0x39, false};
constexpr platform::PcKey kEscape{0x01, false};
constexpr platform::PcKey kUp{0x48, true};
constexpr uint64_t kSecond = 1'000'000;
constexpr uint64_t kAimingTone = 7'400'000;  // the aiming sweep: 7400 steps of a millisecond

// A vertical bar of four cells in its first phase: column ZX + 1, rows ZY..ZY + 3.
constexpr int16_t kBar = 1;

struct BombsTest : FeaturesTest {
  void SetUp() override {
    FeaturesTest::SetUp();
    s.ZGame.GLevel = 3;
    s.ZGame.TLine = 10;
  }
  // The screen of play for a well of gameIconX + 1 columns.
  void start(uint8_t gameIconX = 15) {
    s.GameIconX = gameIconX;
    rig.setUpPlay();
  }
  void plot(int16_t x, int16_t y, BlkNumType n) { PlotBlock(s, rig.well, x, y, n); }
  void fillRow(int16_t y, BlkNumType n) {
    for (int16_t x = 0; x <= s.GameIconX; ++x) plot(x, y, n);
  }
  // The falling piece, drawn, its cells numbered `colours` in cell order.
  void placePiece(int16_t x, int16_t y, std::initializer_list<int8_t> colours) {
    s.ZShape = kBar;
    s.Phase = 1;
    s.ZX = x;
    s.ZY = y;
    std::copy(colours.begin(), colours.end(), s.CurrBlkData.begin());
    ZorvantShape(s, rig.well, x, y, kBar, 1, s.CurrBlkData);
  }
  std::vector<uint32_t> tonesSince(size_t mark) {
    std::vector<uint32_t> hertz;
    const auto& log = rig.base.machine.toneLog();
    for (size_t i = mark; i < log.size(); ++i) hertz.push_back(log[i].hertz);
    return hertz;
  }
  // How often tone `a` was followed at once by tone `b`.
  long pairsSince(size_t mark, uint32_t a, uint32_t b) {
    const std::vector<uint32_t> tones = tonesSince(mark);
    long count = 0;
    for (size_t i = 0; i + 1 < tones.size(); ++i) count += tones[i] == a && tones[i + 1] == b;
    return count;
  }
  void fire(BombKind kind) {
    switch (kind) {
      case BombKind::Regular:
        rig.bombs.FireWipeBomb();
        break;
      case BombKind::Match:
        rig.bombs.MatchBomb();
        break;
      case BombKind::Super:
        rig.bombs.FireSuperBomb();
        break;
    }
  }
  int16_t& stockOf(BombKind kind) {
    switch (kind) {
      case BombKind::Regular:
        return s.ZGame.RBomb;
      case BombKind::Match:
        return s.ZGame.MBomb;
      case BombKind::Super:
        break;
    }
    return s.ZGame.SBomb;
  }
};

// --- Refusal and costs

struct RefusalTest : BombsTest, ::testing::WithParamInterface<BombKind> {};

TEST_P(RefusalTest, AnEmptyStockOnlyPlaysTheRefusal) {
  start();
  fillRow(23, 4);
  placePiece(4, 2, {3, 3, 3, 3});
  rig.base.muzix.SoundToggle = SOn;
  rig.base.machine.typeWhenWaiting(kEnter);  // would fire the regular bomb
  const SaveGameRec game = s.ZGame;
  const BoardType board = s.Board;
  const std::vector<uint8_t> screen = rig.base.screen();
  const size_t mark = rig.base.machine.toneLog().size();

  fire(GetParam());

  EXPECT_EQ(s.ZGame, game);
  EXPECT_EQ(s.Board, board);
  EXPECT_EQ(rig.base.screen(), screen);
  EXPECT_FALSE(s.NewBlock);
  EXPECT_FALSE(s.BombUsed);
  EXPECT_TRUE(rig.rows.calls.empty());
  const std::vector<uint32_t> refusal{NoteTable[Muzix::C3], NoteTable[Muzix::C5], 0};
  EXPECT_EQ(tonesSince(mark), refusal);
}

INSTANTIATE_TEST_SUITE_P(EachBomb, RefusalTest,
                         ::testing::Values(BombKind::Regular, BombKind::Match, BombKind::Super));

struct ScoreCase {
  BombKind kind;
  int32_t score;
  uint8_t gameIconX;
  int32_t after;
};

struct BombScoreTest : BombsTest, ::testing::WithParamInterface<ScoreCase> {};

TEST_P(BombScoreTest, DirectCostsThenThePenaltyNeverBelowZero) {
  const ScoreCase& c = GetParam();
  s.ZGame.TScore = c.score;
  stockOf(c.kind) = 2;
  start(c.gameIconX);
  fillRow(23, 4);
  placePiece(4, 2, {3, 3, 3, 3});
  rig.base.machine.typeWhenWaiting(kEnter);
  fire(c.kind);
  EXPECT_EQ(s.ZGame.TScore, c.after);
  EXPECT_EQ(stockOf(c.kind), 1);
  EXPECT_TRUE(rig.showsText(rig.panel.SCOREP.x, rig.panel.SCOREP.y, std::to_string(c.after), 14,
                            ScoreBkColor, 2));
}

INSTANTIATE_TEST_SUITE_P(
    EachBomb, BombScoreTest,
    ::testing::Values(ScoreCase{BombKind::Regular, 1000, 15, 940},  // 5, then 55
                      ScoreCase{BombKind::Regular, 60, 15, 0},
                      ScoreCase{BombKind::Regular, 58, 15, 0},    // the penalty comes last
                      ScoreCase{BombKind::Regular, 3, 15, 0},     // below the cost
                      ScoreCase{BombKind::Match, 1000, 15, 808},  // 16 columns: 15, then 177
                      ScoreCase{BombKind::Match, 1000, 16, 798},  // 17 columns: 15 + 10
                      ScoreCase{BombKind::Match, 12, 16, 0},      // below the cost
                      ScoreCase{BombKind::Match, 180, 15, 0},
                      ScoreCase{BombKind::Super, 1000, 15, 781},  // 20, then 199
                      ScoreCase{BombKind::Super, 19, 15, 0},      // below the cost
                      ScoreCase{BombKind::Super, 210, 15, 0}));

// --- The regular bomb

TEST_F(BombsTest, RegularBombOnAnEmptyRowDropsEveryRowAboveAndThePieceFallsOn) {
  s.ZGame.RBomb = 2;
  start();
  fillRow(23, 4);
  fillRow(22, 6);
  plot(3, 20, 7);
  plot(9, 19, 8);
  const BoardType before = s.Board;
  placePiece(4, 2, {2, 3, 4, 5});
  for (platform::PcKey key : {kUp, kUp, kEnter}) rig.base.machine.typeWhenWaiting(key);

  rig.bombs.FireWipeBomb();

  EXPECT_EQ(rig.rows.calls,
            (std::vector<std::string>{"DestroyY 21", "WipeY 21 BOOM!", "DeleteY 21"}));
  for (int16_t x = 0; x <= s.GameIconX; ++x) {
    for (int16_t y = 0; y <= 23; ++y) {
      const bool pieceCell = x == 5 && y >= 2 && y <= 5;
      const BlkNumType expected = pieceCell ? s.CurrBlkData[static_cast<size_t>(y - 2)]
                                  : y >= 22 ? before(x, y)
                                            : before(x, y - 1);
      ASSERT_EQ(s.Board(x, y), expected) << x << "," << y;
    }
  }
  EXPECT_EQ(s.Board(3, 21), 7);
  EXPECT_EQ(s.Board(9, 20), 8);
  EXPECT_TRUE(rig.screenShowsBoard());
  EXPECT_EQ(s.ZGame.TLine, 10) << "the row counts for nothing";
  EXPECT_EQ(rig.panel.LineStat.Curr, 10);
  EXPECT_FALSE(s.NewBlock);

  // The next dialog starts on the row chosen last.
  rig.rows.calls.clear();
  rig.base.machine.typeWhenWaiting(kEnter);
  rig.bombs.FireWipeBomb();
  EXPECT_EQ(rig.rows.calls.front(), "DestroyY 21");
  EXPECT_EQ(s.ZGame.RBomb, 0);
}

TEST_F(BombsTest, RegularBombOnRowZeroTakesNothingFromTheHiddenRows) {
  s.ZGame.RBomb = 1;
  start();
  fillRow(0, 4);
  plot(2, 1, 6);
  plot(2, -1, 7);
  plot(8, -7, 8);
  placePiece(10, 5, {2, 3, 4, 5});
  for (int i = 0; i < 30; ++i) rig.base.machine.typeWhenWaiting(kUp);
  rig.base.machine.typeWhenWaiting(kSpace);

  rig.bombs.FireWipeBomb();

  EXPECT_EQ(rig.bombs.AimRow, 0) << "the bar stops at the top row";
  EXPECT_EQ(rig.rows.calls.front(), "DestroyY 0");
  for (int16_t x = 0; x <= s.GameIconX; ++x) EXPECT_EQ(s.Board(x, 0), Empty) << x;
  EXPECT_EQ(s.Board(2, 1), 6);
  EXPECT_EQ(s.Board(2, -1), 7);
  EXPECT_EQ(s.Board(8, -7), 8);
  EXPECT_TRUE(rig.screenShowsBoard());
}

TEST_F(BombsTest, AimingDialogShowsItsLegendAndBarAndLeavesTheScreenAsItWas) {
  s.ZGame.RBomb = 1;
  start();
  placePiece(4, 2, {2, 3, 4, 5});
  const std::vector<uint8_t> before = rig.base.screen();
  const int x = rig.robot.RX - 145, y = rig.robot.RY - 20;  // the dialog's corner
  bool looked = false;
  rig.base.machine.whenWaiting([&] {
    looked = true;
    EXPECT_EQ(rig.pixel(x + 4, y + 4), 14) << "the outer raised frame";
    EXPECT_EQ(rig.pixel(x + 4 + 40, y + 4 + 2), 8) << "the inner sunken frame's dark top";
    EXPECT_TRUE(rig.showsText(x + 4 + 28, y + 4 + 22, "Move", 15, 0));
    EXPECT_TRUE(rig.showsText(x + 4 + 28, y + 4 + 32, "Bomb", 15, 0));
    EXPECT_EQ(rig.cellPixel(0, 23), 7) << "the bar over the floor row";
    EXPECT_EQ(rig.cellPixel(0, 22), 0);
  });
  rig.base.machine.typeWhenWaiting(kEnter);
  rig.bombs.FireWipeBomb();
  ASSERT_TRUE(looked);
  for (int py = y; py <= y + 70; ++py) {
    for (int px = x; px <= x + 90; ++px) {
      ASSERT_EQ(rig.pixel(px, py), before[static_cast<size_t>(py * 640 + px)]) << px << "," << py;
    }
  }
}

TEST_F(BombsTest, WithSoundTheAimingToneFiresTheBombAndEscapeDoesNotCancel) {
  s.ZGame.RBomb = 1;
  start();
  rig.base.muzix.SoundToggle = SOn;
  const uint64_t begin = rig.now();
  rig.base.machine.pressKey(begin + 3 * kSecond, kEscape);
  rig.bombs.FireWipeBomb();
  ASSERT_FALSE(rig.rows.calls.empty());
  EXPECT_EQ(rig.rows.calls.front(), "DestroyY 23");
  EXPECT_TRUE(rig.panel.ShootBomb);
  EXPECT_EQ(s.ZGame.RBomb, 0);
  // The sweep began again after Escape and ran its whole length.
  EXPECT_GT(rig.now() - begin, 3 * kSecond + kAimingTone);
}

TEST_F(BombsTest, WithoutSoundTheDialogWaitsForEnterOrSpace) {
  s.ZGame.RBomb = 1;
  start();
  const uint64_t begin = rig.now();
  rig.base.machine.pressKey(begin + 100 * kSecond, kEscape);
  rig.base.machine.pressKey(begin + 200 * kSecond, kSpace);
  rig.bombs.FireWipeBomb();
  EXPECT_GT(rig.now() - begin, 200 * kSecond);
  EXPECT_FALSE(rig.panel.ShootBomb);
  EXPECT_EQ(rig.rows.calls.front(), "DestroyY 23");
}

// --- The match bomb

struct MatchBombTest : BombsTest, ::testing::WithParamInterface<uint8_t> {};

TEST_P(MatchBombTest, RemovesEveryMatchingBlockAndCollapsesTheColumns) {
  s.ZGame.MBomb = 1;
  start(GetParam());
  const int16_t last = s.GameIconX;
  // Rubble: 9s with the piece's numbers among them; column 2's 5 holds up a 9
  // whose fall completes the floor row.
  fillRow(23, 9);
  plot(2, 23, 5);
  plot(2, 22, 9);
  plot(0, 22, 3);
  plot(0, 21, 9);
  plot(0, 20, 7);
  plot(0, 19, 11);
  plot(last, 21, 5);
  plot(last, 15, 10);
  plot(1, -2, 9);             // hidden: neither removed nor moved
  plot(3, -4, 5);             // hidden: removed
  s.Board(last + 1, 23) = 3;  // beyond the live well
  placePiece(4, 2, {3, 3, 5, 7});
  const size_t mark = rig.base.machine.toneLog().size();

  rig.bombs.MatchBomb();

  for (int16_t x = 0; x <= last; ++x) {
    for (int16_t y = BStart; y <= MaxIconY; ++y) {
      const BlkNumType cell = s.Board(x, y);
      ASSERT_TRUE(cell != 3 && cell != 5 && cell != 7) << x << "," << y;
    }
  }
  EXPECT_EQ(s.Board(last + 1, 23), 3);
  EXPECT_EQ(s.Board(1, -2), 9);
  for (int16_t x = 0; x <= last; ++x) EXPECT_EQ(s.Board(x, 23), 9) << "the floor row is full";
  EXPECT_EQ(s.Board(0, 22), 9);
  EXPECT_EQ(s.Board(0, 21), 11);
  EXPECT_EQ(s.Board(0, 20), Empty);
  EXPECT_EQ(s.Board(last, 22), 10) << "the 10 fell onto the floor row";
  EXPECT_EQ(s.Board(last, 15), Empty);
  for (int16_t y = 0; y <= 21; ++y) EXPECT_EQ(s.Board(5, y), Empty) << "the piece is gone";
  // The piece's second cell, emptied with the first, was not blinked: no
  // picture is left where no block is.
  EXPECT_TRUE(rig.screenShowsBoard());
  EXPECT_TRUE(s.NewBlock);
  EXPECT_TRUE(s.BombUsed);
  EXPECT_EQ(s.ZGame.MBomb, 0);
  EXPECT_EQ(s.ZGame.TLine, 10) << "the row check raises it";
  const std::vector<uint32_t> tones = tonesSince(mark);
  EXPECT_TRUE(std::ranges::all_of(tones, [](uint32_t hertz) { return hertz == 0; })) << "sound off";
}

INSTANTIATE_TEST_SUITE_P(SixteenAndSeventeenColumns, MatchBombTest, ::testing::Values(15, 16));

TEST_F(BombsTest, MatchBombLandingsClickAndTheChargeGoesAgain) {
  s.ZGame.MBomb = 1;
  start();
  plot(6, 23, 4);
  plot(6, 22, 9);
  plot(7, 10, 2);
  placePiece(0, 2, {4, 4, 4, 4});
  const int16_t rx = rig.robot.RX, ry = rig.robot.RY;
  const uint8_t frameBefore = rig.pixel(rx - 5, ry + 20);
  rig.base.muzix.SoundToggle = SOn;
  const size_t mark = rig.base.machine.toneLog().size();
  rig.bombs.MatchBomb();
  EXPECT_EQ(pairsSince(mark, 4000, 0), 2) << "two blocks fell, each with a click";
  EXPECT_EQ(pairsSince(mark, 6000 + 3500, 0), 1) << "the charge tone, up to 6000 Hz";
  EXPECT_EQ(pairsSince(mark, 2069, 2070), 1) << "one chirp: one number matched";
  EXPECT_EQ(pairsSince(mark, 5000, 2500), 5) << "the piece's four cells and one more marked";
  EXPECT_EQ(s.Board(6, 23), 9);
  EXPECT_EQ(s.Board(7, 23), 2);
  EXPECT_EQ(rig.pixel(rx - 5, ry + 20), frameBefore) << "the charge frames are gone";
  EXPECT_TRUE(rig.screenShowsBoard());
}

// --- The super bomb and ZapScr

struct SuperRowsCase {
  int16_t tline;
  int16_t after;
};

struct SuperBombTest : BombsTest, ::testing::WithParamInterface<SuperRowsCase> {};

TEST_P(SuperBombTest, ClearsTheWellAddsTwoRowsWithinTheBarAndThePieceFallsOn) {
  s.ZGame.SBomb = 1;
  s.ZGame.TLine = GetParam().tline;
  start();
  for (int16_t y = 12; y <= 23; ++y) fillRow(y, static_cast<BlkNumType>(1 + y % 12));
  plot(3, -1, 6);
  s.Board(s.GameIconX + 1, 20) = 2;
  placePiece(4, 2, {2, 3, 4, 5});
  const int16_t rx = rig.robot.RX, ry = rig.robot.RY;
  const uint8_t frameBefore = rig.pixel(rx - 5, ry + 20);

  rig.bombs.FireSuperBomb();

  for (int16_t x = 0; x <= s.GameIconX; ++x) {
    for (int16_t y = 0; y <= 23; ++y) {
      const bool pieceCell = x == 5 && y >= 2 && y <= 5;
      ASSERT_EQ(s.Board(x, y), pieceCell ? s.CurrBlkData[static_cast<size_t>(y - 2)] : Empty)
          << x << "," << y;
    }
  }
  EXPECT_EQ(s.Board(3, -1), 6);
  EXPECT_EQ(s.Board(s.GameIconX + 1, 20), 2);
  EXPECT_TRUE(rig.screenShowsBoard());
  EXPECT_EQ(s.ZGame.TLine, GetParam().after);
  EXPECT_EQ(rig.panel.LineStat.Curr, GetParam().after);
  EXPECT_TRUE(rig.showsText(rig.panel.LineStat.Pos.x, rig.panel.LineStat.Pos.y,
                            std::to_string(GetParam().after), 14, ScoreBkColor, 1));
  EXPECT_EQ(s.ZGame.SBomb, 0);
  EXPECT_FALSE(s.NewBlock);
  EXPECT_EQ(rig.pixel(rx - 5, ry + 20), frameBefore) << "the charge frames are gone";
}

INSTANTIATE_TEST_SUITE_P(RowTargets, SuperBombTest,
                         ::testing::Values(SuperRowsCase{10, 12}, SuperRowsCase{29, 30},
                                           SuperRowsCase{35, 30}));  // TLine follows the bar

TEST_F(BombsTest, ZapScrEmptiesTheVisibleLiveWellOnly) {
  start(10);
  fillRow(23, 3);
  plot(4, 7, 8);
  plot(10, 0, 2);
  plot(5, -3, 6);
  s.Board(11, 23) = 4;
  rig.bombs.ZapScr();
  for (int16_t x = 0; x <= 10; ++x) {
    for (int16_t y = 0; y <= 23; ++y) ASSERT_EQ(s.Board(x, y), Empty) << x << "," << y;
  }
  EXPECT_EQ(s.Board(5, -3), 6);
  EXPECT_EQ(s.Board(11, 23), 4);
  EXPECT_TRUE(rig.screenShowsBoard());
}

}  // namespace
}  // namespace game::test
