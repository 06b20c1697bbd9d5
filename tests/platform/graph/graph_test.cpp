#include "platform/graph/graph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <string>
#include <vector>

#include "platform/fonts/fonts.h"
#include "platform/machine/headless_machine.h"

namespace platform {
namespace {

using namespace bgi;

struct Box {
  int left, top, right, bottom;
  bool operator==(const Box&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
  return out << "(" << b.left << ", " << b.top << ")-(" << b.right << ", " << b.bottom << ")";
}

class GraphTest : public ::testing::Test {
 protected:
  void SetUp() override { open(EGA, EGAHi); }
  void open(int driver, int mode) {
    graph_.InitGraph(driver, mode, "");
    ASSERT_EQ(graph_.GraphResult(), grOk);
  }
  uint8_t at(int x, int y, int page = 0) {
    return machine_.video().page(page)[static_cast<size_t>(y * machine_.video().width() + x)];
  }
  std::vector<uint8_t> pageCopy(int page) {
    const auto p = machine_.video().page(page);
    return {p.begin(), p.end()};
  }
  // The smallest box around the pixels that are not 0.
  Box inked(int page = 0) {
    Box box{INT_MAX, INT_MAX, -1, -1};
    for (int y = 0; y < machine_.video().height(); ++y) {
      for (int x = 0; x < machine_.video().width(); ++x) {
        if (!at(x, y, page)) continue;
        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
               std::max(box.bottom, y)};
      }
    }
    return box;
  }

