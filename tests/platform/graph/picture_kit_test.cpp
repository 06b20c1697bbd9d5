/*
 * Checks PictureKit, which keeps pictures in off-screen buffers, copies them to and from the video
 * pages, loads PCX files into them and reveals them with a spiral effect. Most tests use one
 * arithmetic pattern: it is painted on a page or written to a file, goes through a buffer, and is
 * compared pixel by pixel where it lands. The kit shares the machine with a Graph object, which
 * must open the mode first and whose active page decides where the effect draws. Buffers are named
 * by headers, and a header is of use just while its buffer exists.
 */
#include "platform/graph/picture_kit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/codecs/pcx.h"
#include "platform/dos/dos.h"
#include "platform/machine/headless_machine.h"
#include "tests/support/test_directory.h"

namespace platform {
namespace {

// A pattern with a different value at neighbouring pixels in both directions.
uint8_t pattern(int x, int y) {
  // One step right adds 7 and one step down adds 3, modulo 16, so (0, 0) is 1, (1, 0) is 8 and (0,
  // 1) is 4. It repeats every 16 pixels both ways, so a shift by 16 would go unnoticed. Some
  // values are 0, for example at (9, 0).
  return static_cast<uint8_t>((x * 7 + y * 3 + 1) & 15);
}

class PictureKitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Locals, because InitGraph takes both by reference. The display type is set separately and
    // must match the mode opened here.
    int driver = bgi::EGA, mode = bgi::EGAHi;
    graph_.InitGraph(driver, mode, "");
    ASSERT_EQ(kit_.gxSetDisplay(gxEGA_10), gxSUCCESS);
  }

  // Returns a reference so tests can also write pixels. The row length is fixed at 640.
  uint8_t& at(int x, int y, int page = 0) {
    return machine_.video().page(page)[static_cast<size_t>(y * 640 + x)];
  }
  void clear(int page) { std::ranges::fill(machine_.video().page(page), 0); }
  void paintPattern(int page) {
    for (int y = 0; y < 350; ++y) {
      for (int x = 0; x < 640; ++x) at(x, y, page) = pattern(x, y);
    }
  }
  // Where the rectangle's pixels differ from the picture placed at its corner.
  int mismatches(int left, int top, int width, int height, int page,
                 const std::function<uint8_t(int, int)>& expected) {
    // Counts the differing pixels, so 0 means an exact match. The coordinates given to expected
    // are relative to the rectangle's corner, not to the page.
    int count = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) count += at(left + x, top + y, page) != expected(x, y);
    }
    return count;
  }
  // Gives less than the painted area for the pattern, since its 0 values look like blank screen.
  int inkedPixels(int page) {
    const auto p = machine_.video().page(page);
    return static_cast<int>(std::count_if(p.begin(), p.end(), [](uint8_t v) { return v != 0; }));
  }
  std::vector<uint8_t> writePcx(const std::string& name, int width, int height, int colours = 16) {
    PcxImage image;
    image.width = width;
    image.height = height;
    image.colours = colours;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) image.pixels.push_back(pattern(x, y));
    }
    // The encoded bytes are also returned, so a test can cut them short and store a damaged copy.
    std::vector<uint8_t> bytes = encodePcx(image);
    put(name, bytes);
    return bytes;
  }
  void put(const std::string& name, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(dos_.writeFile(name, bytes));
  }
  GXHEADER fullScreenPicture() {
    GXHEADER h;
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(kit_.gxCreateVirtual(gxCMM, h, gxEGA_10, 640, 350), gxSUCCESS);
    paintPattern(0);
    EXPECT_EQ(kit_.gxDisplayVirtual(0, 0, 639, 349, 0, h, 0, 0), gxSUCCESS);
    // Leaves page 0 blank, so whatever a test finds there later came from the buffer.
    clear(0);
    return h;
  }

  // Declared in the order they depend on each other: the kit is built last, from the machine, Dos
  // and Graph above it.
  testsupport::TestDirectory dir_;
  HeadlessMachine machine_;
  Dos dos_{machine_, dir_};
  Graph graph_{machine_};
  PictureKit kit_{machine_, dos_, graph_};
};

