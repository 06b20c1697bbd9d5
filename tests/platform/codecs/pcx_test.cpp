#include "platform/codecs/pcx.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/codecs/byte_io.h"
#include "tests/platform/codecs/test_samples.h"

namespace {

using platform::decodePcx;
using platform::encodePcx;
using platform::PcxError;

struct PictureSize {
  int width;
  int height;
  int colours;
  friend void PrintTo(const PictureSize& size, std::ostream* out) {
    *out << size.width << "x" << size.height << " in " << size.colours << " colours";
  }
};

class PcxRoundTrip : public testing::TestWithParam<PictureSize> {};

TEST_P(PcxRoundTrip, DecodesWhatWasEncoded) {
  const auto [width, height, colours] = GetParam();
  const auto original = codecs_test::patternedPicture(width, height, colours);
  const auto decoded = decodePcx(encodePcx(original));
  ASSERT_TRUE(decoded) << platform::describe(decoded.error());
  EXPECT_EQ(decoded->x0, original.x0);
  EXPECT_EQ(decoded->y0, original.y0);
  EXPECT_EQ(decoded->width, width);
  EXPECT_EQ(decoded->height, height);
  EXPECT_EQ(decoded->colours, colours);
  EXPECT_EQ(decoded->pixels, original.pixels);
  EXPECT_TRUE(std::equal(original.palette.begin(), original.palette.begin() + colours,
                         decoded->palette.begin()));
}

INSTANTIATE_TEST_SUITE_P(Sizes, PcxRoundTrip,
                         testing::Values(PictureSize{26, 91, 16}, PictureSize{13, 5, 16},
                                         PictureSize{1, 1, 16}, PictureSize{640, 3, 16},
                                         PictureSize{320, 200, 256}, PictureSize{7, 3, 256}),
                         [](const auto& test) {
                           return std::to_string(test.param.width) + "x" +
                                  std::to_string(test.param.height) + "_" +
                                  std::to_string(test.param.colours);
                         });

TEST(PcxDecode, SixteenColoursStoreOneBitPerPlaneLowPlaneFirst) {
  platform::PcxImage image;
  image.width = 9;  // crosses a byte within each plane
  image.height = 1;
  image.pixels = {0, 1, 2, 4, 8, 15, 0, 0, 5};
  const auto bytes = encodePcx(image);
  ASSERT_EQ(bytes[65], 4);  // planes
  ASSERT_EQ(bytes[66], 2);  // bytes per plane line, even
  // Each plane line is 2 bytes and, without runs, each byte is stored as it is
  // (no byte of this picture reaches 0xC0).
  const std::vector<uint8_t> planes(bytes.begin() + 128, bytes.end());
  EXPECT_EQ(planes, (std::vector<uint8_t>{0b01000100, 0x80, 0b00100100, 0x00, 0b00010100, 0x80,
                                          0b00001100, 0x00}));
}

// A header for a hand-written file; the data follows as given.
std::vector<uint8_t> pcxFile(int bitsPerPixel, int planes, int width, int height, int bytesPerLine,
                             const std::vector<uint8_t>& data) {
  std::vector<uint8_t> bytes;
  platform::ByteWriter out(bytes);
  out.u8(0x0A);
  out.u8(5);
  out.u8(1);
  out.u8(static_cast<uint8_t>(bitsPerPixel));
  out.u16(0);
  out.u16(0);
  out.u16(static_cast<uint16_t>(width - 1));
  out.u16(static_cast<uint16_t>(height - 1));
  out.fill(4, 0);
  for (int i = 0; i < 48; ++i) out.u8(static_cast<uint8_t>(i));
  out.u8(0);
  out.u8(static_cast<uint8_t>(planes));
  out.u16(static_cast<uint16_t>(bytesPerLine));
  out.fill(128 - out.position(), 0);
  out.bytes(data);
  return bytes;
}

TEST(PcxDecode, FourBitPixelsHighNibbleFirst) {
  const auto image = decodePcx(pcxFile(4, 1, 3, 2, 2, {0x12, 0x30, 0xC2, 0xFF}));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->colours, 16);
  EXPECT_EQ(image->pixels, (std::vector<uint8_t>{1, 2, 3, 15, 15, 15}));
  EXPECT_EQ(image->palette[1], (platform::RgbTriple{3, 4, 5}));
}

