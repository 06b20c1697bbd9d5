#pragma once

#include <array>
#include <cstdint>

#include "game/features/brain_bonus.h"
#include "game/toolkit/animate.h"

namespace platform {
class Graph;
class Machine;
class PictureKit;
}  // namespace platform

namespace game {

class KeyboardInput;
class Muzix;
class Obj3DGui;
class RandomSource;
class ReadFont;

// --- The rules of the hidden images game

inline constexpr int kPairCells = 16;  // 4 x 4, numbered 1..16 row by row
inline constexpr int kPairColumns = 4;
inline constexpr int kPairPictures = 8;

// One placement of a picture.
struct PairEntry {
  uint8_t Cell = 0;     // 1..16, where it lies
  uint8_t Partner = 0;  // the cell of the other copy
  int16_t Picture = 0;  // 1..8, its frame
  uint8_t Matched = 0;  // 1 once the pair is found
  bool operator==(const PairEntry&) const = default;
};

// Entries 1..8 of the game's table (here 0..7) hold pictures 1..8; entry
// 8 + P holds the second copy of picture P.
using PairTable = std::array<PairEntry, kPairCells>;

// Each entry in turn takes a cell drawn from R(16) until it is one no earlier
// entry holds.
PairTable Deal(RandomSource& random);
// The entry whose picture lies in `cell`.
PairEntry& EntryAt(PairTable& table, uint8_t cell);
// The cursor after a key: "4" "6" "8" "2" or the arrows (by their scan
// codes, so the letters with those codes too, in either case) move it one
// cell, never off the grid; other keys leave it.
uint8_t MoveCursor(uint8_t cell, uint8_t key);
// Fewer points and less energy with each miss, by the level being entered;
// nothing after Escape.
BonusWinnings PairsPayment(int16_t level, int16_t misses, bool escaped);

// The pairs game of the level starts: sixteen covered cells hide eight pairs
// of pictures, shown for a moment, then uncovered two at a time.
class HiddenImagesGame {
 public:
  HiddenImagesGame(Obj3DGui& gui, platform::Machine& machine, platform::Graph& graph,
                   platform::PictureKit& kit, Muzix& muzix, KeyboardInput& keys, ReadFont& font,
                   RandomSource& random);

  // Level: the level being entered. Both variables hold the winnings on return.
  void BrainGame3(int16_t& Points, int16_t& Energy, int16_t Level);

 private:
  struct Round {
    PairTable table;
    int16_t misses = 0;
    int found = 0;
    bool escaped = false;
    uint8_t cursor = 1;
  };

  void writeInstructions();
  void preview(const Round& round, int16_t level);
  void play(Round& round);
  void showResult(const Round& round, const BonusWinnings& won);

  void drawCell(uint8_t cell, int16_t frame);
  void coverAll();
  void uncoverAll(const PairTable& table);
  void reveal(PairTable& table, uint8_t cell);
  // A cell not yet matched, starting from `from`; at once after Escape.
  uint8_t pick(Round& round, uint8_t from);
  // The cell under the cursor when Enter, Space or Escape is pressed.
  uint8_t chooseCell(Round& round, uint8_t from);
  void blinkCursor(uint8_t cell);
  void drawCursor(uint8_t cell);
  void keyBeep();

  Obj3DGui& gui_;
  platform::Machine& machine_;
  platform::Graph& graph_;
  Muzix& muzix_;
  KeyboardInput& keys_;
  ReadFont& font_;
  RandomSource& random_;
  BG3Obj pictures_;  // loaded for a game, released at its end
};

}  // namespace game