TEST_F(PictureKitTest, BuffersAreMadeAndReleasedOnce) {
  GXHEADER h;
  ASSERT_EQ(kit_.gxCreateVirtual(gxCMM, h, gxEGA_10, 30, 20), gxSUCCESS);
  EXPECT_TRUE(h.valid);
  // x2 and y2 are the last column and row, so a width of 30 gives a difference of 29.
  EXPECT_EQ(h.x2 - h.x1, 29);
  EXPECT_EQ(h.y2 - h.y1, 19);
  // Taken while the buffer exists, so its valid flag stays true after the release. The kit must
  // therefore check the buffer itself and not trust the flag.
  const GXHEADER copy = h;
  EXPECT_EQ(kit_.gxDestroyVirtual(h), gxSUCCESS);
  EXPECT_FALSE(h.valid);
  EXPECT_EQ(kit_.gxDestroyVirtual(h), gxERR_INVALID_HEADER);
  GXHEADER stale = copy;
  EXPECT_EQ(kit_.gxDestroyVirtual(stale), gxERR_INVALID_HEADER) << "a copy names the same buffer";
  EXPECT_EQ(kit_.gxVirtualDisplay(copy, 0, 0, 0, 0, 9, 9, 0), gxERR_INVALID_HEADER);
  EXPECT_EQ(kit_.gxDisplayVirtual(0, 0, 9, 9, 0, copy, 0, 0), gxERR_INVALID_HEADER);
  EXPECT_EQ(kit_.fxVirtualDisplay(copy, 0, 0, 0, 0, 9, 9, fxIN), gxERR_INVALID_HEADER);
  EXPECT_EQ(kit_.pcxFreeImage(stale), gxERR_INVALID_HEADER);

  // Each of these calls has one bad argument: an empty side, a side one over the limit, an unknown
  // display type, an unknown memory kind. None may leave the header valid.
  EXPECT_EQ(kit_.gxCreateVirtual(gxCMM, h, gxEGA_10, 0, 20), gxERR_BOUNDS);
  EXPECT_EQ(kit_.gxCreateVirtual(gxCMM, h, gxEGA_10, 20, PictureKit::kMaxBufferSide + 1),
            gxERR_BOUNDS);
  EXPECT_EQ(kit_.gxCreateVirtual(gxCMM, h, 6, 20, 20), gxERR_DISPLAY);
  EXPECT_EQ(kit_.gxCreateVirtual(3, h, gxEGA_10, 20, 20), gxERR_ARGUMENT);
  EXPECT_FALSE(h.valid);
  // A buffer may have another display type than the one selected in SetUp.
  EXPECT_EQ(kit_.gxCreateVirtual(gxCMM, h, gxVGA_12, 20, 20), gxSUCCESS);
}

// Pairs a fault with the one memory kind it must hit and the code expected for it: out of memory,
// or the store not being installed.
struct KindCase {
  const char* name;
  bool Faults::*fault;
  int kind;
  int result;
};

