#include "platform/codecs/pcx.h"

#include <algorithm>
#include <array>
#include <bit>
#include <stdexcept>

#include "platform/codecs/byte_io.h"

namespace platform {

namespace {

constexpr uint8_t kManufacturer = 0x0A;
constexpr uint8_t kVersion5 = 5;
constexpr uint8_t kRleEncoding = 1;
constexpr size_t kHeaderSize = 128;
constexpr size_t kHeaderPaletteEntries = 16;
constexpr uint8_t kPaletteMarker = 0x0C;
constexpr size_t kTrailingPaletteSize = 1 + 256 * 3;
constexpr uint8_t kRunFlag = 0xC0;
constexpr uint8_t kMaxRun = 0x3F;
constexpr size_t kMaxRleExpansion = kMaxRun / 2 + 1;  // output bytes per input byte, at most
constexpr uint16_t kDotsPerInch = 72;
constexpr uint16_t kColourPaletteInfo = 1;

constexpr std::array<uint8_t, 5> kKnownVersions = {0, 2, 3, 4, 5};

// How the bits of a pixel are spread over the bytes of a scanline.
struct Layout {
  int bitsPerPixel;
  int planes;
  int colours;
};
constexpr Layout kLayouts[] = {{1, 1, 2}, {1, 4, 16}, {4, 1, 16}, {8, 1, 256}};
constexpr Layout kPlanar16 = kLayouts[1];
constexpr Layout kChunky256 = kLayouts[3];

struct Header {
  Layout layout;
  int x0, y0, width, height;
  size_t bytesPerLine;  // of each plane
  std::span<const uint8_t> egaPalette;
};

size_t minimumBytesPerLine(int width, const Layout& layout) {
  return (static_cast<size_t>(width) * layout.bitsPerPixel + 7) / 8;
}

// Pixel x's sample within a plane: the byte that holds it and its shift there.
size_t sampleByte(int x, const Layout& layout) {
  return static_cast<size_t>(x) * layout.bitsPerPixel / 8;
}
int sampleShift(int x, const Layout& layout) {
  return 8 - layout.bitsPerPixel - (x * layout.bitsPerPixel) % 8;
}
uint8_t sampleMask(const Layout& layout) {
  return static_cast<uint8_t>((1 << layout.bitsPerPixel) - 1);
}

Expected<Header, PcxError> readHeader(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return PcxError::Truncated;
  if (bytes[0] != kManufacturer) return PcxError::NotPcx;
  ByteReader reader(bytes);
  reader.skip(1);
  const uint8_t version = reader.u8();
  const uint8_t encoding = reader.u8();
  const uint8_t bitsPerPixel = reader.u8();
  const uint16_t xMin = reader.u16();
  const uint16_t yMin = reader.u16();
  const uint16_t xMax = reader.u16();
  const uint16_t yMax = reader.u16();
  reader.skip(4);  // dots per inch
  const auto egaPalette = reader.bytes(kHeaderPaletteEntries * 3);
  reader.skip(1);
  const uint8_t planes = reader.u8();
  const uint16_t bytesPerLine = reader.u16();
  reader.skip(kHeaderSize - reader.position());
  if (reader.failed()) return PcxError::Truncated;

  if (std::ranges::find(kKnownVersions, version) == kKnownVersions.end() ||
      encoding != kRleEncoding || xMax < xMin || yMax < yMin)
    return PcxError::UnsupportedFormat;
  const auto layout = std::ranges::find_if(kLayouts, [&](const Layout& l) {
    return l.bitsPerPixel == bitsPerPixel && l.planes == planes;
  });
  if (layout == std::end(kLayouts)) return PcxError::UnsupportedFormat;

  const Header header{*layout,         xMin,         yMin,      xMax - xMin + 1,
                      yMax - yMin + 1, bytesPerLine, egaPalette};
  if (header.width > kPcxMaxSide || header.height > kPcxMaxSide) return PcxError::TooLarge;
  if (header.bytesPerLine < minimumBytesPerLine(header.width, header.layout))
    return PcxError::UnsupportedFormat;
  return header;
}

// Expands the run-length encoded scanline bytes; runs may cross scanlines.
class RleDecoder {
 public:
  explicit RleDecoder(std::span<const uint8_t> data) : reader_(data) {}

