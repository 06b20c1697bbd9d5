#include "platform/codecs/psf.h"

#include <algorithm>
#include <array>
#include <bit>

#include "platform/codecs/byte_io.h"

namespace platform {

namespace {

constexpr std::array<uint8_t, 2> kPsf1Magic = {0x36, 0x04};
constexpr std::array<uint8_t, 4> kPsf2Magic = {0x72, 0xB5, 0x4A, 0x86};

constexpr uint8_t kPsf1Mode512 = 0x01;
constexpr uint8_t kPsf1ModeHasTable = 0x02;
constexpr uint8_t kPsf1ModeHasSequences = 0x04;
constexpr uint16_t kPsf1Separator = 0xFFFF;
constexpr uint16_t kPsf1SequenceStart = 0xFFFE;

constexpr uint32_t kPsf2HasTable = 0x01;
constexpr uint8_t kPsf2Separator = 0xFF;
constexpr uint8_t kPsf2SequenceStart = 0xFE;
constexpr uint32_t kPsf2HeaderSize = 32;

// PSF1 cannot exceed these; PSF2 files beyond them are not console fonts.
constexpr uint32_t kMaxGlyphSide = 256;
constexpr uint32_t kMaxGlyphs = 65536;

template <size_t N>
bool startsWith(std::span<const uint8_t> bytes, const std::array<uint8_t, N>& magic) {
  return bytes.size() >= N && std::equal(magic.begin(), magic.end(), bytes.begin());
}

// Takes the glyph bitmaps that follow the header; the reader stands after them.
std::optional<PsfError> readBitmaps(ByteReader& reader, PsfFont& font) {
  if (font.width <= 0 || font.height <= 0) return PsfError::UnsupportedFormat;
  font.bytesPerRow = static_cast<size_t>(font.width + 7) / 8;
  const auto bitmaps = reader.bytes(font.glyphCount * font.bytesPerGlyph());
  if (reader.failed()) return PsfError::Truncated;
  font.bitmaps.assign(bitmaps.begin(), bitmaps.end());
  return std::nullopt;
}

// Tracks the glyph whose unicode table entry is being read.
class TableBuilder {
 public:
  explicit TableBuilder(PsfFont& font) : font_(font) {}

  bool done() const { return glyph_ == font_.glyphCount; }
  void add(char32_t codePoint) {
    if (!inSequence_) font_.glyphOfCodePoint.try_emplace(codePoint, glyph_);
  }
  void startSequence() { inSequence_ = true; }
  void nextGlyph() {
    ++glyph_;
    inSequence_ = false;
  }

