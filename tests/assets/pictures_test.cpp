// The game's 16-colour pictures as the game loads them: through the picture
// kit in the 640x350 mode, copied onto the screen and read back.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/codecs/pcx.h"
#include "platform/dos/dos.h"
#include "platform/graph/graph.h"
#include "platform/graph/picture_kit.h"
#include "platform/machine/headless_machine.h"
#include "platform/machine/video.h"

namespace platform {
namespace {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
  uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
  // The rectangle's pixels, row by row.
  std::vector<uint8_t> region(int left, int top, int w, int h) const {
    std::vector<uint8_t> out;
    for (int y = top; y < top + h; ++y) {
      for (int x = left; x < left + w; ++x) out.push_back(at(x, y));
    }
    return out;
  }
  bool blank(int left, int top, int w, int h) const {
    const auto r = region(left, top, w, h);
    return std::ranges::all_of(r, [](uint8_t p) { return p == 0; });
  }
};

class GamePictures : public ::testing::Test {
 protected:
  void SetUp() override {
    int driver = bgi::EGA, mode = bgi::EGAHi;
    graph_.InitGraph(driver, mode, "");
    ASSERT_EQ(kit_.gxSetDisplay(gxEGA_10), gxSUCCESS);
  }

  // The picture as the game's loader makes it, copied to the screen's top
  // left corner and read from there.
  Picture load(const std::string& name) {
    GXHEADER header;
    const int result = kit_.pcxFileImage(gxCMM, name, header, gxEGA_10);
    EXPECT_EQ(result, gxSUCCESS) << name;
    if (result != gxSUCCESS) return {};
    Picture picture{header.width(), header.height(), {}};
    EXPECT_LE(picture.width, 640) << name;
    EXPECT_LE(picture.height, 350) << name;
    EXPECT_EQ(kit_.gxVirtualDisplay(header, 0, 0, 0, 0, picture.width - 1, picture.height - 1, 0),
              gxSUCCESS);
    const auto screen = machine_.video().page(0);
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x)
        picture.pixels.push_back(screen[static_cast<size_t>(y * 640 + x)]);
    }
    kit_.pcxFreeImage(header);
    return picture;
  }

  HeadlessMachine machine_;
  Dos dos_{machine_, ZORVANT_GAME_DIR};
  Graph graph_{machine_};
  PictureKit kit_{machine_, dos_, graph_};
};

struct SizeRule {
  const char* file;
  int minWidth, minHeight, maxWidth, maxHeight;
};

// Exact sizes where the game copies fixed regions; the frame strips may be
// longer; the title box holds at most 260x105.
constexpr SizeRule kSizes[] = {
    {"BLOCKS.ZIM", 26, 91, 26, 91}, {"ROBOT.ZIM", 410, 50, 410, 50}, {"BG2.ZIM", 81, 31, 640, 31},
    {"BG3.ZIM", 361, 31, 640, 31},  {"ZC2ST.ZIM", 1, 1, 260, 105},
};

TEST_F(GamePictures, HaveTheirSizesAndOnlyTheSixteenColours) {
  for (const SizeRule& rule : kSizes) {
    SCOPED_TRACE(rule.file);
    const Picture picture = load(rule.file);
    EXPECT_GE(picture.width, rule.minWidth);
    EXPECT_LE(picture.width, rule.maxWidth);
    EXPECT_GE(picture.height, rule.minHeight);
    EXPECT_LE(picture.height, rule.maxHeight);
    EXPECT_TRUE(std::ranges::all_of(picture.pixels, [](uint8_t p) { return p < 16; }));
    EXPECT_GT(std::set<uint8_t>(picture.pixels.begin(), picture.pixels.end()).size(), 4u)
        << "a finished picture, not a blank";
  }
}

TEST_F(GamePictures, CarryTheStandardEgaPaletteForOtherViewers) {
  for (const SizeRule& rule : kSizes) {
    SCOPED_TRACE(rule.file);
    std::ifstream in(std::string(ZORVANT_GAME_DIR) + "/" + rule.file, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>()};
    const PcxResult image = decodePcx(bytes);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->colours, 16);
    for (int i = 0; i < 16; ++i) {
      const uint32_t rgb = egaColourToRgb(kDefaultEgaPalette[static_cast<size_t>(i)]);
      EXPECT_EQ(image->palette[static_cast<size_t>(i)],
                (RgbTriple{static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                           static_cast<uint8_t>(rgb)}))
          << "colour " << i;
    }
  }
}

constexpr int kTilePitch = 13;
constexpr int kTileShown = 12;

int tileLeft(int n) {
  return kTilePitch * ((n - 1) % 2);
}
int tileTop(int n) {
  return kTilePitch * ((n - 1) / 2);
}

