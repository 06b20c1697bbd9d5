#include "platform/codecs/flic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "platform/codecs/byte_io.h"
#include "tests/platform/codecs/test_samples.h"

namespace {

using codecs_test::buildFlic;
using codecs_test::FlicChunk;
using platform::FlicError;
using platform::FlicFrame;
using platform::FlicReader;

constexpr uint16_t kFlc = 0xAF12;

// The bytes must outlive the reader.
FlicReader openOrFail(const std::vector<uint8_t>& bytes) {
  auto reader = FlicReader::open(bytes);
  if (!reader) throw std::runtime_error(platform::describe(reader.error()));
  return std::move(reader).value();
}

struct AnimationSize {
  int width;
  int height;
  friend void PrintTo(const AnimationSize& size, std::ostream* out) {
    *out << size.width << "x" << size.height;
  }
};

class FlcRoundTrip : public testing::TestWithParam<AnimationSize> {};

TEST_P(FlcRoundTrip, PlaysEveryFrameAsEncodedAndLoopsThroughTheRingFrame) {
  const auto [width, height] = GetParam();
  const auto frames = codecs_test::changingFrames(width, height);
  const auto bytes = platform::encodeFlc(width, height, 40, frames);
  auto reader = openOrFail(bytes);
  EXPECT_EQ(reader.width(), width);
  EXPECT_EQ(reader.height(), height);
  EXPECT_EQ(reader.frameCount(), static_cast<int>(frames.size()));
  EXPECT_EQ(reader.frameDelayMicros(), 40'000u);

  FlicFrame canvas;
  for (size_t i = 0; i < frames.size(); ++i) {
    ASSERT_TRUE(reader.nextFrame(canvas)) << "frame " << i + 1;
    EXPECT_EQ(reader.frameNumber(), static_cast<int>(i + 1));
    EXPECT_EQ(canvas.pixels, frames[i].pixels) << "frame " << i + 1;
    EXPECT_EQ(canvas.palette, frames[i].palette) << "frame " << i + 1;
    EXPECT_EQ(canvas.paletteChanged, i == 0 || frames[i].palette != frames[i - 1].palette);
  }
  EXPECT_FALSE(reader.nextFrame(canvas));
  EXPECT_TRUE(reader.atEnd());
  EXPECT_FALSE(reader.error());

  for (int loop = 0; loop < 2; ++loop) {
    reader.rewind();
    ASSERT_TRUE(reader.nextFrame(canvas));
    EXPECT_EQ(reader.frameNumber(), 1);
    EXPECT_EQ(canvas.pixels, frames[0].pixels);
    EXPECT_EQ(canvas.palette, frames[0].palette);
    for (size_t i = 1; i < frames.size(); ++i) ASSERT_TRUE(reader.nextFrame(canvas));
    EXPECT_EQ(canvas.pixels, frames.back().pixels);
    EXPECT_TRUE(reader.atEnd());
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, FlcRoundTrip,
                         testing::Values(AnimationSize{37, 23}, AnimationSize{301, 9},
                                         AnimationSize{320, 200}, AnimationSize{1, 1}),
                         [](const auto& test) {
                           return std::to_string(test.param.width) + "x" +
                                  std::to_string(test.param.height);
                         });

TEST(FlcRoundTrip, SingleFrameLoopsOntoItself) {
  const auto frames = codecs_test::changingFrames(6, 4);
  const auto bytes = platform::encodeFlc(6, 4, 0, std::span(frames).first(1));
  auto reader = openOrFail(bytes);
  FlicFrame canvas;
  ASSERT_TRUE(reader.nextFrame(canvas));
  EXPECT_FALSE(reader.nextFrame(canvas));
  reader.rewind();
  ASSERT_TRUE(reader.nextFrame(canvas));
  EXPECT_EQ(canvas.pixels, frames[0].pixels);
}

TEST(FlicRewind, BeforeTheEndRestartsAtTheFirstFrame) {
  const auto frames = codecs_test::changingFrames(8, 8);
  const auto bytes = platform::encodeFlc(8, 8, 10, frames);
  auto reader = openOrFail(bytes);
  FlicFrame canvas;
  ASSERT_TRUE(reader.nextFrame(canvas));
  ASSERT_TRUE(reader.nextFrame(canvas));
  reader.rewind();
  EXPECT_EQ(reader.frameNumber(), 0);
  ASSERT_TRUE(reader.nextFrame(canvas));
  ASSERT_TRUE(reader.nextFrame(canvas));
  EXPECT_EQ(canvas.pixels, frames[1].pixels);
}

std::vector<uint8_t> rowsOf(const FlicFrame& canvas, int y, int count) {
  const auto begin = canvas.pixels.begin() + y * canvas.width;
  return {begin, begin + count * canvas.width};
}

TEST(FliDecode, SixtyFourLevelColoursRawCopyLineDeltaAndBlack) {
  const auto bytes = codecs_test::handmadeFli();
  auto reader = openOrFail(bytes);
  EXPECT_EQ(reader.frameDelayMicros(), 5u * 1'000'000 / 70);
  FlicFrame canvas;

  ASSERT_TRUE(reader.nextFrame(canvas));
  EXPECT_EQ(canvas.palette[2], (platform::RgbTriple{63, 0, 0}));
  EXPECT_EQ(canvas.palette[3], (platform::RgbTriple{0, 63, 0}));
  EXPECT_EQ(canvas.palette[4], (platform::RgbTriple{0, 0, 0}));
  for (size_t i = 0; i < canvas.pixels.size(); ++i) EXPECT_EQ(canvas.pixels[i], i);

  ASSERT_TRUE(reader.nextFrame(canvas));
  EXPECT_FALSE(canvas.paletteChanged);
  EXPECT_EQ(rowsOf(canvas, 0, 1), (std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(rowsOf(canvas, 1, 1), (std::vector<uint8_t>{8, 9, 7, 8, 9, 13, 14, 15}));
  EXPECT_EQ(rowsOf(canvas, 2, 1), (std::vector<uint8_t>{5, 5, 5, 5, 20, 6, 22, 23}));
  EXPECT_EQ(rowsOf(canvas, 3, 1), (std::vector<uint8_t>{24, 25, 26, 27, 28, 29, 30, 31}));

  ASSERT_TRUE(reader.nextFrame(canvas));
  EXPECT_EQ(canvas.pixels, std::vector<uint8_t>(32, 0));
  EXPECT_EQ(canvas.palette[2], (platform::RgbTriple{63, 0, 0}));
  EXPECT_FALSE(reader.nextFrame(canvas));
  EXPECT_FALSE(reader.error());
}

TEST(FlcDecode, EightBitColoursByteRunAndWordDelta) {
  const auto bytes = codecs_test::handmadeFlc();
  auto reader = openOrFail(bytes);
  EXPECT_EQ(reader.frameDelayMicros(), 40'000u);
  FlicFrame canvas;
  ASSERT_TRUE(reader.nextFrame(canvas));
  EXPECT_EQ(canvas.palette[1], (platform::RgbTriple{63, 32, 1}));
  ASSERT_TRUE(reader.nextFrame(canvas));
  EXPECT_EQ(canvas.pixels, (std::vector<uint8_t>{1, 1, 1, 2, 3,  //
                                                 4, 5, 4, 5, 9,  //
                                                 0, 0, 6, 7, 0,  //
                                                 0, 0, 0, 0, 0}));
}

TEST(FlicReader, ResizesACanvasOfAnotherSize) {
  const auto bytes = codecs_test::handmadeFlc();
  auto reader = openOrFail(bytes);
  FlicFrame canvas{2, 2, std::vector<uint8_t>(4, 0xAA), {}, false};
  ASSERT_TRUE(reader.nextFrame(canvas));
  EXPECT_EQ(canvas.width, 5);
  EXPECT_EQ(canvas.height, 4);
  EXPECT_EQ(canvas.pixels.size(), 20u);
}

// A first frame that sets one colour and draws nothing shows what the
// reader left of the last animation's canvas: nothing, though the pixel
// count is the same.
TEST(FlicReader, ClearsACanvasOfAnotherShape) {
  const auto bytes = buildFlic(kFlc, 5, 4, 40, {{FlicChunk{4, {1, 0, 1, 1, 255, 128, 4}, {}}}});
  auto reader = openOrFail(bytes);
  FlicFrame canvas{4, 5, std::vector<uint8_t>(20, 0xAA), {}, false};
  canvas.palette[7] = {1, 2, 3};
  ASSERT_TRUE(reader.nextFrame(canvas));
  EXPECT_EQ(canvas.pixels, std::vector<uint8_t>(20, 0));
  EXPECT_EQ(canvas.palette[7], (platform::RgbTriple{0, 0, 0}));
  EXPECT_EQ(canvas.palette[1], (platform::RgbTriple{63, 32, 1}));
}

std::vector<uint8_t> patched(std::vector<uint8_t> bytes, size_t at, std::vector<uint8_t> values) {
  std::copy(values.begin(), values.end(), bytes.begin() + at);
  return bytes;
}

struct BadHeader {
  std::string name;
  std::vector<uint8_t> bytes;
  FlicError expected;
  friend void PrintTo(const BadHeader& value, std::ostream* out) { *out << value.name; }
};

std::vector<BadHeader> badHeaders() {
  const auto good = codecs_test::handmadeFlc();
  return {
      {"Empty", {}, FlicError::Truncated},
      {"HeaderCut", std::vector<uint8_t>(good.begin(), good.begin() + 60), FlicError::Truncated},
      {"WrongMagic", patched(good, 4, {0x12, 0xAE}), FlicError::NotFlic},
      {"SizeBeyondFile", patched(good, 0, {0xFF, 0xFF, 0, 0}), FlicError::Truncated},
      {"SizeSmallerThanHeader", patched(good, 0, {100, 0, 0, 0}), FlicError::UnsupportedFormat},
      {"NoFrames", patched(good, 6, {0, 0}), FlicError::UnsupportedFormat},
      {"ZeroWidth", patched(good, 8, {0, 0}), FlicError::UnsupportedFormat},
      {"HugeWidth", patched(good, 8, {0x88, 0x13}), FlicError::TooLarge},
      {"HugeHeight", patched(good, 10, {0xFF, 0xFF}), FlicError::TooLarge},
      {"SixteenBitDepth", patched(good, 12, {16, 0}), FlicError::UnsupportedFormat},
      {"DayLongDelay", patched(good, 16, {0, 0x5C, 0x26, 0x05}), FlicError::UnsupportedFormat},
  };
}

class FlicBadHeader : public testing::TestWithParam<BadHeader> {};

TEST_P(FlicBadHeader, DoesNotOpen) {
  const auto reader = FlicReader::open(GetParam().bytes);
  ASSERT_FALSE(reader);
  EXPECT_EQ(reader.error(), GetParam().expected) << platform::describe(reader.error());
}

INSTANTIATE_TEST_SUITE_P(Cases, FlicBadHeader, testing::ValuesIn(badHeaders()),
                         [](const auto& test) { return test.param.name; });

// An FLC (4x3 unless told) whose second frame is the given chunk, after a
// sound first frame.
std::vector<uint8_t> withSecondFrame(const FlicChunk& chunk, int width = 4, int height = 3) {
  const FlicChunk black{13, {}, {}};
  return buildFlic(kFlc, width, height, 10, {{black}, {chunk}});
}

// A crafted word delta for a 16-pixel-wide picture: line-skip words of at most
// 16384 rows each that add up to `rows`, then one line whose packet copies 16
// chosen bytes. Rows past an int's range would wrap a row number kept in an
// int to a negative one that passes bounds checks.
FlicChunk wordDeltaSkipping(uint64_t rows) {
  constexpr uint64_t kMaxSkip = 0x4000;
  std::vector<uint8_t> body;
  platform::ByteWriter out(body);
  out.u16(1);
  for (uint64_t skip = 0; rows > 0; rows -= skip) {
    skip = std::min(rows, kMaxSkip);
    out.u16(static_cast<uint16_t>(0x10000 - skip));
  }
  out.u16(1);  // one packet: no column skip, copy 8 words
  out.u8(0);
  out.u8(8);
  out.fill(16, 0xEE);
  return {7, body, {}};
}

struct BadFrame {
  std::string name;
  std::vector<uint8_t> bytes;
  FlicError expected;
  friend void PrintTo(const BadFrame& value, std::ostream* out) { *out << value.name; }
};

std::vector<BadFrame> badFrames() {
  const auto good = codecs_test::handmadeFlc();
  auto frameTooLong = patched(good, 128, {0xFF, 0xFF, 0, 0});
  auto cut = std::vector<uint8_t>(good.begin(), good.end() - 5);
  platform::ByteWriter(cut).patchU32(0, static_cast<uint32_t>(cut.size()));
  const FlicChunk colourBeyond256{4, {1, 0, 200, 100, 0}, {}};
  return {
      {"FrameBeyondFile", frameTooLong, FlicError::Truncated},
      {"FileCutInFrame", cut, FlicError::Truncated},
      {"FrameSizeTooSmall", patched(good, 128, {4, 0, 0, 0}), FlicError::BadChunk},
      {"NotAFrameAndTooSmall", patched(good, 128, {3, 0, 0, 0, 0, 0}), FlicError::BadChunk},
      {"ChunkBeyondFrame", withSecondFrame({13, {}, 1000}), FlicError::BadChunk},
      {"ChunkSizeUnderHeader", withSecondFrame({13, {}, 5}), FlicError::BadChunk},
      {"ColoursBeyond256", withSecondFrame(colourBeyond256), FlicError::BadChunk},
      {"ColoursCut", withSecondFrame({4, {1, 0, 0, 2, 1, 2, 3}, {}}), FlicError::BadChunk},
      {"ByteRunPastWidth", withSecondFrame({15, {1, 9, 0}, {}}), FlicError::BadChunk},
      {"ByteRunZeroCount", withSecondFrame({15, {1, 0, 0}, {}}), FlicError::BadChunk},
      {"ByteRunCut", withSecondFrame({15, {1, 4, 0, 1, 0xFE, 1}, {}}), FlicError::BadChunk},
      {"LineDeltaPastHeight", withSecondFrame({12, {2, 0, 2, 0}, {}}), FlicError::BadChunk},
      {"LineDeltaPastWidth", withSecondFrame({12, {0, 0, 1, 0, 1, 3, 2, 1, 1}, {}}),
       FlicError::BadChunk},
      {"WordDeltaSkipPastHeight", withSecondFrame({7, {1, 0, 0xFC, 0xFF, 0, 0}, {}}),
       FlicError::BadChunk},
      {"WordDeltaSkipToJustPastTheLastRow", withSecondFrame(wordDeltaSkipping(3), 16, 3),
       FlicError::BadChunk},
      {"WordDeltaSkipsOverflowTheRow", withSecondFrame(wordDeltaSkipping(1ull << 31), 16, 3),
       FlicError::BadChunk},
      {"WordDeltaSkipsWrapTheRowBeforeThePicture",
       withSecondFrame(wordDeltaSkipping((1ull << 32) - 1), 16, 3), FlicError::BadChunk},
      {"WordDeltaColumnSkipPastWidth", withSecondFrame({7, {1, 0, 2, 0, 3, 0, 2, 0}, {}}),
       FlicError::BadChunk},
      {"LineDeltaColumnSkipPastWidth", withSecondFrame({12, {0, 0, 1, 0, 1, 5, 0}, {}}),
       FlicError::BadChunk},
      {"WordDeltaPastWidth", withSecondFrame({7, {1, 0, 1, 0, 0, 3, 1, 1, 1, 1, 1, 1}, {}}),
       FlicError::BadChunk},
      {"WordDeltaUndefinedOpcode", withSecondFrame({7, {1, 0, 0, 0x40}, {}}), FlicError::BadChunk},
      {"WordDeltaCut", withSecondFrame({7, {2, 0, 0, 0}, {}}), FlicError::BadChunk},
      {"RawCopyCut", withSecondFrame({16, std::vector<uint8_t>(11), {}}), FlicError::BadChunk},
  };
}

class FlicBadFrame : public testing::TestWithParam<BadFrame> {};

TEST_P(FlicBadFrame, StopsPlayingWithAnError) {
  auto reader = openOrFail(GetParam().bytes);
  FlicFrame canvas;
  while (reader.nextFrame(canvas)) {
  }
  ASSERT_TRUE(reader.error());
  EXPECT_EQ(*reader.error(), GetParam().expected) << platform::describe(*reader.error());
  EXPECT_FALSE(reader.nextFrame(canvas));
}

INSTANTIATE_TEST_SUITE_P(Cases, FlicBadFrame, testing::ValuesIn(badFrames()),
                         [](const auto& test) { return test.param.name; });

TEST(FlcEncode, RefusesFramesOfAnotherSize) {
  auto frames = codecs_test::changingFrames(6, 4);
  EXPECT_THROW(platform::encodeFlc(6, 4, 10, {}), std::invalid_argument);
  frames[2].pixels.pop_back();
  EXPECT_THROW(platform::encodeFlc(6, 4, 10, frames), std::invalid_argument);
}

}  // namespace