TEST(PictureKitMemoryTest, EachMemoryKindRefusesUnderItsFault) {
  const KindCase cases[] = {
      {"conventional", &Faults::conventionalBuffersRefused, gxCMM, gxERR_NO_MEMORY},
      {"expanded", &Faults::expandedBuffersRefused, gxEMM, gxERR_NO_MEMORY},
      {"no expanded memory", &Faults::noExpandedMemory, gxEMM, gxERR_NOT_INSTALLED},
      {"disk", &Faults::diskBuffersRefused, gxDMM, gxERR_NO_MEMORY},
      {"no disk store", &Faults::diskStoreRefused, gxDMM, gxERR_NOT_INSTALLED},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new machine and kit per row, so neither faults nor an installed disk store carry over.
    HeadlessMachine machine;
    machine.faults().*c.fault = true;
    testsupport::TestDirectory directory;
    Dos dos(machine, directory.path());
    Graph graph(machine);
    PictureKit kit(machine, dos, graph);
    // The disk store has to be installed before gxDMM buffers can be made, so this comes before
    // the loop over the kinds. It fails under its own fault alone.
    EXPECT_EQ(kit.gxInstallDMM("", 0) == gxSUCCESS, c.fault != &Faults::diskStoreRefused);
    EXPECT_EQ(kit.gxDMInstalled() == gxSUCCESS, c.fault != &Faults::diskStoreRefused);
    EXPECT_EQ(kit.gxEMInstalled() == gxSUCCESS, c.fault != &Faults::noExpandedMemory);
    for (int kind : {gxCMM, gxEMM, gxDMM}) {
      GXHEADER h;
      // The fault must stop its own kind and leave the other two working.
      EXPECT_EQ(kit.gxCreateVirtual(kind, h, gxEGA_10, 8, 8), kind == c.kind ? c.result : gxSUCCESS)
          << "kind " << kind;
      EXPECT_EQ(h.valid, kind != c.kind);
    }
  }
}

TEST(PictureKitMemoryTest, RemovingTheDiskStoreReleasesItsBuffers) {
  HeadlessMachine machine;
  testsupport::TestDirectory directory;
  Dos dos(machine, directory.path());
  Graph graph(machine);
  PictureKit kit(machine, dos, graph);
  // Nothing is installed yet, so there is nothing to remove.
  EXPECT_EQ(kit.gxRemoveDMM(0), gxERR_NOT_INSTALLED);
  ASSERT_EQ(kit.gxInstallDMM("", 0), gxSUCCESS);
  GXHEADER onDisk, inMemory;
  ASSERT_EQ(kit.gxCreateVirtual(gxDMM, onDisk, gxEGA_10, 8, 8), gxSUCCESS);
  ASSERT_EQ(kit.gxCreateVirtual(gxCMM, inMemory, gxEGA_10, 8, 8), gxSUCCESS);
  EXPECT_EQ(kit.gxRemoveDMM(0), gxSUCCESS);
  EXPECT_NE(kit.gxDMInstalled(), gxSUCCESS);
  // Removing the store released this buffer, so its header is stale, while the conventional one
  // below can still be destroyed.
  EXPECT_EQ(kit.gxDestroyVirtual(onDisk), gxERR_INVALID_HEADER);
  EXPECT_EQ(kit.gxDestroyVirtual(inMemory), gxSUCCESS);
}

