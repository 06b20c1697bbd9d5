#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace game {

// The day an entry was made, as the system date gives it.
struct DateRec {
  uint16_t Year = 0;
  uint16_t Month = 0;
  uint16_t Day = 0;

  bool operator==(const DateRec&) const = default;
};

// One entry of a high score table. The name is a string of up to 255
// characters.
struct PlayerInfo {
  std::string Name;
  uint16_t Level = 0;  // the low 16 bits of the level reached
  int32_t Score = 0;
  DateRec RecTime;

  bool operator==(const PlayerInfo&) const = default;
};

constexpr int MaxPlayer = 12;  // entries shown; one more takes a new result
constexpr int ScoreEntries = MaxPlayer + 1;

// A high score table, best first; index 0 is entry 1.
using ScoreBType = std::array<PlayerInfo, ScoreEntries>;

}  // namespace game