TEST(PcxDecode, MonochromeIsBlackAndWhite) {
  const auto image = decodePcx(pcxFile(1, 1, 10, 1, 2, {0b10110000, 0b01000000}));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->colours, 2);
  EXPECT_EQ(image->pixels, (std::vector<uint8_t>{1, 0, 1, 1, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(image->palette[0], (platform::RgbTriple{0, 0, 0}));
  EXPECT_EQ(image->palette[1], (platform::RgbTriple{255, 255, 255}));
}

TEST(PcxDecode, RunsMayCrossScanlines) {
  auto withPalette = pcxFile(8, 1, 2, 3, 2, {0xC6, 9});
  withPalette.push_back(0x0C);
  withPalette.resize(withPalette.size() + 768, 0x10);
  const auto decoded = decodePcx(withPalette);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->pixels, std::vector<uint8_t>(6, 9));
  EXPECT_EQ(platform::dacPalette(*decoded)[200], (platform::RgbTriple{4, 4, 4}));
}

struct DamagedPcx {
  std::string name;
  std::vector<uint8_t> bytes;
  PcxError expected;
  friend void PrintTo(const DamagedPcx& value, std::ostream* out) { *out << value.name; }
};

std::vector<uint8_t> edited(std::vector<uint8_t> bytes, size_t at, std::vector<uint8_t> values) {
  std::copy(values.begin(), values.end(), bytes.begin() + at);
  return bytes;
}

std::vector<DamagedPcx> damagedPictures() {
  const auto planar = encodePcx(codecs_test::patternedPicture(26, 91, 16));
  const auto chunky = encodePcx(codecs_test::patternedPicture(20, 10, 256));
  const auto cut = [](const std::vector<uint8_t>& b, size_t size) {
    return std::vector<uint8_t>(b.begin(), b.begin() + size);
  };
  return {
      {"Empty", {}, PcxError::Truncated},
      {"HeaderCut", cut(planar, 100), PcxError::Truncated},
      {"NotPcx", edited(planar, 0, {0x0B}), PcxError::NotPcx},
      {"UnknownVersion", edited(planar, 1, {1}), PcxError::UnsupportedFormat},
      {"Uncompressed", edited(planar, 2, {0}), PcxError::UnsupportedFormat},
      {"TwoBitPixels", edited(planar, 3, {2}), PcxError::UnsupportedFormat},
      {"ThreePlanes", edited(planar, 65, {3}), PcxError::UnsupportedFormat},
      {"RightEdgeBeforeLeft", edited(planar, 4, {0xFF, 0x00}), PcxError::UnsupportedFormat},
      {"LinesTooShort", edited(planar, 66, {1, 0}), PcxError::UnsupportedFormat},
      {"AbsurdWidth", edited(planar, 8, {0xFF, 0xFF}), PcxError::TooLarge},
      {"AbsurdHeight", edited(planar, 10, {0x88, 0x13}), PcxError::TooLarge},
      {"LargestClaimOnLittleData",
       edited(edited(cut(planar, 140), 8, {0xFF, 0x0F, 0xFF, 0x0F}), 66, {0x00, 0x02}),
       PcxError::Truncated},
      {"DataCut", cut(planar, planar.size() - 10), PcxError::Truncated},
      {"PaletteCut", cut(chunky, chunky.size() - 1), PcxError::MissingPalette},
      {"PaletteMarkerWrong", edited(chunky, chunky.size() - 769, {0x0D}), PcxError::MissingPalette},
      {"HeaderOnly256", cut(chunky, 128), PcxError::MissingPalette},
  };
}

class PcxDamaged : public testing::TestWithParam<DamagedPcx> {};

TEST_P(PcxDamaged, LoadsAsError) {
  const auto result = decodePcx(GetParam().bytes);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), GetParam().expected) << platform::describe(result.error());
}

INSTANTIATE_TEST_SUITE_P(Cases, PcxDamaged, testing::ValuesIn(damagedPictures()),
                         [](const auto& test) { return test.param.name; });

TEST(PcxEncode, RefusesPicturesItCannotDescribe) {
  platform::PcxImage image;
  image.width = 4;
  image.height = 4;
  image.pixels.resize(15);
  EXPECT_THROW(encodePcx(image), std::invalid_argument);
  image.pixels.resize(16);
  image.x0 = 65533;
  EXPECT_THROW(encodePcx(image), std::invalid_argument);
}

}  // namespace
