#include "game/well/well_drawing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/state/random.h"
#include "game/well/hinder.h"
#include "tests/game/well/well_rig.h"
#include "tests/support/test_directory.h"

namespace game {
namespace {

using test::TileEdgeColour;
using test::WellRig;

constexpr int kWellColour = 0;
constexpr int kWallGrey = 7;
constexpr int kLit = 15;
constexpr int kShade = 8;

class WellDrawingTest : public ::testing::Test {
 protected:
  WellDrawingTest() {
    EXPECT_TRUE(test::WriteBlocksFixture(dir));
    rig.s.GameIconX = 9;
  }

  void loadTiles() {
    rig.well.ZShapeImgInit();
    ASSERT_EQ(rig.well.BlockImgRC, 0);
  }
  // The well of the current width on an empty window, its viewport selected.
  void openWell() {
    loadTiles();
    rig.well.InitGameWin();
    rig.well.ToGameWin();
  }
  int wellRight() const { return 13 * rig.s.GameIconX + 23; }

  // Whether every pixel of cell (x, y)'s interior has the colour.
  bool cellIs(int x, int y, int colour) {
    for (int dy = 0; dy < 12; ++dy) {
      for (int dx = 0; dx < 12; ++dx) {
        if (rig.cellPixel(x, y, dx, dy) != colour) return false;
      }
    }
    return true;
  }

  std::vector<uint32_t> tones() {
    std::vector<uint32_t> hertz;
    for (const auto& change : rig.base.machine.toneLog()) hertz.push_back(change.hertz);
    return hertz;
  }

