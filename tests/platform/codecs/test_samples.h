#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/codecs/flic.h"
#include "platform/codecs/pcx.h"

// Sample files and pictures shared by the codec tests and the fuzz corpus.
namespace codecs_test {

// A picture of runs (some longer than one RLE run) and noise over all colours.
platform::PcxImage patternedPicture(int width, int height, int colours);

// Frames that change in the ways a delta encoder must handle: a patch of
// pixels (one past column 255 when wide enough), the last column of an odd
// width, the palette alone, everything, nothing, a single pixel.
std::vector<platform::FlicFrame> changingFrames(int width, int height);

struct FlicChunk {
  uint16_t type;
  std::vector<uint8_t> body;
  std::optional<uint32_t> declaredSize;  // instead of the true one
};
using FlicFrameChunks = std::vector<FlicChunk>;

// An FLI or FLC file of the given frames (no ring frame); `speed` in the
// file's unit, jiffies or milliseconds.
std::vector<uint8_t> buildFlic(uint16_t magic, int width, int height, uint32_t speed,
                               const std::vector<FlicFrameChunks>& frames);

// A byte-run chunk that fills a picture of width 1..127 with one colour.
FlicChunk solidByteRun(int width, int height, uint8_t colour);

// An 8x4 FLI of three frames: 64-level colours and a raw copy, a line
// delta, black.
std::vector<uint8_t> handmadeFli();
// A 5x4 FLC of two frames: 256-level colours with a byte run, a word delta.
std::vector<uint8_t> handmadeFlc();

// A PSF2 font of three 10x3 glyphs with a unicode table of 1- to 4-byte
// characters and a sequence.
std::vector<uint8_t> handmadePsf2();

// Uni2-VGA8 from the console fonts, uncompressed; throws when it cannot be read.
std::vector<uint8_t> consoleFont8x8();

}  // namespace codecs_test
