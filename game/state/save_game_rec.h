#pragma once

#include <cstdint>

#include "game/state/board.h"
#include "game/state/key_code.h"

namespace game {

struct KeyDefRec {
  bool KDChanged = false;
  KDStrType KDLeft, KDRight, KDRot, KDDown, KDDrop, KDBank, KDBoost, KDWB, KDMB, KDSB, KDGrid,
      KDSound, KDPause;

  bool operator==(const KeyDefRec&) const = default;
};

// The persistent state of a game in progress; its byte image is the save file
// (game/state/record_codec.h).
struct SaveGameRec {
  int32_t GLevel = 0;
  uint8_t Width = 0;
  uint8_t RBuf = 0;
  uint8_t BSpeed = 0;
  int16_t Bank = 0;
  int16_t Booster = 0;
  int16_t TEnergy = 0;
  int16_t TLine = 0;
  int32_t TScore = 0;
  BoardType Board;
  KeyDefRec KeyDef;
  int16_t ContinueCred = 0;
  int16_t RBomb = 0;
  int16_t MBomb = 0;
  int16_t SBomb = 0;

  bool operator==(const SaveGameRec&) const = default;
};

}  // namespace game
