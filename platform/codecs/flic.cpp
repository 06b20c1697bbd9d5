#include "platform/codecs/flic.h"

#include <algorithm>
#include <stdexcept>

#include "platform/codecs/byte_io.h"

namespace platform {

namespace {

constexpr size_t kFileHeaderSize = 128;
constexpr uint16_t kFliMagic = 0xAF11;
constexpr uint16_t kFlcMagic = 0xAF12;
constexpr size_t kFlcFirstFrameField = 80;
constexpr size_t kChunkHeaderSize = 6;
constexpr size_t kFrameHeaderSize = 16;
constexpr uint16_t kFrameType = 0xF1FA;
constexpr uint16_t kDepth = 8;
constexpr uint16_t kFlcFlagsComplete = 3;  // finished and updated by the writer
constexpr uint32_t kFliJiffiesPerSecond = 70;

enum ChunkType : uint16_t {
  kColour256 = 4,
  kDeltaFlc = 7,
  kColour64 = 11,
  kDeltaFli = 12,
  kBlack = 13,
  kByteRun = 15,
  kFliCopy = 16,
};

constexpr uint16_t kSs2OpcodeMask = 0xC000;
constexpr uint16_t kSs2SkipLines = 0xC000;
constexpr uint16_t kSs2LastPixel = 0x8000;
constexpr uint16_t kSs2PacketCount = 0x0000;
constexpr int kMaxPacketRun = 127;
constexpr size_t kMaxColumnSkip = 255;

// ---- decoding: each chunk body gets its own reader, so running past the
// body shows as reader.failed(); writes are checked against the canvas.

bool fits(int start, int count, int limit) {
  return start >= 0 && count >= 0 && start + count <= limit;
}

template <typename Component>
bool applyColours(ByteReader& in, FlicFrame& canvas, Component component) {
  const uint16_t packets = in.u16();
  int index = 0;
  for (uint16_t p = 0; p < packets && !in.failed(); ++p) {
    index += in.u8();
    const uint8_t countByte = in.u8();
    const int count = countByte == 0 ? 256 : countByte;
    if (!fits(index, count, 256)) return false;
    for (int i = 0; i < count; ++i, ++index) {
      const uint8_t r = in.u8();
      const uint8_t g = in.u8();
      canvas.palette[index] = {component(r), component(g), component(in.u8())};
    }
  }
  canvas.paletteChanged = true;
  return !in.failed();
}

bool applyColour256(ByteReader& in, FlicFrame& canvas) {
  return applyColours(in, canvas, [](uint8_t v) { return static_cast<uint8_t>(v >> 2); });
}

bool applyColour64(ByteReader& in, FlicFrame& canvas) {
  return applyColours(in, canvas, [](uint8_t v) { return static_cast<uint8_t>(v & 0x3F); });
}

std::span<uint8_t> rowOf(FlicFrame& canvas, int y) {
  return std::span(canvas.pixels).subspan(static_cast<size_t>(y) * canvas.width, canvas.width);
}

// A packet of `count` units of 1 or 2 pixels at column x: copied from the
// chunk, or one unit repeated. The delta chunks copy for positive counts, the
// byte-run chunk for negative ones. Positions stay within the row.
bool applyPacket(ByteReader& in, int count, bool copyWhenPositive, int unit, std::span<uint8_t> row,
                 int& x) {
  if (count == 0) return true;
  const bool copy = (count > 0) == copyWhenPositive;
  const int units = count < 0 ? -count : count;
  if (!fits(x, units * unit, static_cast<int>(row.size()))) return false;
  const auto source = in.bytes(static_cast<size_t>(copy ? units * unit : unit));
  if (in.failed()) return false;
  const auto at = row.begin() + x;
  const auto length = static_cast<size_t>(units * unit);
  std::ranges::copy(source, at);
  // A repeated unit: what the packet has drawn so far, drawn again after itself.
  for (size_t drawn = source.size(); drawn < length; drawn *= 2)
    std::copy_n(at, std::min(drawn, length - drawn), at + static_cast<std::ptrdiff_t>(drawn));
  x += units * unit;
  return true;
}

// A delta packet: a column skip, then the packet. A skip past the row's end
// is damage, so the column never leaves 0..width.
bool applyDeltaPacket(ByteReader& in, int unit, std::span<uint8_t> row, int& x) {
  const int skip = in.u8();
  const auto count = static_cast<int8_t>(in.u8());
  if (skip > static_cast<int>(row.size()) - x) return false;
  x += skip;
  return applyPacket(in, count, true, unit, row, x);
}

bool applyByteRun(ByteReader& in, FlicFrame& canvas) {
  for (int y = 0; y < canvas.height; ++y) {
    in.skip(1);  // the packet count, unreliable in wide pictures: lines run to the width
    for (int x = 0; x < canvas.width;) {
      const auto count = static_cast<int8_t>(in.u8());
      if (count == 0 || !applyPacket(in, count, false, 1, rowOf(canvas, y), x)) return false;
    }
  }
  return !in.failed();
}

bool applyDeltaFli(ByteReader& in, FlicFrame& canvas) {
  const int firstLine = in.u16();
  const int lines = in.u16();
  if (!fits(firstLine, lines, canvas.height)) return false;
  for (int y = firstLine; y < firstLine + lines; ++y) {
    const int packets = in.u8();
    int x = 0;
    for (int p = 0; p < packets; ++p) {
      if (!applyDeltaPacket(in, 1, rowOf(canvas, y), x)) return false;
    }
  }
  return !in.failed();
}

// Line-skip words add up, so each is checked against the rows left: the
// row stays within 0..height, and a skip past the last row is damage.
bool applyDeltaFlc(ByteReader& in, FlicFrame& canvas) {
  const int lines = in.u16();
  int y = 0;
  for (int line = 0; line < lines; ++line) {
    uint16_t word = in.u16();
    for (; (word & kSs2OpcodeMask) != kSs2PacketCount; word = in.u16()) {
      if (in.failed()) return false;
      if ((word & kSs2OpcodeMask) == kSs2SkipLines) {
        const int skip = 0x10000 - word;
        if (skip >= canvas.height - y) return false;
        y += skip;
      } else if ((word & kSs2OpcodeMask) == kSs2LastPixel && y < canvas.height) {
        rowOf(canvas, y).back() = static_cast<uint8_t>(word);
      } else {
        return false;
      }
    }
    if (y >= canvas.height) return false;
    int x = 0;
    for (uint16_t p = 0; p < word; ++p) {
      if (!applyDeltaPacket(in, 2, rowOf(canvas, y), x)) return false;
    }
    ++y;
  }
  return !in.failed();
}

bool applyBlack(ByteReader&, FlicFrame& canvas) {
  std::ranges::fill(canvas.pixels, 0);
  return true;
}

bool applyFliCopy(ByteReader& in, FlicFrame& canvas) {
  const auto source = in.bytes(canvas.pixels.size());
  if (in.failed()) return false;
  std::ranges::copy(source, canvas.pixels.begin());
  return true;
}

struct ChunkDecoder {
  uint16_t type;
  bool (*apply)(ByteReader&, FlicFrame&);
};

// Other chunk types (postage stamps among them) are skipped.
constexpr ChunkDecoder kChunkDecoders[] = {
    {kColour256, applyColour256}, {kDeltaFlc, applyDeltaFlc}, {kColour64, applyColour64},
    {kDeltaFli, applyDeltaFli},   {kBlack, applyBlack},       {kByteRun, applyByteRun},
    {kFliCopy, applyFliCopy},
};

struct Chunk {
  uint16_t type;
  std::span<const uint8_t> bytes;  // the whole chunk, its header included
};

// The chunk at the start of `bytes`, when its size is sound.
Expected<Chunk, FlicError> chunkAt(std::span<const uint8_t> bytes) {
  ByteReader in(bytes);
  const uint32_t size = in.u32();
  const uint16_t type = in.u16();
  if (in.failed()) return FlicError::Truncated;
  if (size < kChunkHeaderSize) return FlicError::BadChunk;
  if (size > bytes.size()) return FlicError::Truncated;
  return Chunk{type, bytes.first(size)};
}

std::optional<FlicError> decodeFrame(std::span<const uint8_t> frame, FlicFrame& canvas) {
  ByteReader header(frame);
  header.skip(kChunkHeaderSize);
  const uint16_t chunks = header.u16();
  auto body = frame.subspan(kFrameHeaderSize);
  canvas.paletteChanged = false;
  for (uint16_t i = 0; i < chunks; ++i) {
    const auto chunk = chunkAt(body);
    if (!chunk) return FlicError::BadChunk;  // the sub-chunk overruns its frame
    const auto decoder = std::ranges::find(kChunkDecoders, chunk->type, &ChunkDecoder::type);
    if (decoder != std::end(kChunkDecoders)) {
      ByteReader in(chunk->bytes.subspan(kChunkHeaderSize));
      if (!decoder->apply(in, canvas)) return FlicError::BadChunk;
    }
    body = body.subspan(chunk->bytes.size());
  }
  return std::nullopt;
}

// ---- encoding

template <typename WriteBody>
void writeChunk(ByteWriter& out, uint16_t type, WriteBody writeBody) {
  const size_t start = out.position();
  out.u32(0);
  out.u16(type);
  writeBody();
  if ((out.position() - start) % 2) out.u8(0);  // chunks keep an even size
  out.patchU32(start, static_cast<uint32_t>(out.position() - start));
}

// The entries that differ from `previous` (all of them without one) as
// skip/count packets of 8-bit components.
void writeColours(ByteWriter& out, const Palette256* previous, const Palette256& palette) {
  const Palette256 wide = toEightBit(palette);
  const auto changed = [&](size_t i) { return !previous || (*previous)[i] != palette[i]; };
  const size_t packetsAt = out.position();
  out.u16(0);
  uint16_t packets = 0;
  for (size_t next = 0, i = 0; i < palette.size();) {
    if (!changed(i)) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < palette.size() && changed(end)) ++end;
    out.u8(static_cast<uint8_t>(i - next));
    out.u8(static_cast<uint8_t>(end - i));  // 256 wraps to 0, meaning 256
    for (size_t k = i; k < end; ++k) out.bytes(wide[k]);
    ++packets;
    next = i = end;
  }
  out.patchU16(packetsAt, packets);
}

// Pixels [begin, end) of a row cut into packets of whole units (1 or 2
// pixels): runs of two or more equal units to repeat, the rest to copy.
struct Packet {
  size_t at;
  int units;
  bool repeat;
};

size_t equalUnits(std::span<const uint8_t> row, size_t at, size_t end, size_t unit) {
  size_t run = 1;
  while (run < kMaxPacketRun && at + (run + 1) * unit <= end &&
         std::equal(row.begin() + at, row.begin() + at + unit, row.begin() + at + run * unit))
    ++run;
  return run;
}

std::vector<Packet> splitIntoPackets(std::span<const uint8_t> row, size_t begin, size_t end,
                                     size_t unit) {
  std::vector<Packet> packets;
  for (size_t at = begin; at < end;) {
    const size_t run = equalUnits(row, at, end, unit);
    if (run >= 2) {
      packets.push_back({at, static_cast<int>(run), true});
    } else {
      size_t copied = 1;
      while (copied < kMaxPacketRun && at + (copied + 1) * unit <= end &&
             equalUnits(row, at + copied * unit, end, unit) < 2)
        ++copied;
      packets.push_back({at, static_cast<int>(copied), false});
    }
    at += packets.back().units * unit;
  }
  return packets;
}

void writePacketData(ByteWriter& out, std::span<const uint8_t> row, const Packet& packet,
                     size_t unit) {
  out.bytes(row.subspan(packet.at, packet.repeat ? unit : packet.units * unit));
}

std::span<const uint8_t> rowOf(const FlicFrame& frame, int y) {
  return std::span(frame.pixels).subspan(static_cast<size_t>(y) * frame.width, frame.width);
}

// Byte-run lines: a packet count byte (0 when it does not fit), then packets
// whose positive counts repeat a byte and negative ones copy bytes.
void writeByteRun(ByteWriter& out, const FlicFrame& frame) {
  for (int y = 0; y < frame.height; ++y) {
    const auto row = rowOf(frame, y);
    const auto packets = splitIntoPackets(row, 0, row.size(), 1);
    out.u8(packets.size() <= 255 ? static_cast<uint8_t>(packets.size()) : 0);
    for (const Packet& packet : packets) {
      out.u8(static_cast<uint8_t>(packet.repeat ? packet.units : -packet.units));
      writePacketData(out, row, packet, 1);
    }
  }
}

// One changed line of a word-delta chunk: packets of a column skip byte and a
// count of words, positive to copy, negative to repeat one.
uint16_t writeDeltaLine(ByteWriter& out, std::span<const uint8_t> before,
                        std::span<const uint8_t> row) {
  const size_t wordsEnd = row.size() & ~size_t{1};
  const auto differs = [&](size_t at) {
    return !std::equal(row.begin() + at, row.begin() + at + 2, before.begin() + at);
  };
  uint16_t packets = 0;
  size_t column = 0;
  for (size_t at = 0; at < wordsEnd;) {
    if (!differs(at)) {
      at += 2;
      continue;
    }
    size_t end = at;
    while (end < wordsEnd && differs(end)) end += 2;
    for (; at - column > kMaxColumnSkip; column += kMaxColumnSkip, ++packets) {
      out.u8(kMaxColumnSkip);  // an empty copy, only to move along
      out.u8(0);
    }
    for (const Packet& packet : splitIntoPackets(row, at, end, 2)) {
      out.u8(static_cast<uint8_t>(packet.at - column));
      out.u8(static_cast<uint8_t>(packet.repeat ? -packet.units : packet.units));
      writePacketData(out, row, packet, 2);
      column = packet.at + packet.units * 2;
      ++packets;
    }
    at = end;
  }
  return packets;
}

void writeDeltaFlc(ByteWriter& out, const FlicFrame& before, const FlicFrame& frame) {
  const size_t linesAt = out.position();
  out.u16(0);
  uint16_t lines = 0;
  int skipped = 0;
  const bool oddWidth = frame.width % 2;
  for (int y = 0; y < frame.height; ++y) {
    const auto row = rowOf(frame, y);
    const auto previous = rowOf(before, y);
    if (std::ranges::equal(row, previous)) {
      ++skipped;
      continue;
    }
    if (skipped) out.u16(static_cast<uint16_t>(0x10000 - skipped));
    skipped = 0;
    if (oddWidth && row.back() != previous.back()) out.u16(kSs2LastPixel | row.back());
    const size_t countAt = out.position();
    out.u16(0);
    out.patchU16(countAt, writeDeltaLine(out, previous, row));
    ++lines;
  }
  out.patchU16(linesAt, lines);
}

// A frame: from nothing, the whole palette and picture; after another, what changed.
void writeFrame(ByteWriter& out, const FlicFrame* before, const FlicFrame& frame) {
  const size_t start = out.position();
  out.u32(0);
  out.u16(kFrameType);
  const size_t chunksAt = out.position();
  out.u16(0);
  out.fill(kFrameHeaderSize - (out.position() - start), 0);
  uint16_t chunks = 0;
  if (!before || before->palette != frame.palette) {
    writeChunk(out, kColour256,
               [&] { writeColours(out, before ? &before->palette : nullptr, frame.palette); });
    ++chunks;
  }
  if (!before) {
    writeChunk(out, kByteRun, [&] { writeByteRun(out, frame); });
    ++chunks;
  } else if (before->pixels != frame.pixels) {
    writeChunk(out, kDeltaFlc, [&] { writeDeltaFlc(out, *before, frame); });
    ++chunks;
  }
  out.patchU16(chunksAt, chunks);
  out.patchU32(start, static_cast<uint32_t>(out.position() - start));
}

}  // namespace