  HeadlessMachine machine_;
  Graph graph_{machine_};
};

TEST_F(GraphTest, ViewportOutsideTheScreenOrInvertedIsRefusedAndTheOldOneStays) {
  graph_.SetViewPort(10, 20, 100, 200, ClipOn);
  graph_.MoveTo(5, 6);
  const ViewPortType old = graph_.GetViewSettings();
  const ViewPortType refused[] = {
      {-1, 0, 100, 100, true}, {0, -1, 100, 100, true},  {0, 0, 640, 100, true},
      {0, 0, 100, 350, true},  {101, 0, 100, 100, true}, {0, 101, 100, 100, true},
  };
  for (const ViewPortType& v : refused) {
    graph_.SetViewPort(v.x1, v.y1, v.x2, v.y2, v.clip);
    EXPECT_EQ(graph_.GraphResult(), grError) << v.x1 << "," << v.y1 << "," << v.x2 << "," << v.y2;
    EXPECT_EQ(graph_.GetViewSettings(), old);
    EXPECT_EQ(graph_.GetX(), 5);
  }

  graph_.SetViewPort(0, 0, 639, 349, ClipOff);
  EXPECT_EQ(graph_.GraphResult(), grOk);
  EXPECT_EQ(graph_.GetX(), 0);
  EXPECT_EQ(graph_.GetY(), 0);
  graph_.SetViewPort(30, 40, 50, 60, ClipOn);
  graph_.PutPixel(2, 3, 9);
  EXPECT_EQ(at(32, 43), 9) << "coordinates are relative to the viewport";
  EXPECT_EQ(graph_.GetPixel(2, 3), 9);
}

TEST_F(GraphTest, ClippingCutsAtTheViewportOnlyWhenOnButAlwaysAtTheScreen) {
  graph_.SetViewPort(100, 100, 199, 149, ClipOn);
  graph_.Line(-10, 10, 200, 10);
  graph_.Bar(-5, 20, 300, 90);  // past the viewport's right and bottom edges
  EXPECT_EQ(inked(), (Box{100, 110, 199, 149}));
  machine_.video().setMode(VideoMode::Ega640x350);
  graph_.SetViewPort(100, 100, 199, 149, ClipOn);
  graph_.Bar(-20, -30, 10, 5);  // past its left and top edges
  EXPECT_EQ(inked(), (Box{100, 100, 110, 105}));

  machine_.video().setMode(VideoMode::Ega640x350);
  graph_.SetViewPort(100, 100, 199, 149, ClipOff);
  graph_.Line(-10, 10, 200, 10);
  EXPECT_EQ(inked(), (Box{90, 110, 300, 110}));

  machine_.video().setMode(VideoMode::Ega640x350);
  graph_.SetViewPort(600, 300, 639, 349, ClipOff);
  graph_.Bar(0, 0, 2'000'000'000, 2'000'000'000);
  graph_.Line(-1000, -1000, 1000, 1000);
  EXPECT_EQ(inked(), (Box{300, 0, 639, 349})) << "drawing never leaves the screen";
}

TEST_F(GraphTest, ExclusiveOrDrawnTwiceRestoresTheScreen) {
  graph_.SetFillStyle(SolidFill, 5);
  graph_.Bar(0, 0, 200, 100);
  const auto before = pageCopy(0);
  graph_.SetWriteMode(XORPut);
  graph_.SetColor(12);
  auto drawBoth = [&] {
    graph_.Line(3, 90, 180, 4);
    graph_.Rectangle(20, 20, 60, 50);
    graph_.Rectangle(70, 60, 90, 60);  // flat: one line
  };
  drawBoth();
  EXPECT_EQ(at(20, 20), 5 ^ 12) << "the rectangle's corners are drawn once";
  EXPECT_EQ(at(60, 50), 5 ^ 12);
  EXPECT_EQ(at(40, 20), 5 ^ 12);
  EXPECT_EQ(at(3, 90), 5 ^ 12);
  EXPECT_EQ(at(80, 60), 5 ^ 12);
  drawBoth();
  EXPECT_EQ(pageCopy(0), before);

  graph_.SetWriteMode(CopyPut);
  graph_.Rectangle(20, 20, 60, 50);
  EXPECT_EQ(at(20, 35), 12);
  EXPECT_EQ(at(40, 35), 5) << "no fill";
}

TEST_F(GraphTest, DottedLinesRunThePatternFromTheirFirstPoint) {
  graph_.SetLineStyle(DottedLn, 0, NormWidth);
  graph_.Line(10, 5, 41, 5);
  graph_.Line(41, 7, 10, 7);
  for (int i = 0; i < 32; ++i) {
    const bool on = (i % 4) < 2;  // 0xCCCC
    EXPECT_EQ(at(10 + i, 5) != 0, on) << i;
    EXPECT_EQ(at(41 - i, 7) != 0, on) << i;
  }
  graph_.SetLineStyle(SolidLn, 0, NormWidth);
  graph_.Line(10, 9, 41, 9);
  EXPECT_EQ(inked().right, 41);
  for (int x = 10; x <= 41; ++x) EXPECT_EQ(at(x, 9), 15);
}

TEST_F(GraphTest, ALineCutByTheViewportKeepsItsPatternFromItsFirstPoint) {
  const auto bit = [](int i) { return (0xF0E1u & (0x8000u >> (i % 16))) != 0; };
  const auto draw = [&](int x1, int y1, int x2, int y2) {
    machine_.video().setMode(VideoMode::Ega640x350);
    graph_.SetViewPort(100, 100, 199, 149, ClipOn);
    graph_.SetLineStyle(UserBitLn, 0xF0E1, NormWidth);  // no two quarters alike
    graph_.Line(x1, y1, x2, y2);
  };
  draw(-5, 3, 120, 3);  // rightwards, from beyond the left edge
  for (int i = 0; i < 100; ++i) EXPECT_EQ(at(100 + i, 103) != 0, bit(i + 5)) << i;
  draw(120, 5, -30, 5);  // leftwards, from beyond the right edge to beyond the left
  for (int i = 0; i < 100; ++i) EXPECT_EQ(at(199 - i, 105) != 0, bit(i + 21)) << i;
  EXPECT_GE(inked().left, 100);
  EXPECT_LE(inked().right, 199);
  draw(7, -9, 7, 80);  // down, from above the top
  for (int i = 0; i < 50; ++i) EXPECT_EQ(at(107, 100 + i) != 0, bit(i + 9)) << i;
  draw(9, 70, 9, 30);  // up, from below the bottom
  for (int i = 0; i < 20; ++i) EXPECT_EQ(at(109, 149 - i) != 0, bit(i + 21)) << i;
  EXPECT_EQ(inked().top, 130) << "the line ends at its last point";
  // Rows and columns beside the viewport, and off the screen, show nothing.
  for (const auto& [x1, y1, x2, y2] : {std::array{-50, -1, 300, -1},
                                       {-50, 50, 300, 50},
                                       {-1, -50, -1, 300},
                                       {100, -50, 100, 300}}) {
    draw(x1, y1, x2, y2);
    EXPECT_EQ(inked(), (Box{INT_MAX, INT_MAX, -1, -1})) << x1 << "," << y1;
  }
  for (const auto& [x1, y1, x2, y2] :
       {std::array{-9, -1, 900, -1}, {900, 350, -9, 350}, {-1, -9, -1, 900}, {640, 900, 640, -9}}) {
    machine_.video().setMode(VideoMode::Ega640x350);
    graph_.SetViewPort(0, 0, 639, 349, ClipOff);
    graph_.Line(x1, y1, x2, y2);
    EXPECT_EQ(inked(0), (Box{INT_MAX, INT_MAX, -1, -1})) << x1 << "," << y1;
    EXPECT_EQ(inked(1), (Box{INT_MAX, INT_MAX, -1, -1})) << x1 << "," << y1;
  }
}

struct JustifiedCase {
  int horiz, vert, size;
  Box box;  // of two full-block characters drawn at (100, 50)
};

TEST_F(GraphTest, TextIsPlacedByItsJustificationAndSize) {
  const JustifiedCase cases[] = {
      {LeftText, TopText, 1, {100, 50, 115, 57}},
      {LeftText, TopText, 0, {100, 50, 115, 57}},
      {CenterText, TopText, 1, {92, 50, 107, 57}},
      {CenterText, CenterText, 1, {92, 46, 107, 53}},
      {LeftText, TopText, 2, {100, 50, 131, 65}},
      {CenterText, TopText, 2, {84, 50, 115, 65}},
      {CenterText, CenterText, 2, {84, 42, 115, 57}},
  };
  for (const JustifiedCase& c : cases) {
    machine_.video().setMode(VideoMode::Ega640x350);
    graph_.SetTextStyle(DefaultFont, HorizDir, c.size);
    graph_.SetTextJustify(c.horiz, c.vert);
    graph_.OutTextXY(100, 50, "\xDB\xDB");
    EXPECT_EQ(inked(), c.box) << c.horiz << "," << c.vert << " size " << c.size;
  }
}

TEST_F(GraphTest, GlyphsAreDrawnFromTheFontScaledWithTransparentBackground) {
  graph_.SetFillStyle(SolidFill, 1);
  graph_.Bar(0, 0, 200, 100);
  graph_.SetColor(14);
  for (int size : {1, 2}) {
    graph_.SetTextStyle(DefaultFont, HorizDir, size);
    const int left = 10 + 40 * size;
    graph_.OutTextXY(left, 10, "F");
    const Glyph8x8& glyph = kFont8x8['F'];
    for (int y = 0; y < 8 * size; ++y) {
      for (int x = 0; x < 8 * size; ++x) {
        const bool set = glyph[static_cast<size_t>(y / size)] & (0x80 >> (x / size));
        EXPECT_EQ(at(left + x, 10 + y), set ? 14 : 1) << size << ": " << x << "," << y;
      }
    }
  }
}

TEST_F(GraphTest, OutTextAdvancesOnlyWhenLeftJustified) {
  EXPECT_EQ(graph_.TextWidth("abc"), 24);
  EXPECT_EQ(graph_.TextHeight("abc"), 8);
  graph_.SetViewPort(5, 5, 600, 300, ClipOn);
  graph_.MoveTo(10, 20);
  graph_.OutText("abc");
  EXPECT_EQ(graph_.GetX(), 34);
  graph_.OutTextXY(0, 0, "abc");
  EXPECT_EQ(graph_.GetX(), 34);
  graph_.SetTextJustify(CenterText, TopText);
  graph_.OutText("abc");
  EXPECT_EQ(graph_.GetX(), 34);
  EXPECT_EQ(graph_.GetY(), 20);
  graph_.SetTextJustify(LeftText, TopText);
  graph_.SetTextStyle(DefaultFont, HorizDir, 2);
  EXPECT_EQ(graph_.TextWidth("abc"), 48);
  EXPECT_EQ(graph_.TextHeight("abc"), 16);
  graph_.OutText("abc");
  EXPECT_EQ(graph_.GetX(), 82);
  EXPECT_EQ(graph_.GetTextSettings(),
            (TextSettingsType{DefaultFont, HorizDir, 2, LeftText, TopText}));
}

TEST_F(GraphTest, DrawingGoesToTheActivePageAndTheVisualPageIsShown) {
  graph_.SetActivePage(1);
  graph_.SetFillStyle(SolidFill, 4);
  graph_.Bar(10, 10, 20, 20);
  EXPECT_EQ(inked(0).right, -1) << "page 0 untouched";
  EXPECT_EQ(inked(1), (Box{10, 10, 20, 20}));
  EXPECT_EQ(graph_.GetPixel(15, 15), 4);

  const uint32_t red = egaColourToRgb(kDefaultEgaPalette[4]);
  EXPECT_EQ(machine_.frame().at(15, 15), 0u);
  graph_.SetVisualPage(1);
  EXPECT_EQ(machine_.frame().at(15, 15), red);
  graph_.SetVisualPage(0);
  EXPECT_EQ(machine_.frame().at(15, 15), 0u);
}

TEST_F(GraphTest, ResultIsReadOnceAndEveryCodeHasItsText) {
  graph_.SetTextJustify(7, 0);
  EXPECT_EQ(graph_.GraphResult(), grError);
  EXPECT_EQ(graph_.GraphResult(), grOk);
  EXPECT_EQ(Graph::GraphErrorMsg(grOk), "No error");
  EXPECT_EQ(Graph::GraphErrorMsg(grNotDetected), "Graphics hardware not detected");
  EXPECT_EQ(Graph::GraphErrorMsg(grFileNotFound), "Device driver file not found");
  EXPECT_EQ(Graph::GraphErrorMsg(grInvalidMode), "Invalid graphics mode for selected driver");
  EXPECT_EQ(Graph::GraphErrorMsg(grError), "Graphics error");
  EXPECT_EQ(Graph::GraphErrorMsg(grInvalidVersion), "Invalid version number");
  for (int code = grInvalidDeviceNum; code <= grOk; ++code) {
    EXPECT_EQ(Graph::GraphErrorMsg(code).find("(" + std::to_string(code)), std::string::npos)
        << code << " has a text of its own";
  }
}

TEST(GraphStartTest, OpensTheRequestedModeWithEverySettingReset) {
  HeadlessMachine machine;
  Graph graph(machine);
  EXPECT_GE(graph.RegisterBGIdriver(), 0);
  EXPECT_EQ(graph.RegisterBGIfont("Small"), SmallFont);
  EXPECT_EQ(graph.RegisterBGIfont("Triplex"), TriplexFont);
  int driver = Detect, mode = 0;
  graph.DetectGraph(driver, mode);
  EXPECT_EQ(driver, VGA);
  driver = VGA, mode = VGAHi;
  graph.InitGraph(driver, mode, "");
  EXPECT_EQ(graph.GraphResult(), grOk);
  EXPECT_EQ(machine.video().mode(), VideoMode::Vga640x480);
  EXPECT_EQ(graph.GetMaxY(), 479);

  graph.SetViewPort(1, 2, 3, 4, ClipOff);
  graph.SetColor(3);
  graph.SetTextJustify(CenterText, CenterText);
  graph.SetActivePage(1);
  graph.MoveTo(7, 7);
  driver = EGA, mode = EGAHi;
  graph.InitGraph(driver, mode, "");
  EXPECT_EQ(machine.video().mode(), VideoMode::Ega640x350);
  EXPECT_EQ(graph.GetMaxX(), 639);
  EXPECT_EQ(graph.GetMaxY(), 349);
  EXPECT_EQ(graph.GetViewSettings(), (ViewPortType{0, 0, 639, 349, ClipOn}));
  EXPECT_EQ(graph.GetColor(), 15);
  EXPECT_EQ(graph.GetTextSettings(), TextSettingsType{});
  EXPECT_EQ(graph.activePage(), 0);
  EXPECT_EQ(graph.GetX(), 0);

  // Out to text mode and back to the same mode, cleared.
  graph.Bar(0, 0, 9, 9);
  graph.RestoreCrtMode();
  EXPECT_EQ(machine.video().mode(), VideoMode::Text80x25);
  graph.SetGraphMode(graph.GetGraphMode());
  EXPECT_EQ(machine.video().mode(), VideoMode::Ega640x350);
  EXPECT_EQ(machine.video().page(0)[0], 0);
  graph.CloseGraph();
  EXPECT_EQ(machine.video().mode(), VideoMode::Text80x25);
  graph.Bar(0, 0, 9, 9);  // ignored while closed

  driver = EGA, mode = 0;
  graph.InitGraph(driver, mode, "");
  EXPECT_EQ(driver, grInvalidMode);
  EXPECT_EQ(graph.GraphResult(), grInvalidMode);
}

struct StartFault {
  const char* name;
  bool Faults::*fault;
};

TEST(GraphStartTest, EachFaultRefusesItsStepWithAnError) {
  const StartFault faults[] = {
      {"driver", &Faults::driverRegistrationRefused},
      {"small", &Faults::smallFontRefused},
      {"triplex", &Faults::triplexFontRefused},
      {"detect", &Faults::noEgaOrVga},
      {"init", &Faults::initGraphFails},
  };
  for (const StartFault& f : faults) {
    SCOPED_TRACE(f.name);
    HeadlessMachine machine;
    machine.faults().*f.fault = true;
    Graph graph(machine);
    const bool driverRefused = f.fault == &Faults::driverRegistrationRefused;
    EXPECT_EQ(graph.RegisterBGIdriver() < 0, driverRefused);
    EXPECT_EQ(graph.GraphResult(), driverRefused ? grInvalidDriver : grOk);
    EXPECT_EQ(graph.RegisterBGIfont("Small") < 0, f.fault == &Faults::smallFontRefused);
    EXPECT_EQ(graph.RegisterBGIfont("Triplex") < 0, f.fault == &Faults::triplexFontRefused);
    graph.GraphResult();

    int driver = Detect, mode = 0;
    graph.DetectGraph(driver, mode);
    const bool undetected = f.fault == &Faults::noEgaOrVga;
    EXPECT_EQ(driver, undetected ? grNotDetected : VGA);
    EXPECT_EQ(graph.GraphResult(), undetected ? grNotDetected : grOk);

    driver = EGA, mode = EGAHi;
    graph.InitGraph(driver, mode, "");
    const int expected = undetected                           ? grNotDetected
                         : f.fault == &Faults::initGraphFails ? grFileNotFound
                                                              : grOk;
    EXPECT_EQ(graph.GraphResult(), expected);
    EXPECT_EQ(driver, expected == grOk ? EGA : expected);
    EXPECT_EQ(machine.video().mode(),
              expected == grOk ? VideoMode::Ega640x350 : VideoMode::Text80x25);
  }
}

}  // namespace
}  // namespace platform
