#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/features/bombs.h"

namespace platform {
class Graph;
class Machine;
}  // namespace platform

namespace game {

class ArithmeticGame;
class EnergyConversion;
struct GameState;
class Muzix;
class Obj3DGui;
class RandomSource;
class RobotObj;
class StatusPanel;
class Warps;
class WellDrawing;

// The points of a removed row by its place in the check's list of full rows,
// counted from 1: 33, 55, 77, 111, then 122 for every further row.
int16_t RowPoints(int position);

// The full rows of the visible well (rows 0..23, columns 0..GameIconX), top
// to bottom.
std::vector<int16_t> FullRows(const GameState& s);

// The banner of a clear of three rows or more: "<< ZORVANT! >>" in the PC's
// double-angle marks. The text "#Z" asks WipeY for it.
inline constexpr std::string_view BannerRequest = "#Z";
std::string_view Banner();
// The text a removed row shows: its points and the unit when one or two rows
// go, the banner when more do.
std::string RowText(int rows, int16_t points);

// A reward of the bonus step: the message box's two lines and up to two stock
// updates of the status panel, each with its own cap.
struct StockGrant {
  void (StatusPanel::*update)(int16_t) = nullptr;
  int16_t n = 0;
};
struct ClearReward {
  std::string_view line1;
  std::string_view line2;
  std::array<StockGrant, 2> grants;  // an empty update ends the list
};

// The points a clear of `rows` adds before any brain game: 30 for two rows.
int16_t ExtraPointsFor(int rows);
// Whether a clear of `rows` plays the arithmetic bonus game, with `tog` the
// count of three-row clears before this one.
bool BrainGameDue(int rows, int32_t tog);
// The count of three-row clears after one more: past 100 it starts again at 1.
int32_t AdvanceTog(int32_t tog);
// The reward of a three-row clear, with `tog` already advanced: in a regular
// game a booster, a bank and a regular bomb in turn, in a short game a bank.
const ClearReward& ThreeRowReward(int32_t tog, bool regularGame);
// The reward of a four-row clear: in a regular game a bank and a match bomb
// when `draw` (0 or 1) is 1 or the super bombs are past 9, else a bank and a
// super bomb; in a short game two banks.
const ClearReward& FourRowReward(bool regularGame, int draw, int16_t sBomb);

// The rule engine after a piece has come to rest or a bomb has changed the
// well: it removes and scores the full rows, counts them against the level's
// target, grants the rewards of three- and four-row clears, settles the
// match bomb's penalty and runs the warp checks. Running it again for the
// same resting piece removes nothing more and grants nothing more. The game
// owns one for the whole run, so the count of three-row clears goes on from
// game to game.
class RowCheck final : public RowRemoval {
 public:
  RowCheck(Obj3DGui& gui, platform::Machine& machine, platform::Graph& graph, Muzix& muzix,
           GameState& state, RandomSource& random, WellDrawing& well, StatusPanel& panel,
           RobotObj& robot, ArithmeticGame& arithmetic, EnergyConversion& energy, Warps& warps);

  void CheckRow();

  // Row y flashes away cell by cell from both walls inwards and ends empty.
  void DestroyY(int16_t y) override;
  // Shows `text` in the emptied row y for a moment, or the blinking banner
  // for BannerRequest.
  void WipeY(int16_t y, std::string_view text) override;
  // Every row above y drops by one; row 0 ends empty and the hidden rows stay.
  // Draws nothing.
  void DeleteY(int16_t y) override;
  // C5 E5 G5, two ticks each, twice.
  void CEG2();

  int32_t tog = 0;  // three-row clears since the program started, wrapped

 private:
  void removeRows(const std::vector<int16_t>& rows);
  void scoreRow(int16_t points);
  void settleMatchBombPenalty();
  int16_t bonusStep(int rows);
  int16_t playBrainGame();
  void grant(const ClearReward& reward);
  // The grid off the well while a row goes, and back afterwards.
  void gridOff();
  void gridOn();
  void showRowText(int16_t y, std::string_view text, uint8_t colour);

  Obj3DGui& gui_;
  platform::Machine& machine_;
  platform::Graph& graph_;
  Muzix& muzix_;
  GameState& s_;
  RandomSource& random_;
  WellDrawing& well_;
  StatusPanel& panel_;
  RobotObj& robot_;
  ArithmeticGame& arithmetic_;
  EnergyConversion& energy_;
  Warps& warps_;
};

}  // namespace game
