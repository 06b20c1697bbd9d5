#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "game/state/save_game_rec.h"
#include "game/state/score_rec.h"

namespace game {

// The size of each record in the game's files. The codec's layouts are
// checked against these when it is compiled.
template <class Record>
struct RecordTraits;
template <>
struct RecordTraits<KeyDefRec> {
  static constexpr size_t size = 40;
};
template <>
struct RecordTraits<SaveGameRec> {
  static constexpr size_t size = 873;
};
template <>
struct RecordTraits<PlayerInfo> {
  static constexpr size_t size = 268;
};
template <>
struct RecordTraits<ScoreBType> {
  static constexpr size_t size = 3484;
};

template <class Record>
inline constexpr size_t RecordSize = RecordTraits<Record>::size;

constexpr size_t KeyDefRecSize = RecordSize<KeyDefRec>;
constexpr size_t SaveGameRecSize = RecordSize<SaveGameRec>;
constexpr size_t ScoreBTypeSize = RecordSize<ScoreBType>;

template <class Record>
using RecordImage = std::array<uint8_t, RecordSize<Record>>;

// The record as the files hold it: its fields one after another with no
// gaps, integers little-endian, strings as a length byte and room for every
// character, the well column by column.
template <class Record>
RecordImage<Record> encodeRecord(const Record& record);

// The record held in an image of exactly its size, or nothing when the size
// differs or a field holds a value its type cannot have: a Boolean other
// than 0 or 1, a key code string longer than two characters, a cell outside
// -1..15, a well wider than 26 columns.
template <class Record>
std::optional<Record> decodeRecord(std::span<const uint8_t> image);

// `base` with the start of its image overwritten by `bytes` (a record's worth
// at most), as reading a short file into a record does; nothing when the
// result is not a record.
template <class Record>
std::optional<Record> decodeRecordOver(const Record& base, std::span<const uint8_t> bytes);

}  // namespace game
