#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "art_source.h"
#include "canvas.h"

namespace artgen {

// The night sky over a planet with the game's logo in blocks: the common
// ground of the intro's title picture and its animations (320x200, 256
// colours, shown at 4:3).
class TitleScene {
 public:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 200;
  static constexpr float kPixelAspect = 1.2f;

  // One block of the logo at its place.
  struct Cell {
    int x;
    int y;
    int size;
    Rgb colour;
    int group;      // the letter, counted from the left; the two is the last
    int rowsBelow;  // blocks of its letter's height below it
  };

  // Reads logo.txt and robot.txt of the art folder.
  explicit TitleScene(const std::filesystem::path& artFolder);

  Canvas newCanvas() const { return Canvas(kWidth, kHeight, kPixelAspect); }
  const Palette& palette() const { return palette_; }
  const std::vector<Cell>& cells() const { return cells_; }
  int groups() const { return groups_; }

  // Sky, planet and stars. Stars twinkle with the frame number, repeating
  // every `period` frames.
  void drawBackground(Canvas& canvas, int frame, int period) const;
  // A logo block with its top-left corner at (x, y); `shine` 0..1 lightens it.
  struct PlacedBlock {
    int x;
    int y;
    int size;
    Rgb colour;
    float shine;
  };
  // The blocks with their depth and their shadows on the sky; a later block
  // is in front of an earlier one.
  static void drawBlocks(Canvas& canvas, const std::vector<PlacedBlock>& blocks);
  // The line under the logo, its first `characters` letters.
  void drawSubtitle(Canvas& canvas, int characters) const;
  // Another line of text where the subtitle stands, centred.
  void drawCaption(Canvas& canvas, std::string_view text) const;
  int subtitleLength() const;
  // The robot with its top-left corner at (x, y), `scale` pixels a pixel of
  // its sprite, and its jet flame below its feet flickering with the frame
  // number.
  void drawRobot(Canvas& canvas, int x, int y, int frame, int scale = 1) const;
  // Where the jet burns, in the sprite's pixels from its left edge.
  static constexpr float kJetColumn = 11.0f;
  int robotHeight() const { return robot_.height; }
  // A four-pointed glint of light, `size` 0..1.
  static void drawSparkle(Canvas& canvas, float x, float y, float size);

 private:
  void addCells(const Sprite& sprite, int left, int top, int size, int firstGroup);

  Sprite robot_;
  std::vector<Cell> cells_;
  int groups_ = 0;
  Palette palette_;
};

}  // namespace artgen
