#include "platform/codecs/psf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "tests/platform/codecs/test_samples.h"

namespace {

using platform::decodePsf;
using platform::PsfError;

bool anyPixel(std::span<const uint8_t> glyph) {
  return std::ranges::any_of(glyph, [](uint8_t row) { return row != 0; });
}

TEST(PsfDecode, ReadsTheConsoleFontWithItsUnicodeTable) {
  const auto font = decodePsf(codecs_test::consoleFont8x8());
  ASSERT_TRUE(font) << platform::describe(font.error());
  EXPECT_EQ(font->width, 8);
  EXPECT_EQ(font->height, 8);
  EXPECT_EQ(font->glyphCount, 512u);
  ASSERT_TRUE(font->glyphFor(U'A'));
  ASSERT_TRUE(font->glyphFor(U' '));
  EXPECT_TRUE(anyPixel(font->glyph(*font->glyphFor(U'A'))));
  EXPECT_FALSE(anyPixel(font->glyph(*font->glyphFor(U' '))));
  EXPECT_NE(font->glyphFor(U'A'), font->glyphFor(U'B'));
  EXPECT_TRUE(font->glyphFor(U'\u2554'));   // ╔
  EXPECT_FALSE(font->glyphFor(U'\u25BA'));  // ►, known to be missing
}

TEST(PsfDecode, ReadsPsf2WithUtf8TableAndSequences) {
  const auto font = decodePsf(codecs_test::handmadePsf2());
  ASSERT_TRUE(font) << platform::describe(font.error());
  EXPECT_EQ(font->width, 10);
  EXPECT_EQ(font->height, 3);
  EXPECT_EQ(font->bytesPerRow, 2u);
  EXPECT_EQ(font->glyphCount, 3u);
  EXPECT_EQ(std::vector<uint8_t>(font->glyph(2).begin(), font->glyph(2).end()),
            (std::vector<uint8_t>{2, 0xC0, 0xFF, 0x40, 0x80, 2}));
  EXPECT_EQ(font->glyphFor(U'A'), 0u);  // the first glyph listing it wins
  EXPECT_EQ(font->glyphFor(U'é'), 1u);
  EXPECT_EQ(font->glyphFor(U'€'), 1u);
  EXPECT_EQ(font->glyphFor(U'\U0001F600'), 2u);
  EXPECT_FALSE(font->glyphFor(U'e'));  // only within a sequence
  EXPECT_FALSE(font->glyphFor(U'\u0301'));
  EXPECT_EQ(font->glyphOfCodePoint.size(), 4u);
}

TEST(PsfDecode, Psf1WithoutTableHasGlyphsOnly) {
  std::vector<uint8_t> bytes{0x36, 0x04, 0x00, 2};
  bytes.resize(4 + 256 * 2, 0x18);
  const auto font = decodePsf(bytes);
  ASSERT_TRUE(font);
  EXPECT_EQ(font->glyphCount, 256u);
  EXPECT_EQ(font->height, 2);
  EXPECT_TRUE(font->glyphOfCodePoint.empty());
}

std::vector<uint8_t> patched(std::vector<uint8_t> bytes, size_t at, std::vector<uint8_t> values) {
  std::copy(values.begin(), values.end(), bytes.begin() + at);
  return bytes;
}

std::vector<uint8_t> cut(const std::vector<uint8_t>& bytes, size_t size) {
  return {bytes.begin(), bytes.begin() + size};
}

struct DamagedPsf {
  std::string name;
  std::vector<uint8_t> bytes;
  PsfError expected;
  friend void PrintTo(const DamagedPsf& value, std::ostream* out) { *out << value.name; }
};

std::vector<DamagedPsf> damagedFonts() {
  const auto psf1 = codecs_test::consoleFont8x8();
  const auto psf2 = codecs_test::handmadePsf2();
  const size_t psf2Table = 36 + 3 * 6;
  return {
      {"Empty", {}, PsfError::Truncated},
      {"OneByte", {0x36}, PsfError::Truncated},
      {"NotAFont", {'h', 'e', 'l', 'l', 'o'}, PsfError::NotPsf},
      {"Psf1HeaderCut", cut(psf1, 3), PsfError::Truncated},
      {"Psf1UnknownMode", patched(psf1, 2, {0x09}), PsfError::UnsupportedFormat},
      {"Psf1ZeroHeight", patched(psf1, 3, {0}), PsfError::UnsupportedFormat},
      {"Psf1GlyphsCut", cut(psf1, 4 + 511 * 8), PsfError::Truncated},
      {"Psf1TableCut", cut(psf1, psf1.size() - 1), PsfError::Truncated},
      {"Psf2HeaderCut", cut(psf2, 20), PsfError::Truncated},
      {"Psf2Version1", patched(psf2, 4, {1}), PsfError::UnsupportedFormat},
      {"Psf2HeaderTooShort", patched(psf2, 8, {16}), PsfError::UnsupportedFormat},
      {"Psf2HeaderBeyondFile", patched(psf2, 8, {0, 0, 1}), PsfError::Truncated},
      {"Psf2GlyphSizeDisagrees", patched(psf2, 20, {5}), PsfError::UnsupportedFormat},
      {"Psf2ZeroWidth", patched(psf2, 28, {0}), PsfError::UnsupportedFormat},
      {"Psf2HugeWidth", patched(psf2, 28, {0, 0x10}), PsfError::TooLarge},
      {"Psf2TooManyGlyphs", patched(psf2, 16, {0, 0, 0, 1}), PsfError::TooLarge},
      {"Psf2GlyphsCut", cut(psf2, psf2Table - 1), PsfError::Truncated},
      {"Psf2TableCut", cut(psf2, psf2.size() - 1), PsfError::Truncated},
      {"Psf2StrayContinuationByte", patched(psf2, psf2Table, {0x80}), PsfError::BadUnicodeTable},
      {"Psf2OverlongUtf8", patched(psf2, psf2Table, {0xC1, 0x81}), PsfError::BadUnicodeTable},
      {"Psf2Utf8CutByEnd", cut(psf2, psf2.size() - 3), PsfError::Truncated},
  };
}

class PsfDamaged : public testing::TestWithParam<DamagedPsf> {};

TEST_P(PsfDamaged, LoadsAsError) {
  const auto result = decodePsf(GetParam().bytes);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), GetParam().expected) << platform::describe(result.error());
}

INSTANTIATE_TEST_SUITE_P(Cases, PsfDamaged, testing::ValuesIn(damagedFonts()),
                         [](const auto& test) { return test.param.name; });

}  // namespace