TEST_F(PictureKitTest, ScreenToBufferAndBackByPage) {
  paintPattern(0);
  GXHEADER h;
  ASSERT_EQ(kit_.gxCreateVirtual(gxCMM, h, gxEGA_10, 50, 40), gxSUCCESS);
  // Corners in either order.
  ASSERT_EQ(kit_.gxDisplayVirtual(149, 89, 100, 50, 0, h, 0, 0), gxSUCCESS);
  clear(0);
  // The whole page: the saved rectangle placed with its top-left at (left, top)
  // and showing from (fromX, fromY) of the buffer, and 0 elsewhere.
  auto placed = [](int left, int top, int width, int height, int fromX = 0, int fromY = 0) {
    // Captures by copy, because the returned function outlives the parameters of placed. The
    // offsets 100 and 50 are the corner the rectangle was saved from.
    return [=](int x, int y) {
      const bool inside = x >= left && x < left + width && y >= top && y < top + height;
      return inside ? pattern(100 + fromX + x - left, 50 + fromY + y - top) : uint8_t{0};
    };
  };

  ASSERT_EQ(kit_.gxVirtualDisplay(h, 0, 0, 300, 200, 349, 239, 1), gxSUCCESS);
  EXPECT_EQ(mismatches(0, 0, 640, 350, 1, placed(300, 200, 50, 40)), 0);
  EXPECT_EQ(inkedPixels(0), 0) << "page 1 is the second video page";

  ASSERT_EQ(kit_.gxVirtualDisplay(h, 0, 0, 10, 20, 59, 59, 2), gxSUCCESS);
  EXPECT_EQ(mismatches(0, 0, 640, 350, 0, placed(10, 20, 50, 40)), 0) << "page 2 is page 0";
  // Pages 0 and 1 exist and 2 stands for page 0; 3 is refused.
  EXPECT_EQ(kit_.gxVirtualDisplay(h, 0, 0, 10, 20, 59, 59, 3), gxERR_BOUNDS);

  // Copies leave out what lies outside the buffer or the screen.
  clear(0);
  // Starting at (20, 10), the 50 x 40 buffer has 30 x 30 pixels left, but from (620, 330) the
  // screen has room for 20 x 20.
  ASSERT_EQ(kit_.gxVirtualDisplay(h, 20, 10, 620, 330, 679, 379, 0), gxSUCCESS);
  EXPECT_EQ(mismatches(0, 0, 640, 350, 0, placed(620, 330, 20, 20, 20, 10)), 0);
  clear(0);
  // The first 10 columns and 5 rows fall off the screen, so 40 x 35 pixels appear at the corner,
  // starting from (10, 5) of the buffer.
  ASSERT_EQ(kit_.gxVirtualDisplay(h, 0, 0, -10, -5, 39, 34, 0), gxSUCCESS);
  EXPECT_EQ(mismatches(0, 0, 640, 350, 0, placed(0, 0, 40, 35, 10, 5)), 0);
  // A source rectangle larger than the screen with a negative place in the buffer is cut the same
  // way and is not an error.
  EXPECT_EQ(kit_.gxDisplayVirtual(-5, -5, 700, 400, 0, h, -3, -3), gxSUCCESS);
}

TEST_F(PictureKitTest, PicturesLoadIntoNewAndExistingBuffers) {
  writePcx("pic.zim", 37, 23);
  GXHEADER h;
  ASSERT_EQ(kit_.pcxFileImage(gxCMM, "PIC.ZIM", h, gxUSE_DISPLAY), gxSUCCESS);
  EXPECT_TRUE(h.valid);
  EXPECT_EQ(h.width(), 37);
  EXPECT_EQ(h.height(), 23);
  // gxUSE_DISPLAY resolves to the type chosen in SetUp, and the header stores that result.
  EXPECT_EQ(h.displayType, gxEGA_10);
  ASSERT_EQ(kit_.gxVirtualDisplay(h, 0, 0, 100, 100, 136, 122, 0), gxSUCCESS);
  EXPECT_EQ(mismatches(100, 100, 37, 23, 0, pattern), 0);
  EXPECT_EQ(kit_.pcxFreeImage(h), gxSUCCESS);

  GXHEADER strip;
  ASSERT_EQ(kit_.gxCreateVirtual(gxEMM, strip, gxEGA_10, 64, 40), gxSUCCESS);
  // The 37 x 23 picture covers columns 10 to 46 and rows 5 to 27. The expectation below also
  // relies on a new buffer being filled with 0.
  ASSERT_EQ(kit_.pcxFileVirtual("pic.zim", strip, 10, 5), gxSUCCESS);
  clear(0);
  ASSERT_EQ(kit_.gxVirtualDisplay(strip, 0, 0, 0, 0, 63, 39, 0), gxSUCCESS);
  EXPECT_EQ(mismatches(0, 0, 64, 40, 0,
                       [](int x, int y) {
                         const bool inside = x >= 10 && x < 47 && y >= 5 && y < 28;
                         return inside ? pattern(x - 10, y - 5) : uint8_t{0};
                       }),
            0);
  // Partly outside the buffer: the rest is left out.
  EXPECT_EQ(kit_.pcxFileVirtual("pic.zim", strip, 50, 30), gxSUCCESS);
}

