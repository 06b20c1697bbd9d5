#include "picture_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace picc {
namespace {

constexpr const char* kLegend = "legend . 0\nlegend W 15  # white\nlegend r 4 #red\n";

TEST(PictureSource, BlocksLandAtTheirPlacesOverBlack) {
  const std::string source = std::string("# two blocks\npicture 4x3\n") + kLegend +
                             "\nblock 0 0 2x2\nWr\nr.\nend\n"
                             "block 3 1 1x2\nW\nr\nend\n";
  const CompileResult picture = compilePicture(source);
  ASSERT_TRUE(picture) << picture.error().message;
  EXPECT_EQ(picture->width, 4);
  EXPECT_EQ(picture->height, 3);
  EXPECT_EQ(picture->colours, 16);
  const std::vector<uint8_t> expected = {15, 4, 0, 0,   //
                                         4,  0, 0, 15,  //
                                         0,  0, 0, 4};
  EXPECT_EQ(picture->pixels, expected);
}

TEST(PictureSource, CarriesTheStandardEgaPalette) {
  const auto palette = egaPalette();
  EXPECT_EQ(palette[0], (platform::RgbTriple{0, 0, 0}));
  EXPECT_EQ(palette[6], (platform::RgbTriple{0xAA, 0x55, 0x00})) << "brown, not dark yellow";
  EXPECT_EQ(palette[9], (platform::RgbTriple{0x55, 0x55, 0xFF}));
  EXPECT_EQ(palette[15], (platform::RgbTriple{0xFF, 0xFF, 0xFF}));
}

TEST(PictureSource, TakesHashAsAPixelAndWindowsLineEnds) {
  const CompileResult picture = compilePicture(
      "picture 2x1\r\nlegend # 15 # white\r\nlegend . 0\r\nblock 0 0 2x1\r\n#.\r\nend\r\n");
  ASSERT_TRUE(picture) << picture.error().message;
  EXPECT_EQ(picture->pixels, (std::vector<uint8_t>{15, 0}));
}

struct MalformedCase {
  const char* what;
  std::string source;
  int line;
  const char* message;
};

const std::string kHead = std::string("picture 4x3\n") + kLegend;  // lines 1-4

class MalformedSource : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedSource, FailsAtTheLineWithItsReason) {
  const MalformedCase& c = GetParam();
  const CompileResult picture = compilePicture(c.source);
  ASSERT_FALSE(picture) << c.what;
  EXPECT_EQ(formatError("pic.txt", picture.error()),
            "pic.txt:" + std::to_string(c.line) + ": " + c.message)
      << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedSource,
    ::testing::Values(
        MalformedCase{"no size first", "legend . 0\n", 1,
                      "expected 'picture WIDTHxHEIGHT' before 'legend'"},
        MalformedCase{"bad size", "picture 4x\n", 1,
                      "expected a size WIDTHxHEIGHT of 1..4096 each, got '4x'"},
        MalformedCase{"second size", "picture 4x3\npicture 4x3\n", 2,
                      "a second 'picture' line (the first is line 1)"},
        MalformedCase{"missing legend", "picture 4x3\nblock 0 0 1x1\n.\nend\n", 2,
                      "a block before any 'legend' line"},
        MalformedCase{"colour out of range", "picture 4x3\nlegend x 16\n", 2,
                      "colour '16' is not one of 0..15"},
        MalformedCase{"character twice", kHead + "legend W 7\n", 5,
                      "'W' is already in the legend (line 3)"},
        MalformedCase{"legend of two characters", kHead + "legend ab 7\n", 5,
                      "a legend character is one character, got 'ab'"},
        MalformedCase{"wrong row width", kHead + "block 0 0 2x2\nWW\nWWW\nend\n", 7,
                      "the row is 3 pixels wide, the block 2"},
        MalformedCase{"unknown character", kHead + "block 0 0 2x1\nWx\nend\n", 6,
                      "'x' (column 2) is not in the legend"},
        MalformedCase{"too few rows", kHead + "block 0 0 2x2\nWW\nend\n", 7,
                      "the block has 1 rows, its size says 2"},
        MalformedCase{"too many rows", kHead + "block 0 0 2x1\nWW\nWW\nend\n", 7,
                      "expected 'end' after the block's 1 rows"},
        MalformedCase{"unclosed block", kHead + "block 0 0 2x1\nWW\n", 5,
                      "the block is not closed with 'end'"},
        MalformedCase{"block past the edge", kHead + "block 3 0 2x1\n", 5,
                      "the block runs outside the 4x3 picture"},
        MalformedCase{"overlapping blocks", kHead + "block 0 0 2x2\nWW\nWW\nend\nblock 1 1 1x1\n",
                      9, "the block overlaps the block of line 5"},
        MalformedCase{"bad coordinate", kHead + "block -1 0 1x1\n", 5,
                      "expected a coordinate, got '-1'"},
        MalformedCase{"wrong argument count", kHead + "block 0 0\n", 5,
                      "expected 'block X Y WIDTHxHEIGHT'"},
        MalformedCase{"extra word", kHead + "block 0 0 1x1 tile\n", 5,
                      "expected 'block X Y WIDTHxHEIGHT'"},
        MalformedCase{"unknown line", kHead + "blok 0 0 1x1\n", 5,
                      "unknown line 'blok 0 0 1x1'; expected picture, legend, block or a # "
                      "comment"},
        MalformedCase{"no blocks", kHead, 4, "the picture has no blocks"},
        MalformedCase{"empty", "# nothing\n", 1, "no 'picture WIDTHxHEIGHT' line"}),
    [](const ::testing::TestParamInfo<MalformedCase>& param) {
      std::string name = param.param.what;
      std::ranges::replace(name, ' ', '_');
      return name;
    });

}  // namespace
}  // namespace picc