TEST_F(GamePictures, BlockTilesShowTheirTopLeftTwelveAndDifferInColourAndMark) {
  const Picture blocks = load("BLOCKS.ZIM");
  ASSERT_EQ(blocks.width, 26);
  std::set<uint8_t> faces;
  std::set<std::vector<bool>> marks;
  std::set<std::vector<uint8_t>> tiles;
  for (int n = 1; n <= 14; ++n) {
    SCOPED_TRACE("tile " + std::to_string(n));
    const int left = tileLeft(n), top = tileTop(n);
    EXPECT_TRUE(blocks.blank(left + kTileShown, top, 1, kTilePitch)) << "13th column";
    EXPECT_TRUE(blocks.blank(left, top + kTileShown, kTilePitch, 1)) << "13th row";
    const auto shown = blocks.region(left, top, kTileShown, kTileShown);
    tiles.insert(shown);
    if (n > 12) continue;
    // The face is the tile's commonest colour; the mark is where it is not.
    std::map<uint8_t, int> counts;
    for (uint8_t p : shown) ++counts[p];
    const uint8_t face =
        std::ranges::max_element(counts, {}, [](const auto& e) { return e.second; })->first;
    EXPECT_NE(face, 0) << "a piece's cell is not black";
    faces.insert(face);
    std::vector<bool> mark;
    for (uint8_t p : shown) mark.push_back(p != face);
    marks.insert(mark);
  }
  EXPECT_EQ(faces.size(), 12u) << "tiles 1-12 each have their own colour";
  EXPECT_EQ(marks.size(), 12u) << "and their own mark";
  EXPECT_EQ(tiles.size(), 14u) << "the flash tiles look like no piece";
}

// Brightness of an EGA colour of the default palette, 0..255.
double luminance(uint8_t colour) {
  const uint32_t rgb = egaColourToRgb(kDefaultEgaPalette[colour]);
  return 0.299 * (rgb >> 16 & 0xFF) + 0.587 * (rgb >> 8 & 0xFF) + 0.114 * (rgb & 0xFF);
}

// A mark must stand out of its face at the tile's small size on the tall
// pixels of the 640x350 screen: white on yellow or on light cyan does not.
constexpr double kLeastMarkContrast = 0.25 * 255;

TEST_F(GamePictures, EveryTileMarkStandsOutOfItsFace) {
  const Picture blocks = load("BLOCKS.ZIM");
  ASSERT_EQ(blocks.width, 26);
  for (int n = 1; n <= 12; ++n) {
    SCOPED_TRACE("tile " + std::to_string(n));
    // Inside the bevelled edges, where the mark is drawn.
    const auto inside = blocks.region(tileLeft(n) + 2, tileTop(n) + 2, 8, 8);
    std::map<uint8_t, int> counts;
    for (uint8_t p : inside) ++counts[p];
    std::vector<std::pair<int, uint8_t>> byCount;
    for (const auto& [colour, count] : counts) byCount.emplace_back(count, colour);
    std::ranges::sort(byCount, std::greater{});
    ASSERT_GE(byCount.size(), 2u) << "a mark";
    const uint8_t face = byCount[0].second, mark = byCount[1].second;
    EXPECT_GE(std::abs(luminance(face) - luminance(mark)), kLeastMarkContrast)
        << "face " << int(face) << ", mark " << int(mark);
  }
}

constexpr int kPoseStride = 30;
constexpr int kPoseWidth = 31;
constexpr int kPoseHeight = 41;
constexpr int kPoses = 13;

TEST_F(GamePictures, RobotPosesKeepTheColumnTheirNeighbourCopiesBlank) {
  const Picture robot = load("ROBOT.ZIM");
  ASSERT_EQ(robot.width, 410);
  std::set<std::vector<uint8_t>> poses;
  for (int p = 1; p <= kPoses; ++p) {
    SCOPED_TRACE("pose " + std::to_string(p));
    const int left = kPoseStride * (p - 1);
    if (p < kPoses) {
      EXPECT_TRUE(robot.blank(left + kPoseStride, 0, 1, robot.height));
    }
    const int width = std::min(kPoseWidth, robot.width - left);
    const auto pose = robot.region(left, 0, width, kPoseHeight);
    EXPECT_FALSE(robot.blank(left, 0, width, kPoseHeight)) << "drawn";
    poses.insert(pose);
  }
  EXPECT_EQ(poses.size(), static_cast<size_t>(kPoses)) << "every pose its own";
}

