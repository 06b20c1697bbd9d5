#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "game/play/estatus.h"
#include "game/toolkit/windows.h"

namespace platform {
class Graph;
class Machine;
}  // namespace platform

namespace game {

struct GameState;
class KeyboardInput;
class Muzix;
class Obj3DGui;
class ReadFont;

// Writes a text letter by letter at the current position: the typewriter
// effect of the level messages.
using TypeText = std::function<void(std::string_view)>;

// A level's name: the two final levels by name, a level of the second world
// (13..22) counted from 1, any other level as `prefix` and its number.
// `choice` picks the form, `level` is the number shown.
std::string LevelTitle(int32_t choice, int32_t level, std::string_view prefix);

// The status panel in the lower right of the play screen: level, score, the
// rows still to destroy as a number and a bar, and the stock of banks,
// boosters and bombs. The counter updates are the only way play changes those
// values. The panel also owns the message box, the aiming bar over a row of
// the well and the key legend beside it.
class StatusPanel {
 public:
  static constexpr int16_t MaxBank = 3;

  // Defines the Status window and the rows bar; draws nothing.
  StatusPanel(Obj3DGui& gui, platform::Machine& machine, platform::Graph& graph, Muzix& muzix,
              KeyboardInput& keys, ReadFont& font, GameState& state, TypeText crazyText);

  // The whole panel, as each level starts: the window opening, the level
  // line, the score and the lower half.
  void DrawWholePanel();
  // The lower half: the rows bar and its number, the counters and their
  // labels; sets the number positions. Expects the full-screen viewport.
  void SetupScoreBoard();

  // The score line from TScore, with its unit.
  void UpdateScore();
  void UpdateScore2(int16_t n);
  // Takes points off, never below 0.
  void UpdatePenalty(int16_t p);

  // A positive n is a gain, a negative one a use, 0 only redraws. A gain at
  // the counter's cap becomes bonus points or is dropped; every use costs
  // points.
  void UpdateBank(int16_t n);
  void UpdateBooster(int16_t n);
  void UpdateRBomb(int16_t n);
  void UpdateMBomb(int16_t n);
  void UpdateSBomb(int16_t n);

  // Where the notes of play flash over the well: centred on (200, 160), 180 wide.
  static constexpr int16_t NoteX = 200, NoteY = 160, NoteWidth = 180;
  // A two-line message box centred on (x, y), w wide, for 12 clock ticks /
  // for up to `ticks`; a waiting key ends it early and is then dropped.
  void Flash(int16_t x, int16_t y, int16_t w, std::string_view s1, std::string_view s2);
  void FlashD(int16_t x, int16_t y, int16_t w, std::string_view s1, std::string_view s2,
              int16_t ticks);
  // Highlights well row `row` in the well's viewport until a key waits or,
  // with sound on, the falling sweep runs out (which sets ShootBomb). The key
  // is left for the caller.
  void FlashBar(uint8_t row);
  // The key legend at (x, y) of the current viewport: shown with blinking
  // arrows, or blanked.
  void DrawArrow(bool on, int16_t x, int16_t y);

  Obj3DWindowHead Status;
  EStatusObj2 LineStat;
  Coordinate SCOREP;
  Coordinate baxy, boxy, rbxy, mbxy, sbxy;
  bool ShootBomb = false;

 private:
  enum class Counter { Bank, Booster, RBomb, MBomb, SBomb };
  void update(Counter counter, int16_t n);
  void writeCounter(Counter counter);
  void flashBox(int16_t x, int16_t y, int16_t w, std::string_view s1, std::string_view s2,
                int16_t ticks);
  void drawRowHighlight(uint8_t row);
  // Sweeps the tone down until a key waits; true when it ran out.
  bool sweepUntilKey();
  void writeLevelLine();
  void textSize(int size);

  Obj3DGui& gui_;
  platform::Machine& machine_;
  platform::Graph& graph_;
  Muzix& muzix_;
  KeyboardInput& keys_;
  ReadFont& font_;
  GameState& s_;
  TypeText crazyText_;
};

}  // namespace game
