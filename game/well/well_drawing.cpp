#include "game/well/well_drawing.h"

#include <iterator>
#include <string>

#include "game/sound/muzix.h"
#include "game/sound/zdelay.h"
#include "game/state/string_ops.h"
#include "game/toolkit/bevels.h"
#include "game/toolkit/hamster.h"
#include "game/toolkit/memory_kinds.h"
#include "game/well/shapes.h"
#include "platform/dos/text_console.h"
#include "platform/machine/machine.h"

namespace game {

namespace {

// The game window and its caption.
constexpr uint16_t kGameX = 5, kGameY = 5, kGameMaxX = 357, kGameY2 = 344;
constexpr uint8_t kGameBorder = 3;
constexpr uint8_t kGameFrameWidth = 6;
constexpr const char* kGameCaption = "ZORVANT II GOLD - DYNAMIC WELL";

// The well's viewport: left, top and bottom on screen; its right edge follows
// GameX2, the screen x just right of the well's right wall.
constexpr int kWellLeft = 11, kWellTop = 11, kWellBottom = 323;
constexpr int kWellRightInset = 7;
constexpr int kGameX2Offset = 30;
constexpr int kFirstVisibleRow = 0;  // the rows above it are hidden
constexpr int kGridRows = 24;        // horizontal grid lines y = 13i, i = 0..24

// The wall: a grey block from the well's right wall to the window's inner edge.
constexpr int kWallInset = 5;  // its bevel starts this far left of GameX2
constexpr int kWallTop = 11, kWallRight = 351, kWallBottom = 323;
constexpr int kWallColour = 7;
constexpr int kLastWallColumn = 24;
constexpr uint16_t kWallToneHertz = 700;
constexpr uint16_t kWallToneDelay = 2;
constexpr uint16_t kWallStepDelay = 3;

// Sunken panels on the wall, for wells narrower than a column count. Their
// frame colour 241 is -15 as a signed byte: a lit inner outline in white.
struct Panel {
  int belowColumns;  // drawn when GameIconX is below this
  int left;          // from GameX2
  int y1, x2, y2;
};
constexpr Panel kPanels[] = {
    {22, 7, 23, 339, 165},
    {22, 7, 179, 339, 311},
    {17, 37, 97, 309, 247},
};
constexpr int8_t kPanelFrame = static_cast<int8_t>(241);

// BLOCKS.ZIM: 14 tiles of 13x13 pixels, 2 across, of which the top-left 12x12 shows.
constexpr int kTilesAcross = 2;
constexpr int kTilesWidth = kTilesAcross * WellDrawing::IconSizeX;
constexpr int kTilesHeight = WellDrawing::TileCount / kTilesAcross * WellDrawing::IconSizeY;
constexpr int kCellSide = 12;
constexpr const char* kTilesFile = "BLOCKS.ZIM";

// Previews: a 4x4 square per cell on a 5-pixel pitch.
constexpr int kPreviewPitch = 5;
constexpr int kPreviewSquare = 4;

// Err's message.
constexpr int kErrorX = 70, kErrorY = 50;
constexpr int kErrorColour = 14;

constexpr int kScreenPage = 0;

int tileOf(BlkNumType n) {
  return n >= 1 && n <= WellDrawing::TileCount ? n : 1;
}

// The top-left pixel of a cell's interior in the well's viewport.
struct CellCorner {
  int x, y;
};
CellCorner cellCorner(int16_t x, int16_t y) {
  return {WellDrawing::IconSizeX * x + 1, WellDrawing::IconSizeY * y + 1};
}

}  // namespace

WellDrawing::WellDrawing(Obj3DGui& gui, platform::Machine& machine, platform::Graph& graph,
                         platform::PictureKit& kit, Muzix& muzix, HamsObj& hams, GameState& s,
                         platform::TextConsole& console)
    : GameWin(gui),
      gui_(gui),
      machine_(machine),
      graph_(graph),
      kit_(kit),
      muzix_(muzix),
      hams_(hams),
      s_(s),
      console_(console) {}

void WellDrawing::InitGameWin() {
  HHide(hams_);
  GameWin.Init(kGameX, kGameY, kGameMaxX, kGameY2, s_.GameBkColor, kGameBorder);
  GameWin.SetHeader(kGameCaption);
  GameWin.HW = kGameFrameWidth;
  GameWin.Draw();
  GameWin.GoViewPort();
  RefreshGameWin();
}

void WellDrawing::RefreshGameWin() {
  s_.GameX2 = static_cast<uint16_t>(IconSizeX * s_.GameIconX + kGameX2Offset);
  gui_.ClearArea(kWellLeft, kWellTop, wellRight(), kWellBottom, s_.GameBkColor);
  slideWallIn();
  drawPanels();
}

void WellDrawing::slideWallIn() {
  for (int column = kLastWallColumn; column >= s_.GameIconX; --column) drawWallStep(column);
}

void WellDrawing::drawWallStep(int column) {
  s_.GameX2 = static_cast<uint16_t>(IconSizeX * column + kGameX2Offset);
  const int left = s_.GameX2 - kWallInset;
  gui_.ClearArea(left + 1, kWallTop + 1, kWallRight - 1, kWallBottom - 1, kWallColour);
  gui_.Draw3dBlock(left, kWallTop, kWallRight, kWallBottom);
  if (muzix_.SoundToggle == SOn) {
    machine_.sound(kWallToneHertz);
    fxEffectDelay(machine_, kWallToneDelay);
    machine_.noSound();
  }
  fxEffectDelay(machine_, kWallStepDelay);
}

void WellDrawing::drawPanels() {
  for (const Panel& panel : kPanels) {
    if (s_.GameIconX < panel.belowColumns) {
      gui_.InvFrame3D(s_.GameX2 + panel.left, panel.y1, panel.x2, panel.y2, kPanelFrame);
    }
  }
}

int WellDrawing::wellRight() const {
  return s_.GameX2 - kWellRightInset;
}

void WellDrawing::ToGameWin() {
  graph_.SetViewPort(kWellLeft, kWellTop, wellRight(), kWellBottom, platform::bgi::ClipOn);
}

void WellDrawing::Grid(uint8_t colour) {
  graph_.SetColor(colour);
  graph_.SetLineStyle(platform::bgi::DottedLn, 0, platform::bgi::NormWidth);
  ToGameWin();
  for (int i = 0; i <= s_.GameIconX + 1; ++i) graph_.Line(IconSizeX * i, 0, IconSizeX * i, EndY);
  for (int i = 0; i <= kGridRows; ++i) graph_.Line(0, IconSizeY * i, EndX, IconSizeY * i);
  graph_.SetLineStyle(platform::bgi::SolidLn, 0, platform::bgi::NormWidth);
}

void WellDrawing::DrawZBlock(int16_t x, int16_t y, BlkNumType n) {
  if (y < kFirstVisibleRow) return;
  const int tile = tileOf(n) - 1;
  const CellCorner cell = cellCorner(x, y);
  const int left = kWellLeft + cell.x;  // the picture kit copies in screen coordinates
  const int top = kWellTop + cell.y;
  BlockImgRC = static_cast<int16_t>(kit_.gxVirtualDisplay(
      BlockImg, IconSizeX * (tile % kTilesAcross), IconSizeY * (tile / kTilesAcross), left, top,
      left + kCellSide - 1, top + kCellSide - 1, kScreenPage));
  Err();
}

void WellDrawing::EraseZBlock(int16_t x, int16_t y) {
  if (y < kFirstVisibleRow) return;
  const CellCorner cell = cellCorner(x, y);
  gui_.ClearIn(cell.x, cell.y, cell.x + kCellSide - 1, cell.y + kCellSide - 1, s_.GameBkColor);
}

void WellDrawing::RedrawWell() {
  ToGameWin();
  RefreshScr();
}

void WellDrawing::RefreshScr() {
  for (int16_t y = MaxIconY; y >= kFirstVisibleRow; --y) {
    for (int16_t x = 0; x <= s_.GameIconX; ++x) {
      const BlkNumType n = s_.Board(x, y);
      if (n == Empty) {
        EraseBlock(s_, *this, x, y);
      } else {
        PlotBlock(s_, *this, x, y, n);
      }
    }
  }
}

void WellDrawing::UpDateScr(const BoardType& old, const BoardType& now) {
  for (int16_t y = kFirstVisibleRow; y <= MaxIconY; ++y) {
    for (int16_t x = 0; x <= s_.GameIconX; ++x) {
      if (now(x, y) != Empty) {
        PlotBlock(s_, *this, x, y, s_.Board(x, y));
      } else if (old(x, y) != Empty) {
        EraseBlock(s_, *this, x, y);
      }
    }
  }
}

void WellDrawing::PreView(int16_t x, int16_t y, int16_t shape, uint8_t colour) {
  for (const Cell& c : CurrZTType(0, 0, shape, 1)) {
    const int left = x + kPreviewPitch * c.x + 1;
    const int top = y + kPreviewPitch * c.y + 1;
    gui_.ClearIn(left, top, left + kPreviewSquare - 1, top + kPreviewSquare - 1, colour);
  }
}

void WellDrawing::ZShapeImgInit() {
  BlockImgRC = static_cast<int16_t>(
      CreateVirtualInAnyMemory(kit_, BlockImg, Obj3DGui::pcxtype, kTilesWidth, kTilesHeight));
  Err();
  BlockImgRC = static_cast<int16_t>(kit_.pcxFileVirtual(kTilesFile, BlockImg, 0, 0));
  Err();
}

void WellDrawing::ZShapeImgDone() {
  BlockImgRC = static_cast<int16_t>(kit_.gxDestroyVirtual(BlockImg));
  Err();
}

void WellDrawing::Err() {
  if (BlockImgRC == 0) return;
  const std::string text = "ERROR:" + ToStr(BlockImgRC);
  console_.write("\a");
  graph_.SetColor(kErrorColour);
  graph_.OutTextXY(kErrorX, kErrorY, text);
  console_.writeLn(text);
  console_.readLn();
  graph_.SetColor(0);
  graph_.OutTextXY(kErrorX, kErrorY, text);
}

}  // namespace game