// Where a pose's face (its blue screen) is, across the rows of the eyes: the
// leftmost and rightmost column.
std::pair<int, int> faceColumns(const Picture& robot, int pose) {
  constexpr uint8_t kBlue = 1, kLightBlue = 9;
  int first = kPoseWidth, last = -1;
  for (int y = 10; y <= 15; ++y) {
    for (int x = 0; x < kPoseWidth; ++x) {
      const uint8_t p = robot.at(kPoseStride * (pose - 1) + x, y);
      if (p == kBlue || p == kLightBlue) first = std::min(first, x), last = std::max(last, x);
    }
  }
  return {first, last};
}

// A head turned aside shows its face narrower and off to the side it turns
// to, more than the same head moved along.
TEST_F(GamePictures, RobotTurnsItsHeadToFaceLeftAndRight) {
  const Picture robot = load("ROBOT.ZIM");
  ASSERT_EQ(robot.width, 410);
  const auto [frontLeft, frontRight] = faceColumns(robot, 1);
  for (const auto& [pose, side] : {std::pair{9, -1}, {10, 1}}) {
    SCOPED_TRACE("pose " + std::to_string(pose));
    const auto [left, right] = faceColumns(robot, pose);
    EXPECT_LE(right - left, frontRight - frontLeft - 3) << "as wide as seen from the front";
    EXPECT_GE(side * ((left + right) - (frontLeft + frontRight)), 2 * 3) << "not turned aside";
  }
}

TEST_F(GamePictures, RobotFliesOnAFlameAndFiresFromTheMuzzle) {
  const Picture robot = load("ROBOT.ZIM");
  ASSERT_EQ(robot.height, 50);
  const int flying = kPoseStride * 3, firing = kPoseStride * 12;
  EXPECT_FALSE(robot.blank(flying, kPoseHeight, 30, robot.height - kPoseHeight))
      << "the flame below the flying robot";
  // The beam is drawn along row 25 up to the column left of the pose, so
  // the muzzle is the pose's column 1 there; the arm spans columns 1-18.
  EXPECT_NE(robot.at(firing + 1, 25), 0);
  for (int x = firing + 1; x <= firing + 18; ++x)
    EXPECT_FALSE(robot.blank(x, 0, 1, kPoseHeight)) << "arm column " << x - firing;
}

constexpr int kFrameWidth = 40;
constexpr int kFrameHeight = 31;  // copied from row 0 to row 30

std::vector<uint8_t> frame(const Picture& strip, int f) {
  return strip.region(kFrameWidth * f + 1, 0, kFrameWidth, kFrameHeight);
}

TEST_F(GamePictures, KeyLitDiffersFromKeyAtRest) {
  const Picture keys = load("BG2.ZIM");
  ASSERT_GE(keys.width, 81);
  EXPECT_NE(frame(keys, 0), frame(keys, 1));
}

// Lit from the top left, as every bevel of the game: on the key's left and
// top sides nothing between its outer edge and its face is darker than the
// face, or the edge would read as a groove round a sunken key.
TEST_F(GamePictures, BothKeysAreLitFromTheTopLeft) {
  const Picture keys = load("BG2.ZIM");
  ASSERT_GE(keys.width, 81);
  for (int f = 0; f <= 1; ++f) {
    SCOPED_TRACE("frame " + std::to_string(f));
    const int left = kFrameWidth * f + 1;
    // Across a row low on the key and down a column near its left, clear of
    // the note drawn in the middle, from the outer edge to the face.
    const auto darkerThanFace = [&](int x0, int y0, int dx, int dy, int steps) {
      int x = x0, y = y0;
      while (keys.at(x, y) == 0) x += dx, y += dy;  // the black around the key
      const uint8_t face = keys.at(x + steps * dx, y + steps * dy);
      for (int n = 0; n < steps; ++n, x += dx, y += dy) {
        if (luminance(keys.at(x, y)) < luminance(face)) return true;
      }
      return false;
    };
    EXPECT_FALSE(darkerThanFace(left + 1, 20, 1, 0, 6)) << "the left side";
    EXPECT_FALSE(darkerThanFace(left + 10, 1, 0, 1, 6)) << "the top side";
  }
}

TEST_F(GamePictures, PairsCardsAreNineDifferentPicturesOnRowsThirtyApart) {
  const Picture cards = load("BG3.ZIM");
  ASSERT_GE(cards.width, 361);
  std::set<std::vector<uint8_t>> frames;
  for (int f = 0; f <= 8; ++f) {
    frames.insert(frame(cards, f));
    // The next row of cards covers row 30 of all but the last.
    EXPECT_TRUE(cards.blank(kFrameWidth * f + 1, kFrameHeight - 1, kFrameWidth, 1)) << f;
  }
  EXPECT_EQ(frames.size(), 9u);
}

}  // namespace
}  // namespace platform
