/*
 * Checks that opening the help pages in the middle of a game empties the well and puts it back
 * unchanged. A game with a grid and one piece is set up, its cells and video page are kept, and
 * ToHelp runs with two Enter keys ready for its waits.
 */
#include "game/screens/help_well_hooks.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/well/well.h"
#include "platform/worx/worx.h"
#include "tests/game/well/well_rig.h"
#include "tests/support/test_directory.h"

namespace game {
namespace {

int occupiedCells(const GameState& s) {
  int n = 0;
  for (int x = 0; x <= s.GameIconX; ++x) {
    for (int y = 0; y <= MaxIconY; ++y) n += s.Board(x, y) != Empty;
  }
  return n;
}

TEST(WellHelpHooks, HelpInAGameTakesThePieceAndGridAwayAndBringsThemBack) {
  testsupport::TestDirectory dir;
  ASSERT_TRUE(test::WriteBlocksFixture(dir.path()));
  test::WellRig rig(dir.path());
  GameState& s = rig.s;
  rig.well.ZShapeImgInit();
  rig.well.InitGameWin();
  s.GridOn = true;
  rig.well.Grid(GridColor);
  s.ZX = 4;
  s.ZY = 6;
  s.ZShape = 1;
  s.Phase = 1;
  s.CurrBlkData.fill(3);
  rig.well.ToGameWin();
  ZorvantShape(s, rig.well, s.ZX, s.ZY, s.ZShape, 1, s.CurrBlkData);
  const BoardType board = s.Board;
  const auto page = rig.base.machine.video().page(0);
  const std::vector<uint8_t> before(page.begin(), page.end());
  // Without an occupied cell here, the zero expected during help would prove nothing.
  ASSERT_GT(occupiedCells(s), 0);

  // Starts at -1, so the later check for 0 also fails if help never waits.
  int occupiedWhileUp = -1;
  rig.base.machine.whenWaiting([&] { occupiedWhileUp = occupiedCells(s); });
  rig.base.machine.typeTextWhenWaiting("\r\r");
  rig.base.game.screens.ToHelp(false);

  EXPECT_EQ(occupiedWhileUp, 0) << "the falling piece leaves the well while the pages are up";
  EXPECT_EQ(s.Board, board);
  EXPECT_EQ(std::vector<uint8_t>(page.begin(), page.end()), before)
      << "piece, grid and well come back exactly";
}

}  // namespace
}  // namespace game