  bool read(std::span<uint8_t> out) {
    while (!out.empty()) {
      while (repeat_ == 0) {
        const uint8_t code = reader_.u8();
        if ((code & kRunFlag) == kRunFlag) {
          repeat_ = code & kMaxRun;
          value_ = reader_.u8();
        } else {
          repeat_ = 1;
          value_ = code;
        }
        if (reader_.failed()) return false;
      }
      const size_t run = std::min(static_cast<size_t>(repeat_), out.size());
      std::fill_n(out.begin(), run, value_);
      out = out.subspan(run);
      repeat_ -= static_cast<int>(run);
    }
    return true;
  }

 private:
  ByteReader reader_;
  uint8_t value_ = 0;
  int repeat_ = 0;
};

// The eight bits of a byte, the highest first, as eight bytes of 0 or 1 in
// memory order: one plane's samples of eight pixels.
constexpr std::array<uint64_t, 256> kBitsSpread = [] {
  std::array<uint64_t, 256> spread{};
  for (int byte = 0; byte < 256; ++byte) {
    std::array<uint8_t, 8> pixels{};
    for (int bit = 0; bit < 8; ++bit) pixels[bit] = (byte >> (7 - bit)) & 1;
    spread[byte] = std::bit_cast<uint64_t>(pixels);
  }
  return spread;
}();

// Eight pixels at a time: each plane's byte spread to its bit of the pixels.
void unpackBitPlanes(std::span<const uint8_t> line, const Header& header, std::span<uint8_t> row) {
  for (size_t x = 0; x < row.size(); x += 8) {
    uint64_t pixels = 0;
    for (int plane = 0; plane < header.layout.planes; ++plane)
      pixels |= kBitsSpread[line[plane * header.bytesPerLine + x / 8]] << plane;
    const auto bytes = std::bit_cast<std::array<uint8_t, 8>>(pixels);
    std::copy_n(bytes.begin(), std::min<size_t>(8, row.size() - x), row.begin() + x);
  }
}

void unpackNibbles(std::span<const uint8_t> line, std::span<uint8_t> row) {
  for (size_t x = 0; x < row.size(); ++x)
    row[x] = static_cast<uint8_t>((line[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F);
}

void unpackScanline(std::span<const uint8_t> line, const Header& header, std::span<uint8_t> row) {
  switch (header.layout.bitsPerPixel) {
    case 8:
      std::copy_n(line.begin(), row.size(), row.begin());
      return;
    case 4:
      unpackNibbles(line, row);
      return;
    default:
      unpackBitPlanes(line, header, row);
  }
}

void packScanline(std::span<const uint8_t> row, const Layout& layout, size_t bytesPerLine,
                  std::span<uint8_t> line) {
  std::ranges::fill(line, 0);
  for (size_t x = 0; x < row.size(); ++x) {
    const int column = static_cast<int>(x);
    for (int plane = 0; plane < layout.planes; ++plane) {
      const uint8_t sample = (row[x] >> (plane * layout.bitsPerPixel)) & sampleMask(layout);
      line[plane * bytesPerLine + sampleByte(column, layout)] |=
          static_cast<uint8_t>(sample << sampleShift(column, layout));
    }
  }
}

void encodeRle(std::span<const uint8_t> line, ByteWriter& out) {
  for (size_t i = 0; i < line.size();) {
    const uint8_t value = line[i];
    size_t run = 1;
    while (run < kMaxRun && i + run < line.size() && line[i + run] == value) ++run;
    if (run > 1 || (value & kRunFlag) == kRunFlag) out.u8(static_cast<uint8_t>(kRunFlag | run));
    out.u8(value);
    i += run;
  }
}

void copyPalette(std::span<const uint8_t> rgb, Palette256& palette) {
  for (size_t i = 0; i < rgb.size() / 3; ++i) {
    palette[i] = {rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]};
  }
}

}  // namespace

const char* describe(PcxError error) {
  switch (error) {
    case PcxError::Truncated:
      return "the picture file is truncated";
    case PcxError::NotPcx:
      return "not a PCX picture";
    case PcxError::UnsupportedFormat:
      return "unsupported or damaged PCX header";
    case PcxError::TooLarge:
      return "the picture is too large";
    case PcxError::MissingPalette:
      return "the 256-colour picture has no palette";
  }
  return "unknown picture error";
}

PcxResult decodePcx(std::span<const uint8_t> bytes) {
  const auto header = readHeader(bytes);
  if (!header) return header.error();

  PcxImage image;
  image.x0 = header->x0;
  image.y0 = header->y0;
  image.width = header->width;
  image.height = header->height;
  image.colours = header->layout.colours;

  auto data = bytes.subspan(kHeaderSize);
  if (image.colours == 256) {
    if (data.size() < kTrailingPaletteSize ||
        data[data.size() - kTrailingPaletteSize] != kPaletteMarker)
      return PcxError::MissingPalette;
    copyPalette(data.last(kTrailingPaletteSize - 1), image.palette);
    data = data.first(data.size() - kTrailingPaletteSize);
  } else if (image.colours == 2) {
    image.palette[1] = {0xFF, 0xFF, 0xFF};
  } else {
    copyPalette(header->egaPalette, image.palette);
  }

  const size_t lineSize = header->bytesPerLine * header->layout.planes;
  if (lineSize * image.height > data.size() * kMaxRleExpansion) return PcxError::Truncated;

  image.pixels.resize(static_cast<size_t>(image.width) * image.height);
  std::vector<uint8_t> line(lineSize);
  RleDecoder decoder(data);
  for (int y = 0; y < image.height; ++y) {
    if (!decoder.read(line)) return PcxError::Truncated;
    unpackScanline(
        line, *header,
        std::span(image.pixels).subspan(static_cast<size_t>(y) * image.width, image.width));
  }
  return image;
}

std::vector<uint8_t> encodePcx(const PcxImage& image) {
  const auto fits = [](int origin, int side) {
    return side >= 1 && side <= kPcxMaxSide && origin >= 0 && origin + side <= 0x10000;
  };
  if (!fits(image.x0, image.width) || !fits(image.y0, image.height) ||
      image.pixels.size() != static_cast<size_t>(image.width) * image.height)
    throw std::invalid_argument("encodePcx: picture size, origin and pixels disagree");

  const Layout& layout = image.colours == 256 ? kChunky256 : kPlanar16;
  const size_t bytesPerLine = (minimumBytesPerLine(image.width, layout) + 1) & ~size_t{1};

  std::vector<uint8_t> bytes;
  ByteWriter out(bytes);
  out.u8(kManufacturer);
  out.u8(kVersion5);
  out.u8(kRleEncoding);
  out.u8(static_cast<uint8_t>(layout.bitsPerPixel));
  out.u16(static_cast<uint16_t>(image.x0));
  out.u16(static_cast<uint16_t>(image.y0));
  out.u16(static_cast<uint16_t>(image.x0 + image.width - 1));
  out.u16(static_cast<uint16_t>(image.y0 + image.height - 1));
  out.u16(kDotsPerInch);
  out.u16(kDotsPerInch);
  for (size_t i = 0; i < kHeaderPaletteEntries; ++i) out.bytes(image.palette[i]);
  out.u8(0);
  out.u8(static_cast<uint8_t>(layout.planes));
  out.u16(static_cast<uint16_t>(bytesPerLine));
  out.u16(kColourPaletteInfo);
  out.fill(kHeaderSize - out.position(), 0);

  std::vector<uint8_t> line(bytesPerLine * layout.planes);
  for (int y = 0; y < image.height; ++y) {
    const auto row =
        std::span(image.pixels).subspan(static_cast<size_t>(y) * image.width, image.width);
    packScanline(row, layout, bytesPerLine, line);
    encodeRle(line, out);
  }

  if (layout.colours == 256) {
    out.u8(kPaletteMarker);
    for (const RgbTriple& rgb : image.palette) out.bytes(rgb);
  }
  return bytes;
}

}  // namespace platform
