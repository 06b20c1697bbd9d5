#include "game/toolkit/windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/toolkit/framed_box.h"
#include "tests/game/toolkit/gui_test_rig.h"

namespace game {
namespace {

using test::GuiRig;

struct Expected {
  int x, y, colour;
  const char* what;
};

class WindowTest : public ::testing::Test {
 protected:
  void expectPixels(const std::vector<Expected>& expected) {
    for (const Expected& e : expected) {
      EXPECT_EQ(rig.pixel(e.x, e.y), e.colour) << e.what << " at " << e.x << "," << e.y;
    }
  }
  int countColour(int x1, int y1, int x2, int y2, int colour) {
    int count = 0;
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) count += rig.pixel(x, y) == colour;
    }
    return count;
  }
  std::vector<uint32_t> audibleTones() {
    std::vector<uint32_t> hertz;
    for (const auto& change : rig.machine.toneLog()) {
      if (change.hertz != 0) hertz.push_back(change.hertz);
    }
    return hertz;
  }

  GuiRig rig;
};

TEST_F(WindowTest, CaptionWindowFrameGroovesAndStrip) {
  rig.muzix.SoundToggle = SOff;
  Obj3DWindowHead win(rig.gui);
  win.Init(100, 50, 300, 200, 1, 7);
  win.SetHeader("Hi");
  win.Select();
  expectPixels({
      {150, 50, 15, "outer top"},
      {100, 120, 15, "outer left"},
      {300, 120, 8, "outer right"},
      {200, 200, 8, "outer bottom"},
      {300, 50, 8, "top right corner"},
      {100, 200, 8, "bottom left corner"},
      {102, 120, 7, "frame"},
      {105, 55, 1, "client top left"},
      {295, 181, 1, "client bottom right"},
      {296, 100, 15, "client right edge"},
      {150, 182, 15, "client bottom edge"},
      {104, 100, 8, "client left edge"},
      {150, 54, 8, "client top edge"},
      {104, 182, 8, "client left edge over the bottom one"},
      {296, 54, 8, "client top edge over the right one"},
      {150, 185, 7, "frame between client and strip"},
      {106, 186, 3, "strip top row"},
      {120, 195, 3, "strip bottom row"},
      {104, 190, 8, "strip left edge"},
      {296, 190, 15, "strip right edge"},
      {150, 196, 15, "strip bottom edge"},
      {102, 62, 15, "groove row PY+12 left"},
      {298, 62, 15, "groove row PY+12 right"},
      {102, 59, 8, "groove row PY+9 left"},
      {299, 59, 8, "groove row PY+9 right"},
      {114, 52, 15, "groove column PX+14 top"},
      {110, 52, 8, "groove column PX+10 top"},
      {287, 52, 8, "groove column PX2-13 top"},
      {291, 52, 15, "groove column PX2-9 top"},
      {102, 192, 15, "groove row PY2-8 left"},
      {102, 189, 8, "groove row PY2-11 left"},
      {296, 189, 8, "groove row PY2-11 over the strip edge"},
      {287, 198, 8, "groove column PX2-13 bottom"},
      {291, 198, 15, "groove column PX2-9 bottom"},
  });
  // "Hi" centred in the strip, white over its dark shadow one pixel down-right.
  EXPECT_GT(countColour(192, 188, 207, 195, 15), 0);
  EXPECT_GT(countColour(193, 189, 208, 196, 8), 0);
  EXPECT_EQ(countColour(105, 186, 190, 195, 15), 0);
  EXPECT_EQ(rig.graph.GetViewSettings(), (platform::ViewPortType{105, 55, 295, 181, true}));
}

TEST_F(WindowTest, PlainWindowKeepsTheScreenAlongItsEdges) {
  rig.paintPattern();
  Obj3DWindow win(rig.gui);
  win.Init(200, 100, 400, 250, 3, 7);
  win.Select();
  const auto p = GuiRig::pattern;
  expectPixels({
      {300, 101, p(300, 101), "top edge"},
      {201, 175, p(201, 175), "left edge"},
      {398, 175, p(398, 175), "right edge"},
      {300, 249, p(300, 249), "bottom edge"},
      {200, 100, 15, "outer top left"},
      {400, 100, 8, "outer top right"},
      {200, 250, 8, "outer bottom left"},
      {400, 250, 8, "outer bottom right"},
      {300, 175, 3, "client"},
      {204, 104, 3, "client corner"},
      {203, 105, 8, "inner left"},
      {205, 103, 8, "inner top"},
      {397, 105, 15, "inner right"},
      {205, 247, 15, "inner bottom"},
      {202, 105, 7, "frame"},
      {203, 109, 0, "black strip over the inner left edge"},
      {201, 109, 0, "black strip over the groove row PY+9"},
      {210, 101, 8, "groove column PX+10"},
      {391, 101, 15, "groove column PX2-9"},
      {201, 242, 15, "groove row PY2-8"},
  });
  EXPECT_TRUE(rig.machine.toneLog().empty()) << "shown at once, without the opening sweep";
}