 private:
  PsfFont& font_;
  size_t glyph_ = 0;
  bool inSequence_ = false;
};

std::optional<PsfError> readPsf1Table(ByteReader& reader, PsfFont& font) {
  TableBuilder table(font);
  while (!table.done()) {
    const uint16_t entry = reader.u16();
    if (reader.failed()) return PsfError::Truncated;
    if (entry == kPsf1Separator) {
      table.nextGlyph();
    } else if (entry == kPsf1SequenceStart) {
      table.startSequence();
    } else {
      table.add(entry);
    }
  }
  return std::nullopt;
}

PsfResult decodePsf1(std::span<const uint8_t> bytes) {
  ByteReader reader(bytes);
  reader.skip(kPsf1Magic.size());
  const uint8_t mode = reader.u8();
  const uint8_t charSize = reader.u8();
  if (reader.failed()) return PsfError::Truncated;
  if (mode & ~(kPsf1Mode512 | kPsf1ModeHasTable | kPsf1ModeHasSequences))
    return PsfError::UnsupportedFormat;

  PsfFont font;
  font.width = 8;
  font.height = charSize;
  font.glyphCount = (mode & kPsf1Mode512) ? 512 : 256;
  if (const auto error = readBitmaps(reader, font)) return *error;
  if (mode & (kPsf1ModeHasTable | kPsf1ModeHasSequences)) {
    if (const auto error = readPsf1Table(reader, font)) return *error;
  }
  return font;
}

// One UTF-8 encoded code point; nullopt for a malformed encoding.
std::optional<char32_t> readUtf8(ByteReader& reader, uint8_t lead) {
  const int length = std::countl_one(lead);
  if (length == 0) return lead;
  if (length == 1 || length > 4) return std::nullopt;
  char32_t codePoint = lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    const uint8_t next = reader.u8();
    if (reader.failed() || (next & 0xC0) != 0x80) return std::nullopt;
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  constexpr std::array<char32_t, 5> kSmallest = {0, 0, 0x80, 0x800, 0x10000};
  if (codePoint < kSmallest[length] || codePoint > 0x10FFFF) return std::nullopt;
  return codePoint;
}

std::optional<PsfError> readPsf2Table(ByteReader& reader, PsfFont& font) {
  TableBuilder table(font);
  while (!table.done()) {
    const uint8_t byte = reader.u8();
    if (reader.failed()) return PsfError::Truncated;
    if (byte == kPsf2Separator) {
      table.nextGlyph();
    } else if (byte == kPsf2SequenceStart) {
      table.startSequence();
    } else {
      const auto codePoint = readUtf8(reader, byte);
      if (!codePoint) return reader.failed() ? PsfError::Truncated : PsfError::BadUnicodeTable;
      table.add(*codePoint);
    }
  }
  return std::nullopt;
}

PsfResult decodePsf2(std::span<const uint8_t> bytes) {
  ByteReader reader(bytes);
  reader.skip(kPsf2Magic.size());
  const uint32_t version = reader.u32();
  const uint32_t headerSize = reader.u32();
  const uint32_t flags = reader.u32();
  const uint32_t length = reader.u32();
  const uint32_t charSize = reader.u32();
  const uint32_t height = reader.u32();
  const uint32_t width = reader.u32();
  if (reader.failed()) return PsfError::Truncated;
  if (version != 0 || headerSize < kPsf2HeaderSize) return PsfError::UnsupportedFormat;
  if (width > kMaxGlyphSide || height > kMaxGlyphSide || length > kMaxGlyphs)
    return PsfError::TooLarge;

  PsfFont font;
  font.width = static_cast<int>(width);
  font.height = static_cast<int>(height);
  font.glyphCount = length;
  reader.skip(headerSize - kPsf2HeaderSize);
  if (reader.failed()) return PsfError::Truncated;
  if (const auto error = readBitmaps(reader, font)) return *error;
  if (charSize != font.bytesPerGlyph()) return PsfError::UnsupportedFormat;
  if (flags & kPsf2HasTable) {
    if (const auto error = readPsf2Table(reader, font)) return *error;
  }
  return font;
}

}  // namespace

std::span<const uint8_t> PsfFont::glyph(size_t index) const {
  return std::span(bitmaps).subspan(index * bytesPerGlyph(), bytesPerGlyph());
}

std::optional<size_t> PsfFont::glyphFor(char32_t codePoint) const {
  const auto found = glyphOfCodePoint.find(codePoint);
  if (found == glyphOfCodePoint.end()) return std::nullopt;
  return found->second;
}

const char* describe(PsfError error) {
  switch (error) {
    case PsfError::Truncated:
      return "the font file is truncated";
    case PsfError::NotPsf:
      return "not a PC Screen Font";
    case PsfError::UnsupportedFormat:
      return "unsupported PC Screen Font variant";
    case PsfError::TooLarge:
      return "the font's glyphs are too large or too many";
    case PsfError::BadUnicodeTable:
      return "the font's unicode table is malformed";
  }
  return "unknown font error";
}

PsfResult decodePsf(std::span<const uint8_t> bytes) {
  if (startsWith(bytes, kPsf1Magic)) return decodePsf1(bytes);
  if (startsWith(bytes, kPsf2Magic)) return decodePsf2(bytes);
  return bytes.size() < kPsf2Magic.size() ? PsfError::Truncated : PsfError::NotPsf;
}

}  // namespace platform