TEST_F(PictureKitTest, MissingOrDamagedPicturesFailAndLeaveTheHeaderInvalid) {
  const std::vector<uint8_t> good = writePcx("good.zim", 20, 10);
  put("cut.zim", {good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2)});
  put("junk.zim", std::vector<uint8_t>(300, 0x55));
  put("empty.zim", {});
  // A well-formed file, but with 256 colours, which counts as a bad format here.
  writePcx("deep.zim", 20, 10, 256);
  const std::pair<const char*, int> cases[] = {
      {"none.zim", gxERR_FILE_NOT_FOUND}, {"cut.zim", pcxERR_BAD_FORMAT},
      {"junk.zim", pcxERR_BAD_FORMAT},    {"empty.zim", pcxERR_BAD_FORMAT},
      {"deep.zim", pcxERR_BAD_FORMAT},
  };
  GXHEADER existing;
  ASSERT_EQ(kit_.gxCreateVirtual(gxCMM, existing, gxEGA_10, 20, 10), gxSUCCESS);
  for (const auto& [file, result] : cases) {
    GXHEADER h;
    // Set on purpose, so the check below proves that a failed load clears the flag.
    h.valid = true;
    EXPECT_EQ(kit_.pcxFileImage(gxCMM, file, h, gxUSE_DISPLAY), result) << file;
    EXPECT_FALSE(h.valid) << file;
    EXPECT_EQ(kit_.pcxFileVirtual(file, existing, 0, 0), result) << file;
  }
  GXHEADER never;
  EXPECT_EQ(kit_.pcxFileVirtual("good.zim", never, 0, 0), gxERR_INVALID_HEADER);
}

TEST_F(PictureKitTest, DisplayTypeSelectsTheModeThatSetModeSwitchesTo) {
  at(5, 5) = 9;
  EXPECT_EQ(kit_.gxSetMode(gxGRAPHICS), gxSUCCESS);
  EXPECT_EQ(at(5, 5), 9) << "already in the mode: not cleared";
  EXPECT_EQ(kit_.gxSetDisplay(6), gxERR_DISPLAY);
  // Choosing a display type only prepares the change; gxSetMode then switches to the matching
  // mode.
  ASSERT_EQ(kit_.gxSetDisplay(gxVGA_12), gxSUCCESS);
  EXPECT_EQ(kit_.gxSetMode(gxGRAPHICS), gxSUCCESS);
  EXPECT_EQ(machine_.video().mode(), VideoMode::Vga640x480);
  machine_.faults().displayTypeRefused = true;
  EXPECT_NE(kit_.gxSetDisplay(gxEGA_10), gxSUCCESS);
}

TEST_F(PictureKitTest, SpiralEndsWithThePlainCopy) {
  paintPattern(0);
  GXHEADER h;
  ASSERT_EQ(kit_.gxCreateVirtual(gxCMM, h, gxEGA_10, 100, 60), gxSUCCESS);
  ASSERT_EQ(kit_.gxDisplayVirtual(0, 0, 99, 59, 0, h, 0, 0), gxSUCCESS);
  ASSERT_EQ(kit_.fxSetEffect(fxSPIRAL), gxSUCCESS);
  for (int direction : {fxIN, fxOUT}) {
    clear(0);
    clear(1);
    // 91 x 51: partial cells at the right and bottom; the source runs past the buffer.
    ASSERT_EQ(kit_.fxVirtualDisplay(h, 13, 12, 200, 100, 290, 150, direction), gxSUCCESS);
    ASSERT_EQ(kit_.gxVirtualDisplay(h, 13, 12, 200, 100, 290, 150, 1), gxSUCCESS);
    const auto p0 = machine_.video().page(0);
    const auto p1 = machine_.video().page(1);
    // The effect drew on active page 0 and the plain copy on page 1. Comparing whole pages also
    // catches pixels drawn outside the rectangle.
    EXPECT_TRUE(std::equal(p0.begin(), p0.end(), p1.begin())) << "direction " << direction;
  }
  EXPECT_NE(kit_.fxSetEffect(3), gxSUCCESS);
  EXPECT_EQ(kit_.fxVirtualDisplay(h, 0, 0, 0, 0, 9, 9, 0), gxERR_ARGUMENT);
}

