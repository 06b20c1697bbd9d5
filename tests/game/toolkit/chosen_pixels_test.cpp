// Chosen pixels of the toolkit's pictures, each worked out from the layout
// the windows, the menu chooser and the letter tiles are drawn to: a
// coordinate that moves by one shows here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/toolkit/keyboard_input.h"
#include "game/toolkit/letter_tiles.h"
#include "game/toolkit/menu_choice.h"
#include "game/toolkit/windows.h"
#include "tests/game/toolkit/gui_test_rig.h"

namespace game {
namespace {

using test::GuiRig;
using Kind = platform::ScriptedInput::Kind;

constexpr int kPattern = -1;  // the pixel of GuiRig's pattern: not drawn over
// A character of the 8x8 font whose every pixel is set: text in chosen pixels.
constexpr const char* kBlock = "\xdb";

struct Pixel {
  int x, y, colour;
  const char* what;
};

void expectPixels(GuiRig& rig, const std::vector<Pixel>& pixels) {
  for (const Pixel& p : pixels) {
    const int expected = p.colour == kPattern ? GuiRig::pattern(p.x, p.y) : p.colour;
    EXPECT_EQ(rig.pixel(p.x, p.y), expected) << p.what << " at " << p.x << "," << p.y;
  }
}

// The caption window (100, 50)-(300, 200) with its frame 5 wide and its
// caption strip 9 high: client area (105, 55)-(295, 181), strip
// (105, 186)-(295, 195), the caption's viewport (105, 187)-(295, 196).
TEST(ChosenPixels, CaptionWindowTitleShadowAndGrooves) {
  GuiRig rig;
  rig.muzix.SoundToggle = SOff;
  Obj3DWindowHead win(rig.gui);
  win.Init(100, 50, 300, 200, 1, 7);
  win.SetHeader(std::string(kBlock) + kBlock);
  win.Select();
  expectPixels(rig, {
                        // The title, 16 pixels wide, centred on x 95 of the caption's
                        // viewport and 1 below its top: (192, 188)-(207, 195).
                        {192, 188, 15, "title's top left"},
                        {207, 195, 15, "title's bottom right"},
                        {191, 188, 3, "left of the title"},
                        {208, 188, 3, "right of the title's top row"},
                        // Its shadow in colour 8, one pixel right and down.
                        {208, 189, 8, "shadow's right column"},
                        {208, 196, 8, "shadow's bottom right, over the strip's edge"},
                        {193, 196, 8, "shadow's bottom left"},
                        {192, 196, 15, "the strip's edge left of the shadow"},
                        {209, 189, 3, "right of the shadow"},
                        // Lit grooves: rows PY+12 and PY2-8 end before the outer right
                        // edge; columns PX+14 and PX2-9 end before the outer bottom.
                        {102, 62, 15, "row PY+12 left"},
                        {298, 62, 15, "row PY+12 right"},
                        {300, 62, 8, "outer right edge at row PY+12"},
                        {102, 192, 15, "row PY2-8 left"},
                        {298, 192, 15, "row PY2-8 right"},
                        {300, 192, 8, "outer right edge at row PY2-8"},
                        {114, 52, 15, "column PX+14 top"},
                        {114, 198, 15, "column PX+14 bottom"},
                        {114, 200, 8, "outer bottom edge at column PX+14"},
                        {291, 52, 15, "column PX2-9 top"},
                        {291, 198, 15, "column PX2-9 bottom"},
                        {291, 200, 8, "outer bottom edge at column PX2-9"},
                        {113, 52, 7, "beside column PX+14"},
                        // Shaded grooves: rows PY+9 and PY2-11 from the outer left edge,
                        // columns PX+10 and PX2-13 from the outer top and bottom edges,
                        // down to the strip's edge.
                        {100, 59, 8, "row PY+9 over the outer left edge"},
                        {102, 59, 8, "row PY+9 left"},
                        {298, 59, 8, "row PY+9 right"},
                        {100, 189, 8, "row PY2-11 over the outer left edge"},
                        {298, 189, 8, "row PY2-11 right"},
                        {296, 189, 8, "row PY2-11 over the strip's right edge"},
                        {110, 50, 8, "column PX+10 over the outer top edge"},
                        {110, 52, 8, "column PX+10 top"},
                        {110, 198, 8, "column PX+10 bottom"},
                        {110, 196, 8, "column PX+10 over the strip's bottom edge"},
                        {287, 50, 8, "column PX2-13 over the outer top edge"},
                        {287, 196, 8, "column PX2-13 over the strip's bottom edge"},
                        {102, 60, 7, "below row PY+9"},
                    });
}

// A plain window on black, (200, 100)-(400, 250): only the grooves outside
// the edge strips it keeps show.
TEST(ChosenPixels, PlainWindowGrooves) {
  GuiRig rig;
  Obj3DWindow win(rig.gui);
  win.Init(200, 100, 400, 250, 0, 7);
  win.Select();
  expectPixels(rig, {
                        {200, 109, 8, "row PY+9 over the outer left edge"},
                        {202, 109, 8, "row PY+9 left"},
                        {398, 109, 8, "row PY+9 right"},
                        {202, 242, 15, "row PY2-8 left"},
                        {399, 242, 15, "row PY2-8 right"},
                        {400, 242, 8, "outer right edge at row PY2-8"},
                        {210, 100, 8, "column PX+10 over the outer top edge"},
                        {210, 102, 8, "column PX+10 top"},
                        {210, 248, 8, "column PX+10 bottom"},
                        {391, 102, 15, "column PX2-9 top"},
                        {391, 247, 15, "column PX2-9 bottom"},
                        {391, 250, 8, "outer bottom edge at column PX2-9"},
                    });
}

// The opening of (100, 20)-(300, 120), 100 rows high: bars from the middle
// every 4 rows, the upper one moving up (clearing the 4 rows below it), the
// lower one moving down (clearing the 9 rows down to its own top).
TEST(ChosenPixels, OpeningBarsClearTheRowsTheyCameFrom) {
  GuiRig rig;
  rig.muzix.SoundToggle = SOff;
  rig.paintPattern();
  Obj3DWindowHead win(rig.gui);
  win.Init(100, 20, 300, 120, 1, 4);
  // At the first wait: the bar moving up at y 68 is cleared again by the one
  // moving down, at y 72, which clears rows 64..72.
  bool looked = false;
  rig.machine.setQuitHandler([&] {
    looked = true;
    expectPixels(rig, {
                          {200, 63, kPattern, "above the bars"},
                          {200, 64, 1, "cleared by the lower bar"},
                          {200, 71, 1, "the upper bar, cleared by the lower one"},
                          {200, 72, 15, "lower bar's lit top"},
                          {200, 74, 4, "lower bar's inside"},
                          {100, 74, 15, "lower bar's lit left end"},
                          {300, 74, 8, "lower bar's shaded right end"},
                          {200, 76, 8, "lower bar's shaded bottom"},
                          {200, 77, kPattern, "below the bars"},
                      });
  });
  rig.machine.schedule({.atMicros = 1, .kind = Kind::Quit});
  win.DrawOpen(2);
  EXPECT_TRUE(looked);
  // At the end: the last bars at y 24 and 116, all between them cleared.
  expectPixels(rig, {
                        {200, 23, kPattern, "above the last upper bar"},
                        {200, 24, 15, "last upper bar's top"},
                        {200, 26, 4, "last upper bar's inside"},
                        {200, 28, 8, "last upper bar's bottom"},
                        {200, 29, 1, "cleared below the last upper bar"},
                        {200, 32, 1, "cleared below the bar before"},
                        {200, 33, 1, "cleared by an earlier bar"},
                        {200, 70, 1, "the middle"},
                        {200, 107, 1, "cleared by an earlier lower bar"},
                        {200, 108, 1, "cleared above the last lower bar"},
                        {200, 115, 1, "just above the last lower bar"},
                        {200, 116, 15, "last lower bar's top"},
                        {200, 120, 8, "last lower bar's bottom"},
                        {200, 121, kPattern, "below the window"},
                    });
}

TEST(ChosenPixels, PushBlockFillsBetweenItsEdges) {
  GuiRig rig;
  rig.gui.PushBlock(30, 10, 40, 20, 1);
  expectPixels(rig, {
                        {31, 11, 1, "first filled row and column"},
                        {39, 19, 1, "last filled row and column"},
                        {35, 11, 1, "top filled row"},
                        {35, 19, 1, "bottom filled row"},
                        {35, 10, 8, "shaded top edge, not filled"},
                        {35, 20, 15, "lit bottom edge, not filled"},
                        {30, 15, 8, "shaded left edge, not filled"},
                        {40, 15, 15, "lit right edge, not filled"},
                        {35, 21, 0, "below"},
                    });
}

// A menu of three at the middle of the screen, 160 wide: its window is
// (240, 120)-(400, 204), its client area starts at (244, 124), and the texts
// are centred on x 80 of the client area.
TEST(ChosenPixels, MenuButtonTextsAndHighlight) {
  GuiRig rig;
  rig.muzix.SoundToggle = SOff;
  bool looked = false;
  rig.machine.whenWaiting([&] {
    looked = true;
    // Each text is a block and an added space, so the block covers client x
    // 72..79 (screen 316..323), from client y 17 + 14k for choice k.
    expectPixels(rig, {
                          {316, 155, 15, "choice 1's top left"},
                          {323, 162, 15, "choice 1's bottom right"},
                          {316, 154, 3, "above choice 1"},
                          {316, 163, 8, "button 1's inner bottom edge, below its text"},
                          {315, 155, 3, "left of choice 1"},
                          {324, 155, 3, "the space after choice 1"},
                          {316, 183, 15, "choice 3's top left"},
                          {323, 190, 15, "choice 3's bottom right"},
                          {316, 182, 3, "above choice 3"},
                          // Choice 2, highlighted: exclusive-or 1 over client rows 43..53.
                          {316, 169, 14, "choice 2's top left, highlighted"},
                          {323, 176, 14, "choice 2's bottom right, highlighted"},
                          {316, 168, 2, "above choice 2, highlighted"},
                          {316, 177, 9, "button 2's inner bottom edge, below its text"},
                          {260, 166, 8, "button 2's sunken top, not filled"},
                          {260, 167, 14, "button 2's inner top, filled"},
                          {260, 170, 2, "inside button 2"},
                          {260, 177, 9, "button 2's inner bottom, filled"},
                          {260, 178, 15, "button 2's sunken bottom, not filled"},
                          {248, 170, 14, "button 2's inner left edge, filled"},
                          {392, 170, 9, "button 2's inner right edge, filled"},
                          {247, 170, 8, "button 2's sunken left edge, not filled"},
                          {393, 170, 15, "button 2's sunken right edge, not filled"},
                      });
  });
  rig.machine.typeTextWhenWaiting("\r");
  const std::string block = std::string(kBlock);
  EXPECT_EQ(rig.menus.MenuChoice(320, 175, 160, "Pick", block + "|" + block + "|" + block, 2), 2);
  EXPECT_TRUE(looked);
}

TEST(ChosenPixels, MenuKeepsTheMouseAboveTheListsEnd) {
  GuiRig rig;
  rig.muzix.SoundToggle = SOff;
  rig.hams.Reset();
  // Far below the menu: the cursor goes back to 30 rows above the window's
  // bottom + 17, that is y 191.
  rig.machine.schedule({.atMicros = 100'000, .kind = Kind::MouseMove, .x = 250, .y = 340});
  rig.machine.schedule({.atMicros = 300'000, .kind = Kind::MouseDown, .button = 0});
  rig.machine.schedule({.atMicros = 350'000, .kind = Kind::MouseUp, .button = 0});
  EXPECT_EQ(rig.menus.MenuChoice(320, 175, 160, "Pick", "One|Two|Three", 1), 2);
  EXPECT_EQ(rig.machine.mouse().y(), 191);
}

TEST(ChosenPixels, LetterSitsSixPixelsIntoItsTile) {
  GuiRig rig;
  rig.muzix.SoundToggle = SOff;
  rig.tiles.ShootBlock(2, 3, kBlock[0]);  // the tile's corner at (40, 60)
  expectPixels(rig, {
                        {46, 66, 14, "letter's top left"},
                        {53, 73, 14, "letter's bottom right"},
                        {45, 66, 7, "left of the letter"},
                        {46, 65, 7, "above the letter"},
                        {54, 73, 7, "right of the letter"},
                        {53, 74, 7, "below the letter"},
                    });
}

TEST(KeyClassification, EveryScanCode) {
  struct Row {
    uint8_t scan;
    KeyType kind;
  };
  const std::vector<Row> rows = {
      {59, KeyType::F1key},     {60, KeyType::F2key},   {61, KeyType::F3key},
      {62, KeyType::F4key},     {63, KeyType::F5key},   {64, KeyType::F6key},
      {65, KeyType::F7key},     {66, KeyType::F8key},   {67, KeyType::F9key},
      {68, KeyType::F10key},    {71, KeyType::Home},    {72, KeyType::UpDir},
      {73, KeyType::PgUp},      {75, KeyType::LeftDir}, {77, KeyType::RightDir},
      {79, KeyType::EndKey},    {80, KeyType::DownDir}, {81, KeyType::PgDn},
      {82, KeyType::InsertKey}, {83, KeyType::Del},
  };
  for (int scan = 0; scan < 256; ++scan) {
    KeyType expected = KeyType::Null;
    for (const Row& row : rows) {
      if (row.scan == scan) expected = row.kind;
    }
    EXPECT_EQ(KindOfScanCode(static_cast<uint8_t>(scan)), expected) << "scan code " << scan;
  }
}

}  // namespace
}  // namespace game
