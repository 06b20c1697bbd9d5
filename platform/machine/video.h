#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

namespace platform {

// The adapter modes the two programs use.
enum class VideoMode : uint8_t {
  Text80x25,    // colour text, 80x25 cells of character and attribute
  Ega640x350,   // 16 colours, two pages
  Vga640x480,   // 16 colours; a second page is kept as in the 640x350 mode
  Mcga320x200,  // 256 colours, one page
  ModeX320x200  // 256 colours, four pages
};

struct ModeGeometry {
  int width;
  int height;
  int pages;
  bool colours256;
};

ModeGeometry geometryOf(VideoMode mode);

struct TextCell {
  uint8_t character = ' ';
  uint8_t attribute = 0x07;
  bool operator==(const TextCell&) const = default;
};

using Rgb6 = std::array<uint8_t, 3>;  // red, green, blue, 0..63 each

// Video memory and the adapter's colour registers. Pixels are one byte each,
// row-major; 16-colour modes use the values 0..15.
class VideoMemory {
 public:
  static constexpr int kTextColumns = 80;
  static constexpr int kTextRows = 25;

  VideoMemory();

  // Switches the mode: clears every page and the text cells, resets the
  // palettes to the mode's defaults and both page selectors to 0.
  void setMode(VideoMode mode);
  // Called after every mode switch, for those who follow the mode (the mouse driver).
  void onModeSet(std::function<void(VideoMode)> listener) { modeListener_ = std::move(listener); }
  VideoMode mode() const { return mode_; }
  const ModeGeometry& geometry() const { return geometry_; }
  int width() const { return geometry_.width; }
  int height() const { return geometry_.height; }
  int pageCount() const { return geometry_.pages; }

  std::span<uint8_t> page(int index);
  std::span<const uint8_t> page(int index) const;
  int visualPage() const { return visualPage_; }
  void setVisualPage(int index);

  // EGA attribute controller: colour number to a 6-bit rgbRGB colour.
  std::array<uint8_t, 16>& attributePalette() { return attributes_; }
  const std::array<uint8_t, 16>& attributePalette() const { return attributes_; }
  // VGA DAC: 256 entries of 6-bit components.
  std::array<Rgb6, 256>& dac() { return dac_; }
  const std::array<Rgb6, 256>& dac() const { return dac_; }

  std::array<TextCell, kTextColumns * kTextRows>& textCells() { return text_; }
  const std::array<TextCell, kTextColumns * kTextRows>& textCells() const { return text_; }
  int cursorColumn = 0;
  int cursorRow = 0;

  // Every writer calls touch() after changing what could be shown; the
  // presenter redraws when the generation moved.
  void touch() { ++generation_; }
  uint64_t generation() const { return generation_; }

 private:
  VideoMode mode_ = VideoMode::Text80x25;
  ModeGeometry geometry_{};
  std::vector<std::vector<uint8_t>> pages_;
  int visualPage_ = 0;
  std::array<uint8_t, 16> attributes_{};
  std::array<Rgb6, 256> dac_{};
  std::array<TextCell, kTextColumns * kTextRows> text_{};
  uint64_t generation_ = 0;
  std::function<void(VideoMode)> modeListener_;
};

// The 64 colours of the EGA: bits 0-2 blue, green, red at 2/3 intensity,
// bits 3-5 the same at 1/3.
uint32_t egaColourToRgb(uint8_t rgbRGB);
uint32_t dacToRgb(const Rgb6& c);
extern const std::array<uint8_t, 16> kDefaultEgaPalette;

}  // namespace platform