TEST_F(WindowTest, AFramedBoxIsBlackInASunkenFrameWithinARaisedEdge) {
  Obj3DWindow win(rig.gui);
  win.Init(200, 100, 400, 250, 3, 7);  // client area (204, 104)-(396, 246)
  OpenFramedBox(rig.gui, win, 3, 14);
  expectPixels({
      {300, 104, 14, "raised edge, top"},
      {204, 175, 14, "raised edge, left"},
      {396, 175, 8, "raised edge, right"},
      {300, 246, 8, "raised edge, bottom"},
      {205, 175, 3, "the background between the frames"},
      {300, 107, 8, "sunken frame, top"},
      {207, 175, 8, "sunken frame, left"},
      {393, 175, 14, "sunken frame, right"},
      {300, 243, 14, "sunken frame, bottom"},
      {208, 108, 0, "inside"},
      {392, 242, 0, "inside"},
  });
}

TEST_F(WindowTest, PlainWindowOnBlackHasNoBlackPieces) {
  Obj3DWindow win(rig.gui);
  win.Init(200, 100, 400, 250, 0, 7);
  win.Select();
  EXPECT_EQ(rig.pixel(203, 109), 8) << "inner left edge";
  EXPECT_EQ(rig.pixel(201, 109), 8) << "groove row PY+9";
}

TEST_F(WindowTest, ClosingInReverseOrderRestoresTheScreen) {
  rig.paintPattern();
  const std::vector<uint8_t> before = rig.screen();
  Obj3DWindowHead first(rig.gui), third(rig.gui);
  Obj3DWindow second(rig.gui);
  first.Init(50, 40, 400, 300, 1, 7);
  second.Init(300, 100, 600, 200, 3, 7);
  third.Init(10, 150, 350, 340, 0, 4);
  third.HW = 6;
  for (ObjWindow* w : std::initializer_list<ObjWindow*>{&first, &second, &third}) {
    w->Select();
    w->ClearAll();
    w->PopOut();
  }
  EXPECT_NE(rig.screen(), before);
  third.Close();
  second.Close();
  first.Close();
  EXPECT_EQ(rig.screen(), before);
  EXPECT_FALSE(first.Opened || second.Opened || third.Opened);
  EXPECT_EQ(rig.gui.GXResult, platform::gxSUCCESS);
}

TEST_F(WindowTest, CloseOnAClosedWindowDoesNothing) {
  rig.paintPattern();
  Obj3DWindowHead win(rig.gui);
  win.Init(100, 100, 300, 200, 1, 7);
  const std::vector<uint8_t> before = rig.screen();
  const uint64_t start = rig.machine.micros();
  win.Close();
  EXPECT_EQ(rig.screen(), before);
  EXPECT_TRUE(rig.machine.toneLog().empty());
  EXPECT_EQ(rig.machine.micros(), start);
}

TEST_F(WindowTest, SelectTwiceOpensOnce) {
  rig.paintPattern();
  const std::vector<uint8_t> before = rig.screen();
  Obj3DWindowHead win(rig.gui);
  win.Init(100, 100, 300, 250, 1, 7);
  win.Select();
  win.ClearIn(0, 0, 20, 20, 12);
  rig.gui.FullPort();
  const size_t tones = rig.machine.toneLog().size();
  const uint64_t start = rig.machine.micros();
  win.Select();
  EXPECT_EQ(rig.machine.toneLog().size(), tones);
  EXPECT_EQ(rig.machine.micros(), start);
  EXPECT_EQ(rig.pixel(105, 105), 12) << "not drawn again";
  EXPECT_EQ(rig.graph.GetViewSettings(), (platform::ViewPortType{105, 105, 295, 231, true}));
  win.Close();
  EXPECT_EQ(rig.screen(), before) << "the picture saved by the first Select comes back";
}

