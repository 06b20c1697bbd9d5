#pragma once

#include <cstdint>

#include "game/state/board.h"
#include "game/state/save_game_rec.h"

namespace game {

// Named constants of the program module.
constexpr int MaxLevel = 12;    // last level of the first world
constexpr int MaxW2Level = 23;  // last level of the second world
constexpr int GridColor = 8;
constexpr int EndX = 338;
constexpr int EndY = 312;
constexpr int ScoreBkColor = 5;
constexpr int MaxRB = 7;
constexpr int RBSUBSC = 5;  // score costs of the bombs
constexpr int MBSUBSC = 15;
constexpr int SBSUBSC = 20;
constexpr int MBPen = 10;
constexpr int Wide4MB = 15;

// The state through which the game's modules work together, each field with
// its width and its value at program start.
struct GameState {
  SaveGameRec ZGame;  // the running game, byte for byte its save file

  bool ZorvRegGame = true;
  bool Escaped = false;
  bool GameOver = false;
  bool NextLevel = false;
  bool BankFull = false;
  bool GridOn = false;
  bool DebugZ = false;
  bool NextBlockC = false;
  // Set by the match bomb: the next row check scores nothing and raises the
  // row target by one, then clears it.
  bool BombUsed = false;

  int16_t ZShape = 0;
  int16_t NeXTShape = 1;
  int16_t BShape = 0;
  int16_t ZX = 0;
  int16_t ZY = 0;
  int16_t Phase = 0;
  bool NewBlock = false;
  BlockNumDataType CurrBlkData{};

  // The well model.
  BoardType Board;
  uint8_t GameIconX = 15;
  uint8_t GameBkColor = 0;

  uint8_t GlbDelay = 0;
  uint8_t BlockDelay = 0;
  uint16_t rbuf = 0;
  uint8_t BlockHeight = 0;
  int16_t Warp = 0;
  int16_t W40LOOP = 0;
  int16_t W2LOOP = 0;
  int16_t weloop = 1;
  int16_t weloop2 = 1;
  uint8_t GlbBar = 4;
  uint16_t GameX2 = 300;
};

}  // namespace game
