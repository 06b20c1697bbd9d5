#include "game/toolkit/animate.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/toolkit/picture_loader.h"
#include "tests/game/toolkit/picture_rig.h"
#include "tests/support/test_directory.h"

namespace game {
namespace {

using test::PictureRig;
using test::WritePicture;

// A strip of three frames of 10 x 6 pixels; no pixel is black.
constexpr int kFrameWidth = 10;
constexpr int kFrameHeight = 6;
constexpr int kFrames = 3;
uint8_t StripColour(int x, int y) {
  return static_cast<uint8_t>((x + 3 * y) % 15 + 1);
}

class PictureObjectTest : public ::testing::Test {
 protected:
  PictureObjectTest() {
    WritePicture(dir.path() / "STRIP.ZIM", kFrames * kFrameWidth, kFrameHeight, StripColour);
  }
  void writeButtons(const char* name) {
    WritePicture(dir.path() / name, 2 * PlacedStrip::FrameWidth, PlacedStrip::FrameHeight,
                 StripColour);
  }

  testsupport::TestDirectory dir;
  PictureRig rig{dir.path()};
};

TEST_F(PictureObjectTest, DisplayCopiesTheFrameFromOneColumnPastItsStart) {
  struct Case {
    int16_t frame;
    bool drawn;
  };
  // Frame 3 starts at column 30, past the strip's right edge (29).
  for (const Case c :
       {Case{0, true}, Case{1, true}, Case{2, true}, Case{3, false}, Case{100, false}}) {
    PictureRig r{dir.path()};
    MIDObj strip(r.gui, r.kit);
    strip.Init("STRIP.ZIM", kFrameWidth, kFrameHeight);
    const int16_t posX = 100, posY = 50;
    strip.Display(posX, posY, c.frame);
    for (int y = posY - 2; y <= posY + kFrameHeight + 2; ++y) {
      for (int x = posX - 2; x <= posX + kFrameWidth + 2; ++x) {
        // Screen (posX + 1 + i, posY + j) shows strip (frame * 10 + 1 + i, j), where
        // the strip has such a pixel.
        const int sx = c.frame * kFrameWidth + 1 + (x - posX - 1), sy = y - posY;
        const bool inTarget =
            x > posX && x <= posX + kFrameWidth && y >= posY && y <= posY + kFrameHeight;
        const bool inStrip = sx < kFrames * kFrameWidth && sy < kFrameHeight;
        const uint8_t expected = c.drawn && inTarget && inStrip ? StripColour(sx, sy) : 0;
        ASSERT_EQ(r.pixel(x, y), expected) << "frame " << c.frame << " at " << x << "," << y;
      }
    }
    EXPECT_TRUE(r.machine.toneLog().empty()) << "nothing reported";
  }
}

TEST_F(PictureObjectTest, AMissingPictureIsReportedWhenShownAndTheGameGoesOn) {
  BG2Obj buttons(rig.gui, rig.kit);
  buttons.Init(125, 154);
  EXPECT_FALSE(buttons.DVH.valid);
  EXPECT_TRUE(rig.machine.toneLog().empty()) << "loading reports nothing";

  int errorInk = 0;
  rig.machine.whenWaiting([&] {
    for (int x = 50; x < 50 + 8 * 12; ++x) errorInk += rig.pixel(x, 53) == 14;
  });
  rig.machine.typeTextWhenWaiting("x");
  buttons.Display(125, 154, 0);
  EXPECT_GT(errorInk, 0) << "\"GX ERROR: -1\" shown until a key";
  ASSERT_FALSE(rig.machine.toneLog().empty());
  EXPECT_EQ(rig.machine.toneLog().front().hertz, 896u) << "the bell";
  EXPECT_FALSE(rig.machine.typedKeysPending());
  EXPECT_EQ(rig.screen(), std::vector<uint8_t>(640 * 350, 0)) << "the message is erased";
}

TEST_F(PictureObjectTest, ButtonStripsLoadTheirFilesWithFramesOf40By30) {
  writeButtons("BG2.ZIM");
  writeButtons("BG3.ZIM");
  std::unique_ptr<PlacedStrip> strips[] = {std::make_unique<BG2Obj>(rig.gui, rig.kit),
                                           std::make_unique<BG3Obj>(rig.gui, rig.kit)};
  static_cast<BG2Obj&>(*strips[0]).Init(125, 154);
  static_cast<BG3Obj&>(*strips[1]).Init(7, 9);
  EXPECT_EQ(strips[0]->MainFileName, "BG2.ZIM");
  EXPECT_EQ(strips[1]->MainFileName, "BG3.ZIM");
  for (const auto& strip : strips) {
    EXPECT_TRUE(strip->DVH.valid) << strip->MainFileName;
    EXPECT_EQ(strip->X, 40);
    EXPECT_EQ(strip->Y, 30);
  }
  EXPECT_EQ(strips[0]->PX, 125);
  EXPECT_EQ(strips[0]->PY, 154);
  EXPECT_EQ(strips[1]->PX, 7);
  EXPECT_EQ(strips[1]->PY, 9);

  platform::GXHEADER picture = strips[0]->DVH;
  strips[0].reset();
  EXPECT_EQ(rig.kit.gxDestroyVirtual(picture), platform::gxERR_INVALID_HEADER)
      << "released with the object";
}

TEST_F(PictureObjectTest, LoaderTriesConventionalThenExpandedThenTheDiskStore) {
  struct Case {
    bool conventionalRefused, expandedRefused, noExpanded, diskRefused, noDiskStore;
    int kind;    // where the picture went, or -1
    int result;  // of the last attempt
  };
  const std::vector<Case> cases = {
      {false, false, false, false, false, platform::gxCMM, 0},
      {true, false, false, false, false, platform::gxEMM, 0},
      {true, true, false, false, false, platform::gxDMM, 0},
      {true, false, true, false, false, platform::gxDMM, 0},
      {true, true, false, true, false, -1, platform::gxERR_NO_MEMORY},
      // Neither missing kind is tried: their "not installed" never shows.
      {true, false, true, false, true, -1, platform::gxERR_NO_MEMORY},
  };
  for (const Case& c : cases) {
    PictureRig r{dir.path()};
    auto& faults = r.machine.faults();
    faults.conventionalBuffersRefused = c.conventionalRefused;
    faults.expandedBuffersRefused = c.expandedRefused;
    faults.noExpandedMemory = c.noExpanded;
    faults.diskBuffersRefused = c.diskRefused;
    if (c.noDiskStore) r.kit.gxRemoveDMM(0);
    platform::GXHEADER picture;
    const int16_t result = LoadGXH(r.kit, "strip.zim", picture);
    const std::string what = "case " + std::to_string(&c - cases.data());
    EXPECT_EQ(result, c.result) << what;
    EXPECT_EQ(picture.valid, c.kind >= 0) << what;
    if (c.kind >= 0) {
      EXPECT_EQ(picture.memoryKind, c.kind) << what;
      EXPECT_EQ(picture.width(), kFrames * kFrameWidth) << what;
    }
  }

  platform::GXHEADER missing;
  rig.gui.LoadGXH("NOPE.ZIM", missing);
  EXPECT_EQ(rig.gui.GXResult, platform::gxERR_FILE_NOT_FOUND) << "kept in GXResult";
  EXPECT_FALSE(missing.valid);
  EXPECT_TRUE(PictureLoaded(26));
  EXPECT_FALSE(PictureLoaded(27));
  EXPECT_FALSE(PictureLoaded(-1));
}

TEST_F(PictureObjectTest, CreatingAStripKeepsTheModeAndTheScreen) {
  writeButtons("BG3.ZIM");
  for (const bool vga : {false, true}) {
    PictureRig r{dir.path()};
    if (vga) r.useVgaMode();
    const platform::VideoMode mode = r.machine.video().mode();
    r.paintWholePage();
    const auto page = r.machine.video().page(0);
    const std::vector<uint8_t> before(page.begin(), page.end());

    BG3Obj cards(r.gui, r.kit);
    cards.Init(0, 0);
    EXPECT_EQ(r.machine.video().mode(), mode) << "vga " << vga;
    const auto after = r.machine.video().page(0);
    EXPECT_TRUE(std::equal(after.begin(), after.end(), before.begin(), before.end()))
        << "nothing cleared, vga " << vga;

    // The strip shows in either mode, and later pictures share its display type.
    cards.Display(200, 300, 1);
    EXPECT_EQ(r.machine.video().page(0)[301 * 640 + 201], StripColour(41, 1)) << "vga " << vga;
    platform::GXHEADER next;
    ASSERT_EQ(LoadGXH(r.kit, "BG3.ZIM", next), 0);
    EXPECT_EQ(next.displayType, platform::gxEGA_10) << "vga " << vga;
  }
}

}  // namespace
}  // namespace game
