#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/codecs/expected.h"
#include "platform/codecs/palette.h"

namespace platform {

// The picture an Autodesk FLIC animation draws into, kept from frame to frame.
struct FlicFrame {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // row-major palette indices, width * height
  Palette256 palette{};         // 6-bit components, 0..63
  bool paletteChanged = false;  // the frame last decoded set colours
};

enum class FlicError { Truncated, NotFlic, UnsupportedFormat, TooLarge, BadChunk };

const char* describe(FlicError error);

constexpr int kFlicMaxSide = 2048;
constexpr uint32_t kFlicMaxDelayMicros = 60'000'000;

// Plays an FLI (0xAF11) or FLC (0xAF12) animation frame by frame from its bytes,
// which must outlive the reader.
class FlicReader {
 public:
  static Expected<FlicReader, FlicError> open(std::span<const uint8_t> bytes);
  // The reader keeps only a view of the bytes: a temporary would vanish under it.
  static Expected<FlicReader, FlicError> open(std::vector<uint8_t>&&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  int frameCount() const { return frameCount_; }  // without the ring frame
  uint32_t frameDelayMicros() const { return frameDelayMicros_; }

  // Draws the next frame onto the canvas, which is first sized to the
  // animation and cleared if it does not fit it. False once the last frame of
  // the pass has been drawn, or on damaged data: error() then says what, and
  // the canvas may be partly drawn.
  bool nextFrame(FlicFrame& canvas);

  // Makes frame 1 the next one. After the last frame this is done through the
  // ring frame, a change from the last frame back to the first, so the canvas
  // must still show the last frame; before it (or in a file without a ring
  // frame) playing restarts at the file's first frame.
  void rewind();

  int frameNumber() const { return frameNumber_; }  // of the frame last drawn; 0 before any
  bool atEnd() const { return frameNumber_ == frameCount_ && !ringNext_; }
  std::optional<FlicError> error() const { return error_; }

 private:
  FlicReader(std::span<const uint8_t> file, int width, int height, int frameCount,
             uint32_t frameDelayMicros, size_t firstFrame);

  Expected<std::span<const uint8_t>, FlicError> frameChunkAt(size_t offset) const;

  std::span<const uint8_t> file_;
  int width_;
  int height_;
  int frameCount_;
  uint32_t frameDelayMicros_;
  size_t firstFrame_;
  size_t secondFrame_ = 0;
  size_t next_;
  int frameNumber_ = 0;
  bool ringNext_ = false;
  std::optional<FlicError> error_;
};

// Writes an FLC animation of the given frames (each of width x height pixels
// with a 6-bit palette): frame 1 as the full palette and a byte-run picture,
// later frames and the ring frame as the colours and word-delta lines that
// changed. Throws std::invalid_argument for no frames, frames of another size
// or sides outside 1..kFlicMaxSide, or a delay over kFlicMaxDelayMicros.
std::vector<uint8_t> encodeFlc(int width, int height, uint32_t delayMs,
                               std::span<const FlicFrame> frames);

}  // namespace platform
