#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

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
class ObjWindow;
class RandomSource;
class ReadFont;
struct SaveGameRec;

// --- The rules of the sequence memory game

inline constexpr int kSequenceKeys = 5;     // numbered 1..5
inline constexpr int kSequenceLength = 19;  // the longest sequence any game can ask for
using KeySequence = std::array<uint8_t, kSequenceLength>;

// The game's length limit for the caller's level: 4..15.
int16_t SequenceMax(int8_t level);
// How long a key of the shown sequence stays lit after its note, by the
// level in play.
uint16_t KeyHoldTicks(int32_t GLevel);
// The lengths of the turns, shortest first: up to six keys, then two more a
// turn while the limit is not reached.
std::vector<int16_t> TurnLengths(int16_t max);
// Keys drawn from R(5); a key equal to the one before is drawn once more.
KeySequence MakeSequence(RandomSource& random);
// A perfect game (no `reached`) pays the preset points; a wrong key in a turn
// of length `reached` pays by that length.
BonusWinnings SequencePayment(int16_t max, int16_t perfectPoints, std::optional<int16_t> reached);

// The memory game of the level starts: five numbered keys light up in a
// sequence, each with its note, and the player repeats it on the number keys.
class SequenceMemoryGame {
 public:
  SequenceMemoryGame(Obj3DGui& gui, platform::Machine& machine, platform::Graph& graph,
                     platform::PictureKit& kit, Muzix& muzix, KeyboardInput& keys, ReadFont& font,
                     const SaveGameRec& game, RandomSource& random);

  // Points holds the payment of a perfect game on entry; on return both hold
  // the winnings. The player has no time limit.
  void BrainGame2(int16_t& Points, int16_t& Energy, int8_t Level);

 private:
  void flashBanner(ObjWindow& window);
  void writeInstructions();
  // One turn after another; the length of the turn with the wrong key, if any.
  std::optional<int16_t> playTurns(const KeySequence& sequence, int16_t max);
  // The first wrong key ends the input; true when all `length` were right.
  bool followed(const KeySequence& sequence, int16_t length);
  // The next of the digits 1..5 pressed; every other key is passed over.
  uint8_t awaitDigit();
  void showPlain(uint8_t key);
  // Lit with its note, back at rest after `holdTicks` more.
  void showLit(uint8_t key, uint16_t holdTicks = 0);

  Obj3DGui& gui_;
  platform::Machine& machine_;
  platform::Graph& graph_;
  Muzix& muzix_;
  KeyboardInput& keys_;
  ReadFont& font_;
  const SaveGameRec& game_;
  RandomSource& random_;
  BG2Obj buttons_;  // loaded for a game, released at its end
};

}  // namespace game
