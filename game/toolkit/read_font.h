#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "game/toolkit/keyboard_input.h"

namespace platform {
class Graph;
}

namespace game {

class HamsObj;

enum class EffectType : uint8_t { Rainbow = 0, Top = 1, Middle = 2, None = 3 };
enum class LengthLimitType : uint8_t { ByChar = 0, ByPixel = 1, ByM = 2 };

// Text in the 8x8 font with an optional drop shadow and colour bands, line by
// line output, and the game's one line editor. The game owns one; screens
// switch the shadow on and off.
class ReadFont {
 public:
  ReadFont(platform::Graph& graph, KeyboardInput& keys, HamsObj& hams);

  // Draws S at the current position and moves on by its width.
  void Font(std::string_view S);
  // OutText, then the start of the next line.
  void OutTextLn(std::string_view S);
  // An append-only line editor at the current position: Back Space removes the
  // last character, letters and digits are appended while the length limit
  // allows, and a key of a kind in Terminators ends the input (the left mouse
  // button as Enter, the right one as ESC). Returns that kind.
  KeyType ReadFnt(std::string& S, uint16_t MaxLen, char CursorChar, KeySetType Terminators);

  bool Shadow = false;
  uint8_t ShadowColor = 8;
  uint8_t ShadowWidth = 2;  // right and down, in pixels
  EffectType GlbEffect = EffectType::None;
  LengthLimitType ReadLength = LengthLimitType::ByChar;
  uint8_t BkGround = 0;  // erases characters in ReadFnt
  KeyType TerminatedBy = KeyType::Null;
  // The character ReadFnt appended last, kept after Back Space takes it off
  // again, as the string's memory kept it; 0 before any.
  char LastAppended = 0;

 private:
  // Draws S in bands of colour, each clipped at its own height below (x, y).
  void drawBands(std::string_view S, int x, int y);
  bool mayAppend(const std::string& S, char c, uint16_t maxLen) const;

  platform::Graph& graph_;
  KeyboardInput& keys_;
  HamsObj& hams_;
};

}  // namespace game