TEST_F(WindowTest, SweepsOnlyWithSoundOn) {
  Obj3DWindowHead win(rig.gui);
  win.Init(100, 100, 300, 250, 1, 7);
  win.Select();
  const std::vector<uint32_t> rising = audibleTones();
  ASSERT_EQ(rising.size(), 2001u);
  EXPECT_EQ(rising.front(), 4000u);
  EXPECT_EQ(rising.back(), 6000u);
  EXPECT_TRUE(std::is_sorted(rising.begin(), rising.end()));
  win.Close();
  const std::vector<uint32_t> both = audibleTones();
  const std::vector<uint32_t> falling(both.begin() + 2001, both.end());
  ASSERT_EQ(falling.size(), 2001u);
  EXPECT_EQ(falling.front(), 6000u);
  EXPECT_EQ(falling.back(), 4000u);

  rig.muzix.SoundToggle = SOff;
  win.Select();
  win.Close();
  EXPECT_EQ(audibleTones().size(), 4002u) << "silent with sound off";
}

TEST_F(WindowTest, OpeningWaitsDependOnTheHeight) {
  rig.muzix.SoundToggle = SOff;
  struct Case {
    int height;
    uint8_t speed;
    uint64_t millis;
  };
  // Steps of 4 rows from the middle; each waits speed+5 ms, and speed+10 ms
  // more under 120 rows and again under 75.
  const std::vector<Case> cases = {
      {7, 2, 0},         {8, 2, 1 * 31},   {74, 2, 9 * 31},  {75, 2, 9 * 19},
      {119, 2, 14 * 19}, {120, 2, 15 * 7}, {200, 0, 25 * 5}, {60, 10, 7 * 55},
  };
  for (const Case& c : cases) {
    Obj3DWindowHead win(rig.gui);
    win.Init(100, 20, 300, static_cast<uint16_t>(20 + c.height), 1, 7);
    const uint64_t start = rig.machine.micros();
    win.DrawOpen(c.speed);
    const uint64_t silence = rig.machine.settings().toneChangeMicros;
    EXPECT_EQ(rig.machine.micros() - start, c.millis * 1000 + silence) << "height " << c.height;
  }
  EXPECT_TRUE(audibleTones().empty());
}

TEST_F(WindowTest, OneSlotOfScreenSettings) {
  platform::Graph& g = rig.graph;
  g.SetViewPort(10, 10, 100, 100, true);
  g.SetColor(5);
  rig.gui.GetScrSet();
  g.SetViewPort(20, 20, 200, 200, false);
  g.SetTextJustify(platform::bgi::CenterText, platform::bgi::TopText);
  g.SetColor(9);
  rig.gui.GetScrSet();  // overwrites the first save: there is no stack
  rig.gui.FullPort();
  g.SetTextJustify(platform::bgi::LeftText, platform::bgi::TopText);
  g.SetColor(2);
  rig.gui.RestoreScrSet();
  EXPECT_EQ(g.GetViewSettings(), (platform::ViewPortType{20, 20, 200, 200, false}));
  EXPECT_EQ(g.GetTextSettings().horiz, platform::bgi::CenterText);
  EXPECT_EQ(g.GetColor(), 9);
  rig.gui.RestoreScrSet();
  EXPECT_EQ(g.GetColor(), 9) << "restoring does not empty the slot";
}

TEST_F(WindowTest, BevelsKeepTheCallersColourInTheSlot) {
  using Primitive = std::function<void(Obj3DGui&)>;
  const std::vector<std::pair<const char*, Primitive>> primitives = {
      {"Draw3dBlock", [](Obj3DGui& g) { g.Draw3dBlock(10, 10, 50, 30); }},
      {"PushBlock", [](Obj3DGui& g) { g.PushBlock(10, 10, 50, 30, 1); }},
      {"Frame3D", [](Obj3DGui& g) { g.Frame3D(10, 10, 50, 30, -15); }},
      {"InvFrame3D", [](Obj3DGui& g) { g.InvFrame3D(10, 10, 50, 30, 15); }},
  };
  for (const auto& [name, draw] : primitives) {
    rig.graph.SetViewPort(5, 5, 300, 300, true);
    rig.graph.SetColor(5);
    rig.gui.GetScrSet();
    rig.graph.SetColor(11);
    draw(rig.gui);
    EXPECT_EQ(rig.graph.GetColor(), 11) << name;
    rig.graph.SetColor(3);
    rig.gui.RestoreScrSet();
    EXPECT_EQ(rig.graph.GetColor(), 11) << name << ": the colour current at the bevel";
    EXPECT_EQ(rig.graph.GetViewSettings(), (platform::ViewPortType{5, 5, 300, 300, true})) << name;
  }
}