const char* describe(FlicError error) {
  switch (error) {
    case FlicError::Truncated:
      return "the animation file is truncated";
    case FlicError::NotFlic:
      return "not an FLI or FLC animation";
    case FlicError::UnsupportedFormat:
      return "unsupported or damaged FLIC header";
    case FlicError::TooLarge:
      return "the animation's frames are too large";
    case FlicError::BadChunk:
      return "a damaged chunk in the animation";
  }
  return "unknown animation error";
}

Expected<FlicReader, FlicError> FlicReader::open(std::span<const uint8_t> bytes) {
  ByteReader in(bytes);
  const uint32_t size = in.u32();
  const uint16_t magic = in.u16();
  const uint16_t frames = in.u16();
  const uint16_t width = in.u16();
  const uint16_t height = in.u16();
  const uint16_t depth = in.u16();
  in.skip(2);  // flags
  const bool flc = magic == kFlcMagic;
  const uint32_t speed = flc ? in.u32() : in.u16();
  in.skip(kFlcFirstFrameField - in.position());
  const uint32_t firstFrameField = in.u32();
  in.skip(kFileHeaderSize - in.position());
  if (bytes.size() >= 6 && magic != kFliMagic && !flc) return FlicError::NotFlic;
  if (in.failed() || size > bytes.size()) return FlicError::Truncated;

  const uint64_t delayMicros =
      flc ? uint64_t{speed} * 1000 : uint64_t{speed} * 1'000'000 / kFliJiffiesPerSecond;
  if (size < kFileHeaderSize || frames == 0 || width == 0 || height == 0 ||
      (depth != kDepth && depth != 0) || delayMicros > kFlicMaxDelayMicros)
    return FlicError::UnsupportedFormat;
  if (width > kFlicMaxSide || height > kFlicMaxSide) return FlicError::TooLarge;

  const bool firstFrameGiven = flc && firstFrameField >= kFileHeaderSize && firstFrameField < size;
  return FlicReader(bytes.first(size), width, height, frames, static_cast<uint32_t>(delayMicros),
                    firstFrameGiven ? firstFrameField : kFileHeaderSize);
}