  testsupport::TestDirectory dir;
  WellRig rig{dir};
};

TEST_F(WellDrawingTest, ACellShowsTheTwelveSquarePixelsOfItsTile) {
  openWell();
  const struct {
    int16_t x, y;
    BlkNumType n;
    int tile;
  } cases[] = {
      {0, 0, 1, 1}, {3, 5, 2, 2},  {9, 23, 14, 14}, {4, 11, 7, 7}, {5, 12, 8, 8},
      {1, 1, 0, 1}, {2, 2, 15, 1}, {6, 3, 100, 1},  {7, 4, -5, 1}, {8, 20, 13, 13},
  };
  for (const auto& c : cases) {
    rig.well.DrawZBlock(c.x, c.y, c.n);
    EXPECT_EQ(rig.well.BlockImgRC, 0);
    EXPECT_TRUE(cellIs(c.x, c.y, c.tile)) << "cell " << c.x << "," << c.y << " block " << int{c.n};
    // The tile's frame stays in the picture: the lines around the cell are untouched.
    EXPECT_EQ(rig.cellPixel(c.x, c.y, 12, 5), kWellColour) << c.x << "," << c.y;
    EXPECT_EQ(rig.cellPixel(c.x, c.y, 5, 12), kWellColour) << c.x << "," << c.y;
    EXPECT_EQ(rig.cellPixel(c.x, c.y, -1, -1), kWellColour) << c.x << "," << c.y;
  }
  rig.well.EraseZBlock(3, 5);
  EXPECT_TRUE(cellIs(3, 5, kWellColour));
  EXPECT_TRUE(cellIs(4, 11, 7));
}

TEST_F(WellDrawingTest, HiddenRowsAreNeverDrawn) {
  openWell();
  rig.base.paintPattern();
  const auto before = rig.base.screen();
  rig.well.DrawZBlock(3, -1, 5);
  rig.well.EraseZBlock(3, -1);
  rig.s.Board(2, -1) = 4;
  rig.s.Board(2, -7) = 4;
  rig.well.UpDateScr(rig.s.Board, rig.s.Board);
  EXPECT_EQ(rig.base.screen(), before);
}

TEST_F(WellDrawingTest, RefreshScrDrawsTheLiveWellFromTheBoard) {
  openWell();
  rig.s.Board(0, 23) = 3;
  rig.s.Board(9, 0) = 12;
  rig.s.Board(10, 23) = 5;  // beyond the live width: stays off screen
  rig.gui.ClearIn(13 * 4 + 1, 13 * 6 + 1, 13 * 4 + 12, 13 * 6 + 12, 2);
  rig.well.RedrawWell();
  EXPECT_TRUE(cellIs(0, 23, 3));
  EXPECT_TRUE(cellIs(9, 0, 12));
  EXPECT_TRUE(cellIs(4, 6, kWellColour)) << "an empty cell is erased";
  EXPECT_EQ(rig.cellPixel(10, 23, 3, 3), kWallGrey);
}

TEST_F(WellDrawingTest, UpDateScrDrawsTheNewCellsAndErasesOnlyTheVacatedOnes) {
  openWell();
  BoardType old = rig.s.Board;
  old(1, 10) = 6;  // was occupied, now empty
  rig.s.Board(2, 10) = 9;
  rig.gui.ClearIn(13 * 1 + 1, 13 * 10 + 1, 13 * 1 + 12, 13 * 10 + 12, 4);
  rig.gui.ClearIn(13 * 3 + 1, 13 * 10 + 1, 13 * 3 + 12, 13 * 10 + 12, 4);
  rig.well.UpDateScr(rig.s.Board, rig.s.Board);
  EXPECT_TRUE(cellIs(2, 10, 9));
  EXPECT_TRUE(cellIs(1, 10, 4)) << "empty in both: left alone";
  rig.well.UpDateScr(old, rig.s.Board);
  EXPECT_TRUE(cellIs(1, 10, kWellColour));
  EXPECT_TRUE(cellIs(3, 10, 4));
  EXPECT_TRUE(cellIs(2, 10, 9));
}

TEST_F(WellDrawingTest, TheGridIsDottedBetweenTheCellsAndGoesWithoutTouchingThem) {
  openWell();
  PascalRandom random(7);
  AddHRow(rig.s, random, "@@ @@@@ @@", 0);
  AddHRow(rig.s, random, " @@@@@@@@@", 1);
  rig.well.RedrawWell();
  const auto withoutGrid = rig.base.screen();

  rig.well.Grid(GridColor);
  // Dots two on, two off, counted along each line from its start.
  EXPECT_EQ(rig.pixel(11 + 13, 11), GridColor);
  EXPECT_EQ(rig.pixel(11 + 13, 12), GridColor);
  EXPECT_EQ(rig.pixel(11 + 13, 13), kWellColour);
  EXPECT_EQ(rig.pixel(11 + 13, 15), GridColor);
  EXPECT_EQ(rig.pixel(11, 11 + 13 * 24), GridColor);
  EXPECT_EQ(rig.pixel(13, 11 + 13 * 24), kWellColour);
  EXPECT_EQ(rig.pixel(wellRight(), 11 + 13 * 24), GridColor) << "horizontal lines reach the wall";
  EXPECT_EQ(rig.pixel(wellRight() + 1, 11 + 13 * 24), kWellColour) << "and stop there";
  const auto withGrid = rig.base.screen();
  for (int y = 11; y <= 323; ++y) {
    for (int x = 11; x <= wellRight(); ++x) {
      const size_t i = static_cast<size_t>(y * 640 + x);
      if ((x - 11) % 13 != 0 && (y - 11) % 13 != 0) {
        ASSERT_EQ(withGrid[i], withoutGrid[i]) << "cell pixel " << x << "," << y;
      }
    }
  }

  rig.well.Grid(rig.s.GameBkColor);
  EXPECT_EQ(rig.base.screen(), withoutGrid);
  EXPECT_EQ(rig.base.graph.GetViewSettings().x2, wellRight()) << "left on the well";
}

// The wall of one well width: where it starts, and which panels it carries.
struct WallCase {
  uint8_t gameIconX;
  bool outerPanels;
  bool innerPanel;
};

class WallTest : public WellDrawingTest, public ::testing::WithParamInterface<WallCase> {};

TEST_P(WallTest, TheWallFillsTheWindowRightOfTheWell) {
  const WallCase c = GetParam();
  rig.s.GameIconX = c.gameIconX;
  rig.base.muzix.SoundToggle = SOff;
  rig.well.InitGameWin();
  const int gameX2 = 13 * c.gameIconX + 30;
  EXPECT_EQ(rig.s.GameX2, gameX2);
  EXPECT_EQ(rig.pixel(gameX2 - 7, 200), kWellColour) << "the well's last column";
  EXPECT_EQ(rig.pixel(11, 323), kWellColour) << "the well's bottom left";
  if (c.gameIconX == 25) {
    EXPECT_EQ(rig.pixel(350, 200), kWellColour) << "no wall";
    EXPECT_EQ(rig.pixel(351, 11), kWellColour);
    return;
  }
  const int wall = gameX2 - 5;
  EXPECT_EQ(rig.pixel(gameX2 - 6, 200), kWellColour) << "one free column before the wall";
  EXPECT_EQ(rig.pixel(wall, 200), kLit);
  EXPECT_EQ(rig.pixel(wall + 2, 11), kLit);
  EXPECT_EQ(rig.pixel(351, 200), kShade);
  EXPECT_EQ(rig.pixel(wall + 2, 323), kShade);
  EXPECT_EQ(rig.pixel(wall + 1, 172), kWallGrey);
  EXPECT_EQ(rig.pixel(350, 172), kWallGrey);
  // The earlier steps' edges are covered by the later ones.
  for (int column = c.gameIconX + 1; column <= 24; ++column) {
    EXPECT_EQ(rig.pixel(13 * column + 25, 172), kWallGrey) << "column " << column;
  }
  const int outerLeft = gameX2 + 7, innerLeft = gameX2 + 37;
  if (!c.outerPanels) {
    EXPECT_EQ(rig.pixel(outerLeft, 100), kWallGrey);
    EXPECT_EQ(rig.pixel(outerLeft, 250), kWallGrey);
    return;
  }
  const int middle = (outerLeft + 339) / 2;
  const struct {
    int x, y, colour;
    const char* what;
  } edges[] = {
      {outerLeft, 100, kShade, "upper panel left, outer"},
      {outerLeft + 1, 100, kLit, "upper panel left, inner"},
      {339, 100, kLit, "upper panel right, outer"},
      {338, 100, kShade, "upper panel right, inner"},
      {middle, 23, kShade, "upper panel top"},
      {middle, 165, kLit, "upper panel bottom"},
      {outerLeft, 250, kShade, "lower panel left"},
      {middle, 179, kShade, "lower panel top"},
      {middle, 311, kLit, "lower panel bottom"},
      {innerLeft, 200, c.innerPanel ? kShade : kWallGrey, "inner panel left, outer"},
      {innerLeft + 1, 200, c.innerPanel ? kLit : kWallGrey, "inner panel left, inner"},
      {309, 200, c.innerPanel ? kLit : kWallGrey, "inner panel right"},
      {innerLeft + 10, 97, c.innerPanel ? kShade : kWallGrey, "inner panel top"},
      {innerLeft + 10, 247, c.innerPanel ? kLit : kWallGrey, "inner panel bottom"},
  };
  for (const auto& e : edges) EXPECT_EQ(rig.pixel(e.x, e.y), e.colour) << e.what;
}

INSTANTIATE_TEST_SUITE_P(Widths, WallTest,
                         ::testing::Values(WallCase{4, true, true}, WallCase{16, true, true},
                                           WallCase{17, true, false}, WallCase{21, true, false},
                                           WallCase{22, false, false}, WallCase{24, false, false},
                                           WallCase{25, false, false}),
                         [](const auto& test) { return std::to_string(test.param.gameIconX); });

TEST_F(WellDrawingTest, TheWallSlidesInWithATonePerColumn) {
  rig.s.GameIconX = 4;
  const uint64_t start = rig.base.machine.micros();
  rig.well.RefreshGameWin();
  const auto& log = rig.base.machine.toneLog();
  ASSERT_EQ(log.size(), 2u * 21) << "21 columns from 24 down to 4";
  for (size_t step = 0; step < 21; ++step) {
    const auto& on = log[2 * step];
    const auto& off = log[2 * step + 1];
    EXPECT_EQ(on.hertz, 700u);
    EXPECT_EQ(off.hertz, 0u);
    EXPECT_NEAR(static_cast<double>(off.atMicros - on.atMicros), 9'000, 20) << "step " << step;
    if (step > 0) {
      EXPECT_NEAR(static_cast<double>(on.atMicros - log[2 * step - 2].atMicros), 21'000, 40)
          << "step " << step;
    }
  }
  EXPECT_NEAR(static_cast<double>(rig.base.machine.micros() - start), 21 * 21'000, 1'000);
}

TEST_F(WellDrawingTest, WithSoundOffTheWallSlidesInSilentlyAtItsStepPace) {
  rig.s.GameIconX = 4;
  rig.base.muzix.SoundToggle = SOff;
  const uint64_t start = rig.base.machine.micros();
  rig.well.RefreshGameWin();
  EXPECT_TRUE(rig.base.machine.toneLog().empty());
  EXPECT_NEAR(static_cast<double>(rig.base.machine.micros() - start), 21 * 12'000, 1'000);

  rig.s.GameIconX = 25;
  rig.base.muzix.SoundToggle = SOn;
  const uint64_t widest = rig.base.machine.micros();
  rig.well.RefreshGameWin();
  EXPECT_TRUE(rig.base.machine.toneLog().empty());
  EXPECT_EQ(rig.base.machine.micros(), widest);
}

TEST_F(WellDrawingTest, PreViewDrawsTheFirstPhaseInSmallSquaresAndErasesInColourZero) {
  rig.gui.ClearArea(370, 90, 420, 140, 1);
  // Shape 25: cells 2,0 2,1 0,2 1,2.
  rig.well.PreView(381, 100, 25, 14);
  const struct {
    int x, y, colour;
  } pixels[] = {
      {381 + 11, 101, 14}, {381 + 14, 104, 14}, {381 + 15, 101, 1}, {381 + 10, 101, 1},
      {381 + 11, 106, 14}, {381 + 1, 111, 14},  {381 + 9, 114, 14}, {381 + 1, 101, 1},
      {381 + 5, 111, 1},   {381 + 11, 111, 1},  {381 + 11, 105, 1}, {381 + 1, 116, 1},
  };
  for (const auto& p : pixels) EXPECT_EQ(rig.pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
  rig.well.PreView(381, 100, 25, 0);
  for (const auto& p : pixels) {
    EXPECT_EQ(rig.pixel(p.x, p.y), p.colour == 14 ? 0 : 1) << p.x << "," << p.y;
  }
}

enum class TilesFile { Fixture, Missing, Damaged };
constexpr int kNone = -1;

// Where the cell pictures can be made and loaded, and what Err then reports.
struct LoadCase {
  const char* name;
  bool refuseConventional, refuseExpanded, refuseDisk, noExpandedMemory;
  TilesFile tilesFile;
  int memoryKind;             // where BlockImg was made, or kNone
  std::vector<int> reported;  // the codes Err showed, in order
};

class TileLoadTest : public WellDrawingTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(TileLoadTest, TriesEachMemoryKindInTurnAndReportsFailures) {
  const LoadCase& c = GetParam();
  platform::Faults& faults = rig.base.machine.faults();
  faults.conventionalBuffersRefused = c.refuseConventional;
  faults.expandedBuffersRefused = c.refuseExpanded;
  faults.diskBuffersRefused = c.refuseDisk;
  faults.noExpandedMemory = c.noExpandedMemory;
  const auto tiles = dir.path() / "BLOCKS.ZIM";
  if (c.tilesFile == TilesFile::Missing) std::filesystem::remove(tiles);
  if (c.tilesFile == TilesFile::Damaged) std::filesystem::resize_file(tiles, 100);
  rig.base.paintPattern();
  rig.gui.FullPort();
  std::vector<int> shownColours;
  rig.base.machine.whenWaiting([&] { shownColours.push_back(rig.pixel(70, 50)); });
  for (size_t i = 0; i < c.reported.size(); ++i) rig.base.machine.typeTextWhenWaiting("ok\r");
  const auto before = rig.base.screen();

  rig.well.ZShapeImgInit();

  EXPECT_FALSE(rig.base.machine.typedKeysPending()) << "every report waits for its line";
  std::string expectedOutput;
  for (int code : c.reported) expectedOutput += "\aERROR:" + std::to_string(code) + "\nok\n";
  EXPECT_EQ(rig.base.consoleText.str(), expectedOutput);
  EXPECT_EQ(rig.well.BlockImgRC, c.reported.empty() ? 0 : c.reported.back());
  EXPECT_EQ(rig.well.BlockImg.valid, c.memoryKind != kNone);
  if (c.memoryKind != kNone) {
    EXPECT_EQ(rig.well.BlockImg.memoryKind, c.memoryKind);
  }
  if (!c.reported.empty()) {
    ASSERT_EQ(shownColours.size(), 1u);
    EXPECT_EQ(shownColours[0], 14) << "the message is on screen while the game waits";
    auto after = rig.base.screen();
    EXPECT_NE(after, before) << "the text is drawn over in colour 0";
    for (size_t i = 0; i < after.size(); ++i) {
      if (after[i] != before[i]) {
        ASSERT_EQ(after[i], 0);
      }
    }
  }
}

using enum TilesFile;
// clang-format off
INSTANTIATE_TEST_SUITE_P(Faults, TileLoadTest, ::testing::Values(
    //        refused: conventional, expanded, disk; no expanded memory
    LoadCase{"Conventional",        false, false, false, false, Fixture, platform::gxCMM, {}},
    LoadCase{"Expanded",            true,  false, false, false, Fixture, platform::gxEMM, {}},
    LoadCase{"DiskAfterExpanded",   true,  true,  false, false, Fixture, platform::gxDMM, {}},
    LoadCase{"DiskWithoutExpanded", true,  false, false, true,  Fixture, platform::gxDMM, {}},
    LoadCase{"NoMemory",            true,  true,  true,  false, Fixture, kNone,
             {platform::gxERR_NO_MEMORY, platform::gxERR_INVALID_HEADER}},
    LoadCase{"NoTilesFile",         false, false, false, false, Missing, platform::gxCMM,
             {platform::gxERR_FILE_NOT_FOUND}},
    LoadCase{"DamagedTilesFile",    false, false, false, false, Damaged, platform::gxCMM,
             {platform::pcxERR_BAD_FORMAT}}),
    [](const auto& test) { return std::string(test.param.name); });
// clang-format on

TEST_F(WellDrawingTest, EveryCellDrawnWithoutTilesReportsItsOwnError) {
  rig.s.Board(0, 23) = 1;
  rig.s.Board(1, 23) = 2;
  rig.base.machine.typeTextWhenWaiting("\r\r");
  rig.well.RefreshScr();
  EXPECT_EQ(rig.base.consoleText.str(), "\aERROR:-1\n\n\aERROR:-1\n\n") << "the empty lines typed";
  EXPECT_EQ(rig.well.BlockImgRC, platform::gxERR_INVALID_HEADER);
}

TEST_F(WellDrawingTest, ZShapeImgDoneFreesTheTilesOnce) {
  loadTiles();
  rig.well.ZShapeImgDone();
  EXPECT_EQ(rig.well.BlockImgRC, 0);
  EXPECT_FALSE(rig.well.BlockImg.valid);
  rig.base.machine.typeTextWhenWaiting("\r");
  rig.well.ZShapeImgDone();
  EXPECT_EQ(rig.well.BlockImgRC, platform::gxERR_INVALID_HEADER);
}

TEST_F(WellDrawingTest, InitGameWinFramesTheWellWithItsCaption) {
  rig.base.paintPattern();
  rig.s.GameIconX = 15;
  rig.base.muzix.SoundToggle = SOff;
  rig.well.InitGameWin();
  EXPECT_EQ(rig.well.GameWin.PX, 5);
  EXPECT_EQ(rig.well.GameWin.PY2, 344);
  EXPECT_EQ(rig.well.GameWin.HW, 6);
  EXPECT_EQ(rig.well.GameWin.Header, "ZORVANT II GOLD - DYNAMIC WELL");
  EXPECT_EQ(rig.pixel(5, 100), kLit) << "outer frame";
  EXPECT_EQ(rig.pixel(7, 100), 3) << "border colour";
  EXPECT_EQ(rig.pixel(358, 100), test::GuiRig::pattern(358, 100)) << "outside the window";
  EXPECT_EQ(rig.pixel(20, 330), 3) << "caption strip";
  EXPECT_EQ(rig.base.graph.GetViewSettings(), (platform::ViewPortType{0, 0, 639, 349, false}));
}

TEST(WellGalleryTest, WritesItsPicturesAndFailsWithoutTiles) {
  testsupport::TestDirectory dir;
  ASSERT_TRUE(test::WriteWellGallery(dir.path() / "gallery"));
  for (const char* name : {"well_5_columns.png", "well_16_columns.png", "well_26_columns.png",
                           "obstacles_level_13.png", "previews.png"}) {
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "gallery" / name)) << name;
  }
  const auto emptyGame = dir.path() / "game";
  std::filesystem::create_directories(emptyGame);
  EXPECT_FALSE(test::WriteWellGallery(dir.path() / "nothing", emptyGame));
}

}  // namespace
}  // namespace game