TEST_F(WindowTest, BevelOutlines) {
  Obj3DGui& g = rig.gui;
  g.Draw3dBlock(10, 10, 20, 20);
  g.PushBlock(30, 10, 40, 20, 1);
  g.Frame3D(50, 10, 60, 20, -14);
  g.InvFrame3D(70, 10, 80, 20, -14);
  expectPixels({
      {15, 10, 15, "raised top"},
      {10, 15, 15, "raised left"},
      {20, 15, 8, "raised right"},
      {15, 20, 8, "raised bottom"},
      {35, 10, 8, "sunken top"},
      {40, 15, 15, "sunken right"},
      {35, 15, 1, "sunken fill"},
      {55, 10, 14, "frame top"},
      {55, 11, 14, "frame inner top"},
      {60, 15, 8, "frame right"},
      {59, 15, 8, "frame inner right"},
      {75, 10, 8, "inverted top"},
      {80, 15, 14, "inverted right"},
      {75, 11, 14, "inverted inner top"},
      {79, 15, 8, "inverted inner right"},
  });
  g.PushBlock(30, 10, 40, 20, 1);
  EXPECT_EQ(rig.pixel(35, 15), 0) << "a second fill removes the first";
  g.PushBlock(30, 10, 40, 20, -1);
  EXPECT_EQ(rig.pixel(35, 15), 0) << "no fill";
}

TEST_F(WindowTest, ErrorReportWaitsForAKeyAndErasesItself) {
  int shown = 0;
  rig.machine.whenWaiting([&] {
    for (int y = 50; y < 58; ++y) {
      for (int x = 50; x < 50 + 8 * 12; ++x) shown += rig.pixel(x, y) == 14;
    }
  });
  rig.machine.typeTextWhenWaiting("xy");
  rig.gui.GXErr(-2);
  EXPECT_GT(shown, 0) << "\"GX ERROR: -2\" in yellow";
  EXPECT_EQ(rig.screen(), std::vector<uint8_t>(640 * 350, 0)) << "drawn again in black";
  EXPECT_EQ(rig.graph.GetColor(), 0);
  ASSERT_FALSE(rig.machine.toneLog().empty());
  EXPECT_EQ(rig.machine.toneLog().front().hertz, 896u) << "the bell";
  EXPECT_FALSE(rig.keys.KeyPressed()) << "the keyboard is emptied";

  const size_t tones = rig.machine.toneLog().size();
  rig.gui.GXErr(0);
  EXPECT_EQ(rig.machine.toneLog().size(), tones);
}

TEST_F(WindowTest, BuffersTakeTheFirstMemoryThatHasRoom) {
  struct Case {
    bool conventionalRefused, expandedRefused, noExpanded;
    int kind;
  };
  const std::vector<Case> cases = {
      {false, false, false, platform::gxCMM},
      {true, false, false, platform::gxEMM},
      {true, true, false, platform::gxDMM},
      {true, false, true, platform::gxDMM},
  };
  for (const Case& c : cases) {
    GuiRig r;
    r.machine.faults().conventionalBuffersRefused = c.conventionalRefused;
    r.machine.faults().expandedBuffersRefused = c.expandedRefused;
    r.machine.faults().noExpandedMemory = c.noExpanded;
    platform::GXHEADER img;
    r.gui.eGetImg(30, 20, 10, 5, img);
    EXPECT_TRUE(img.valid);
    EXPECT_EQ(img.memoryKind, c.kind);
    EXPECT_EQ(img.width(), 21);
    EXPECT_EQ(img.height(), 16);
  }
}

TEST_F(WindowTest, AWindowWithoutMemoryStillOpensAfterTheReports) {
  rig.muzix.SoundToggle = SOff;
  auto& faults = rig.machine.faults();
  faults.conventionalBuffersRefused = faults.expandedBuffersRefused = faults.diskBuffersRefused =
      true;
  rig.machine.typeTextWhenWaiting("ab");  // one key for each report
  Obj3DWindowHead win(rig.gui);
  win.Init(100, 100, 300, 250, 1, 7);
  win.Select();
  EXPECT_TRUE(win.Opened);
  EXPECT_FALSE(rig.machine.typedKeysPending());
  win.Close();
  EXPECT_FALSE(win.Opened);
  EXPECT_EQ(rig.gui.GXResult, platform::gxERR_INVALID_HEADER);
}

}  // namespace
}  // namespace game