FlicReader::FlicReader(std::span<const uint8_t> file, int width, int height, int frameCount,
                       uint32_t frameDelayMicros, size_t firstFrame)
    : file_(file),
      width_(width),
      height_(height),
      frameCount_(frameCount),
      frameDelayMicros_(frameDelayMicros),
      firstFrame_(firstFrame),
      next_(firstFrame) {}

// The frame chunk at or after `offset`, past any other chunks (an FLC prefix, say).
Expected<std::span<const uint8_t>, FlicError> FlicReader::frameChunkAt(size_t offset) const {
  for (;;) {
    const auto chunk = chunkAt(file_.subspan(std::min(offset, file_.size())));
    if (!chunk) return chunk.error();
    if (chunk->type == kFrameType) {
      if (chunk->bytes.size() < kFrameHeaderSize) return FlicError::BadChunk;
      return chunk->bytes;
    }
    offset += chunk->bytes.size();
  }
}

bool FlicReader::nextFrame(FlicFrame& canvas) {
  if (error_ || atEnd()) return false;
  const size_t pixelCount = static_cast<size_t>(width_) * height_;
  if (canvas.width != width_ || canvas.height != height_ || canvas.pixels.size() != pixelCount) {
    canvas.width = width_;
    canvas.height = height_;
    canvas.pixels.assign(pixelCount, 0);  // in the memory it has, when that is enough
    canvas.palette = {};
    canvas.paletteChanged = false;
  }

  const auto frame = frameChunkAt(next_);
  if (!frame) {
    error_ = frame.error();
    return false;
  }
  if ((error_ = decodeFrame(*frame, canvas))) return false;

  next_ = static_cast<size_t>(frame->data() + frame->size() - file_.data());
  if (ringNext_) {
    ringNext_ = false;
    frameNumber_ = 1;
    next_ = secondFrame_;
  } else if (++frameNumber_ == 1) {
    secondFrame_ = next_;
  }
  return true;
}

