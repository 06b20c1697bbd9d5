#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "game/state/board.h"

namespace game {

// A key code string: a length byte and room for two characters. An ordinary
// key is its upper-case character, an extended key "~" and its scan code.
struct KDStrType {
  static constexpr uint8_t MaxLength = 2;

  KDStrType() = default;
  explicit KDStrType(std::string_view text);

  std::string_view text() const { return {reinterpret_cast<const char*>(chars.data()), length}; }

  uint8_t length = 0;
  std::array<uint8_t, MaxLength> chars{};  // bytes past `length` are kept as they are

  bool operator==(const KDStrType&) const = default;
};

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
