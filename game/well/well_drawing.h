#pragma once

#include <cstdint>

#include "game/state/game_state.h"
#include "game/toolkit/windows.h"
#include "game/well/well.h"
#include "platform/graph/picture_kit.h"

namespace platform {
class Graph;
class Machine;
class TextConsole;
}  // namespace platform

namespace game {

class HamsObj;
class Muzix;
class Obj3DGui;

// The play field on screen: the game window, the well of the current width
// with the grey wall that fills the rest of the window, the cells drawn from
// the tiles of BLOCKS.ZIM, the grid and the small piece previews.
//
// The well's viewport is (11, 11)-(GameX2 - 7, 323). In it, cell (x, y) is the
// 12x12 square from (13x + 1, 13y + 1); the lines x = 13i and y = 13i between
// cells carry the grid. Rows above 0 are hidden.
class WellDrawing final : public CellPainter {
 public:
  static constexpr int IconSizeX = 13;  // the cell pitch
  static constexpr int IconSizeY = 13;
  static constexpr int TileCount = 14;  // tiles of BLOCKS.ZIM, 2 across and 7 down

  WellDrawing(Obj3DGui& gui, platform::Machine& machine, platform::Graph& graph,
              platform::PictureKit& kit, Muzix& muzix, HamsObj& hams, GameState& s,
              platform::TextConsole& console);

  // Builds and draws the game window, then the well for the current GameIconX.
  // Leaves the whole screen as viewport.
  void InitGameWin();
  // Clears the well and slides the wall in from the right, one column a step.
  void RefreshGameWin();
  // Selects the well's viewport, clipping on.
  void ToGameWin();
  // Dotted lines between the cells; in GameBkColor they go without touching a cell.
  void Grid(uint8_t colour);

  // The tile of block number n (tile 1 for a number outside 1..14), copied in
  // screen coordinates; hidden rows are not drawn.
  void DrawZBlock(int16_t x, int16_t y, BlkNumType n) override;
  // Fills the cell in the current viewport, which callers keep on the well.
  void EraseZBlock(int16_t x, int16_t y) override;
  void RedrawWell() override;

  // Every visible cell of the live well from Board, bottom row first.
  void RefreshScr();
  // Redraws the cells occupied in `now` (with Board's number) and erases
  // those that were occupied only in `old`.
  void UpDateScr(const BoardType& old, const BoardType& now);
  // The shape in its first phase as 4x4 squares on a 5-pixel pitch, in the
  // current viewport; the same call in colour 0 erases it.
  void PreView(int16_t x, int16_t y, int16_t shape, uint8_t colour);

  // Creates BlockImg in the first memory kind that takes it and loads the
  // tiles; frees it. Each step reports its failure with Err.
  void ZShapeImgInit();
  void ZShapeImgDone();
  // When BlockImgRC is not 0: a bell and "ERROR:<code>" on the screen and on
  // standard output, then a line of input from the keyboard, then the text
  // is removed again. The program goes on.
  void Err();

  Obj3DWindowHead GameWin;
  platform::GXHEADER BlockImg;
  int16_t BlockImgRC = 0;  // result of the last picture-kit call of the well

 private:
  void slideWallIn();
  void drawWallStep(int column);
  void drawPanels();
  int wellRight() const;  // the viewport's right edge on screen

  Obj3DGui& gui_;
  platform::Machine& machine_;
  platform::Graph& graph_;
  platform::PictureKit& kit_;
  Muzix& muzix_;
  HamsObj& hams_;
  GameState& s_;
  platform::TextConsole& console_;
};

}  // namespace game