void FlicReader::rewind() {
  const bool ringFrameFollows = frameNumber_ == frameCount_ && next_ < file_.size();
  if (ringFrameFollows) {
    ringNext_ = true;
  } else {
    next_ = firstFrame_;
    frameNumber_ = 0;
    ringNext_ = false;
  }
}

std::vector<uint8_t> encodeFlc(int width, int height, uint32_t delayMs,
                               std::span<const FlicFrame> frames) {
  const auto wrongSize = [&](const FlicFrame& f) {
    return f.width != width || f.height != height ||
           f.pixels.size() != static_cast<size_t>(width) * height;
  };
  if (frames.empty() || frames.size() > 0xFFFF || width < 1 || height < 1 || width > kFlicMaxSide ||
      height > kFlicMaxSide || std::ranges::any_of(frames, wrongSize))
    throw std::invalid_argument("encodeFlc: no frames, or frames of the wrong size");
  if (uint64_t{delayMs} * 1000 > kFlicMaxDelayMicros)
    throw std::invalid_argument("encodeFlc: frame delay too long");

  std::vector<uint8_t> bytes;
  ByteWriter out(bytes);
  out.u32(0);
  out.u16(kFlcMagic);
  out.u16(static_cast<uint16_t>(frames.size()));
  out.u16(static_cast<uint16_t>(width));
  out.u16(static_cast<uint16_t>(height));
  out.u16(kDepth);
  out.u16(kFlcFlagsComplete);
  out.u32(delayMs);
  out.fill(kFlcFirstFrameField - out.position(), 0);  // dates, creators, aspect
  const size_t frameOffsetsAt = out.position();
  out.fill(kFileHeaderSize - out.position(), 0);

  std::vector<size_t> frameOffsets;
  const FlicFrame* before = nullptr;
  for (const FlicFrame& frame : frames) {
    frameOffsets.push_back(out.position());
    writeFrame(out, before, frame);
    before = &frame;
  }
  frameOffsets.push_back(out.position());
  writeFrame(out, &frames.back(), frames.front());  // the ring frame

  out.patchU32(0, static_cast<uint32_t>(out.position()));
  out.patchU32(frameOffsetsAt, static_cast<uint32_t>(frameOffsets[0]));
  out.patchU32(frameOffsetsAt + 4, static_cast<uint32_t>(frameOffsets[1]));
  return bytes;
}

}  // namespace platform
