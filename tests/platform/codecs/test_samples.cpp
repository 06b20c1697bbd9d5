#include "tests/platform/codecs/test_samples.h"

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>

#include "platform/codecs/byte_io.h"
#include "platform/codecs/gzip_file.h"

namespace codecs_test {

using platform::ByteWriter;

platform::PcxImage patternedPicture(int width, int height, int colours) {
  std::mt19937 random(static_cast<uint32_t>(width * 7919 + height * 31 + colours));
  platform::PcxImage image;
  image.x0 = 3;
  image.y0 = 5;
  image.width = width;
  image.height = height;
  image.colours = colours;
  const size_t count = static_cast<size_t>(width) * height;
  while (image.pixels.size() < count) {
    const auto value = static_cast<uint8_t>(random() % colours);
    const size_t length = 1 + random() % 80;
    const bool run = random() % 2;
    for (size_t i = 0; i < length && image.pixels.size() < count; ++i)
      image.pixels.push_back(run ? value : static_cast<uint8_t>(random() % colours));
  }
  for (int i = 0; i < colours; ++i) {
    image.palette[i] = {static_cast<uint8_t>(i * 3), static_cast<uint8_t>(255 - i),
                        static_cast<uint8_t>(random())};
  }
  return image;
}

std::vector<platform::FlicFrame> changingFrames(int width, int height) {
  std::mt19937 random(static_cast<uint32_t>(width * 131 + height));
  const auto noise = [&] { return static_cast<uint8_t>(random()); };
  const auto at = [&](platform::FlicFrame& f, int x, int y) -> uint8_t& {
    return f.pixels[static_cast<size_t>(y) * width + x];
  };

  platform::FlicFrame first{width, height, patternedPicture(width, height, 256).pixels, {}, false};
  for (int i = 0; i < 256; ++i) {
    first.palette[i] = {static_cast<uint8_t>(i % 64), static_cast<uint8_t>(63 - i % 64),
                        static_cast<uint8_t>(i / 4)};
  }
  std::vector<platform::FlicFrame> frames{first};

  auto patch = frames.back();
  for (int y = 1; y < std::min(height, 6); ++y) {
    for (int x = 2; x < std::min(width, 12); ++x) at(patch, x, y) = noise();
    at(patch, width - 1, y) ^= 0x5A;
  }
  if (width > 290) at(patch, 290, height - 1) ^= 1;
  frames.push_back(patch);

  auto recoloured = frames.back();
  for (int i = 10; i <= 20; ++i) recoloured.palette[i] = {1, 2, 3};
  recoloured.palette[255] = {63, 63, 63};
  frames.push_back(recoloured);

  auto everything = frames.back();
  for (auto& pixel : everything.pixels) pixel = noise();
  everything.palette[0] = {9, 9, 9};
  frames.push_back(everything);

  frames.push_back(frames.back());  // nothing changes

  auto onePixel = frames.back();
  at(onePixel, 0, height - 1) ^= 0xFF;
  std::fill_n(onePixel.pixels.begin(), width, uint8_t{7});  // a row-long run
  frames.push_back(onePixel);
  return frames;
}

std::vector<uint8_t> buildFlic(uint16_t magic, int width, int height, uint32_t speed,
                               const std::vector<FlicFrameChunks>& frames) {
  std::vector<uint8_t> bytes;
  ByteWriter out(bytes);
  out.u32(0);
  out.u16(magic);
  out.u16(static_cast<uint16_t>(frames.size()));
  out.u16(static_cast<uint16_t>(width));
  out.u16(static_cast<uint16_t>(height));
  out.u16(8);
  out.u16(0);
  if (magic == 0xAF12) {
    out.u32(speed);
  } else {
    out.u16(static_cast<uint16_t>(speed));
  }
  out.fill(128 - out.position(), 0);
  for (const auto& chunks : frames) {
    const size_t start = out.position();
    out.u32(0);
    out.u16(0xF1FA);
    out.u16(static_cast<uint16_t>(chunks.size()));
    out.fill(8, 0);
    for (const FlicChunk& chunk : chunks) {
      out.u32(chunk.declaredSize.value_or(static_cast<uint32_t>(6 + chunk.body.size())));
      out.u16(chunk.type);
      out.bytes(chunk.body);
    }
    out.patchU32(start, static_cast<uint32_t>(out.position() - start));
  }
  out.patchU32(0, static_cast<uint32_t>(bytes.size()));
  return bytes;
}

FlicChunk solidByteRun(int width, int height, uint8_t colour) {
  if (width < 1 || width > 127) throw std::invalid_argument("solidByteRun: width");
  FlicChunk chunk{15, {}, {}};
  for (int y = 0; y < height; ++y) {
    chunk.body.insert(chunk.body.end(), {1, static_cast<uint8_t>(width), colour});
  }
  return chunk;
}

std::vector<uint8_t> handmadeFli() {
  std::vector<uint8_t> raw(8 * 4);
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<uint8_t>(i);
  const FlicChunk colours64{11, {1, 0, 2, 2, 63, 0, 0, 0, 63, 0}, {}};  // entries 2 and 3
  const FlicChunk stamp{18, {1, 2, 3, 4}, {}};
  const FlicChunk copy{16, raw, {}};
  const FlicChunk lineDelta{
      12,
      {1, 0, 2, 0,               // from line 1, two lines
       1, 2, 3, 7, 8, 9,         // line 1: skip 2, copy 3
       2, 0, 0xFC, 5, 1, 1, 6},  // line 2: repeat 5 four times; skip 1, copy 1
      {}};
  const FlicChunk unknown{99, {0xEE}, {}};
  const FlicChunk black{13, {}, {}};
  return buildFlic(0xAF11, 8, 4, 5, {{colours64, stamp, copy}, {lineDelta, unknown}, {black}});
}

std::vector<uint8_t> handmadeFlc() {
  const FlicChunk colours256{4, {1, 0, 1, 1, 255, 128, 4}, {}};  // entry 1
  const FlicChunk byteRun{15,
                          {2, 3, 1, 0xFE, 2, 3,  // repeat 1 three times, copy 2 3
                           1, 5, 0,              // three lines of 0
                           1, 5, 0, 1, 5, 0},
                          {}};
  const FlicChunk wordDelta{7,
                            {2, 0,                 // two lines
                             0xFF, 0xFF,           // skip one line
                             0x09, 0x80,           // last pixel 9
                             1, 0, 0, 0xFE, 4, 5,  // one packet: repeat word 4 5 twice
                             1, 0, 2, 1, 6, 7},    // next line: skip 2, copy one word
                            {}};
  return buildFlic(0xAF12, 5, 4, 40, {{colours256, byteRun}, {wordDelta}});
}

std::vector<uint8_t> handmadePsf2() {
  std::vector<uint8_t> bytes;
  ByteWriter out(bytes);
  out.bytes(std::vector<uint8_t>{0x72, 0xB5, 0x4A, 0x86});
  for (uint32_t field : {0u, 36u, 1u, 3u, 6u, 3u, 10u}) out.u32(field);  // version .. width
  out.u32(0xDEADBEEF);  // header bytes past the known fields
  for (uint8_t glyph = 0; glyph < 3; ++glyph) {
    out.bytes(std::vector<uint8_t>{glyph, 0xC0, 0xFF, 0x40, 0x80, glyph});
  }
  const std::string table =
      "A\xFE"
      "e\xCC\x81\xFF"             // glyph 0: A, and the sequence e + combining acute
      "\xC3\xA9\xE2\x82\xAC\xFF"  // glyph 1: é, €
      "\xF0\x9F\x98\x80"
      "A\xFF";  // glyph 2: 😀, A again
  out.bytes(std::vector<uint8_t>(table.begin(), table.end()));
  return bytes;
}

std::vector<uint8_t> consoleFont8x8() {
  auto bytes = platform::readGzipFile(ZORVANT_CONSOLE_FONTS "/Uni2-VGA8.psf.gz", 1 << 20);
  if (!bytes) throw std::runtime_error(bytes.error());
  return std::move(bytes).value();
}

}  // namespace codecs_test