TEST_F(PictureKitTest, SpiralGoesToTheActivePage) {
  const GXHEADER h = fullScreenPicture();
  // fxVirtualDisplay has no page argument and follows Graph's active page. This comes after the
  // picture is saved, which uses page 0.
  graph_.SetActivePage(1);
  ASSERT_EQ(kit_.fxVirtualDisplay(h, 0, 0, 0, 0, 639, 349, fxOUT), gxSUCCESS);
  EXPECT_EQ(inkedPixels(0), 0);
  EXPECT_EQ(mismatches(0, 0, 640, 350, 1, pattern), 0);
}

TEST_F(PictureKitTest, SpiralClosesInFromTheTopLeftAndGrowsFromTheCentre) {
  const GXHEADER h = fullScreenPicture();
  // A 9 x 9 grid of cells. The time limit stops the run the first time it
  // pays for its steps, a few cells in.
  struct Probe {
    int direction;
    bool topLeft, centre, bottomRight;
  };
  for (const Probe& probe : {Probe{fxIN, true, false, false}, Probe{fxOUT, false, true, false}}) {
    clear(0);
    // With the limit set to the present moment, the first step that costs time throws and leaves
    // the spiral half drawn.
    machine_.setTimeLimit(machine_.micros());
    EXPECT_THROW(kit_.fxVirtualDisplay(h, 0, 0, 0, 0, 71, 71, probe.direction), HeadlessTimeLimit);
    // Lifts the limit again, so that the next round can run.
    machine_.setTimeLimit(UINT64_MAX);
    // A cell counts as drawn when all of its 64 pixels match the picture.
    auto drawn = [&](int column, int row) {
      return mismatches(column * 8, row * 8, 8, 8, 0,
                        [&](int x, int y) { return pattern(column * 8 + x, row * 8 + y); }) == 0;
    };
    SCOPED_TRACE(probe.direction);
    EXPECT_EQ(drawn(0, 0), probe.topLeft);
    EXPECT_EQ(drawn(4, 4), probe.centre);
    EXPECT_EQ(drawn(8, 8), probe.bottomRight);
    EXPECT_GT(inkedPixels(0), 0);
    // Half of the 72 x 72 area is 2592 pixels; staying below it shows that the run stopped early.
    EXPECT_LT(inkedPixels(0), 72 * 72 / 2);
  }
}

TEST_F(PictureKitTest, SpiralTakesItsTimeAndIsShownAsItTurns) {
  const GXHEADER h = fullScreenPicture();
  uint64_t start = machine_.micros();
  const uint64_t presents = machine_.presentCount();
  ASSERT_EQ(kit_.fxVirtualDisplay(h, 0, 0, 0, 0, 639, 349, fxIN), gxSUCCESS);
  const uint64_t fullScreen = machine_.micros() - start;
  // 640 x 350 makes 80 x 44 = 3520 cells, so about 0.4 seconds is near 114 microseconds a cell.
  EXPECT_GT(fullScreen, 380'000u);
  EXPECT_LT(fullScreen, 420'000u);
  EXPECT_GT(machine_.presentCount() - presents, 100u) << "presented as the time is paid";

  // A title picture of 260 x 105 at delay 1.
  ASSERT_EQ(kit_.fxSetDelay(1), gxSUCCESS);
  start = machine_.micros();
  ASSERT_EQ(kit_.fxVirtualDisplay(h, 0, 0, 100, 100, 359, 204, fxOUT), gxSUCCESS);
  const uint64_t title = machine_.micros() - start;
  EXPECT_GE(title, 500'000u);
  EXPECT_LE(title, 1'000'000u);
}

}  // namespace
}  // namespace platform
