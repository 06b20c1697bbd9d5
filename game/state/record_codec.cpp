#include "game/state/record_codec.h"

#include <algorithm>
#include <cassert>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "platform/codecs/byte_io.h"

namespace game {

namespace {

constexpr BlkNumType MaxBlkNum = 15;
constexpr size_t MaxNameLength = 255;  // a name is its length byte and room for 255

// Each record's fields in file order. Writing, reading and the sizes all walk
// these lists, so each layout is written down once.
template <class Record>
struct Layout;

template <>
struct Layout<KeyDefRec> {
  using R = KeyDefRec;
  static constexpr auto fields = std::tuple{
      &R::KDChanged, &R::KDLeft, &R::KDRight, &R::KDRot, &R::KDDown, &R::KDDrop,  &R::KDBank,
      &R::KDBoost,   &R::KDWB,   &R::KDMB,    &R::KDSB,  &R::KDGrid, &R::KDSound, &R::KDPause};
};

template <>
struct Layout<SaveGameRec> {
  using R = SaveGameRec;
  static constexpr auto fields =
      std::tuple{&R::GLevel,  &R::Width,        &R::RBuf,  &R::BSpeed, &R::Bank,
                 &R::Booster, &R::TEnergy,      &R::TLine, &R::TScore, &R::Board,
                 &R::KeyDef,  &R::ContinueCred, &R::RBomb, &R::MBomb,  &R::SBomb};
};

template <>
struct Layout<DateRec> {
  using R = DateRec;
  static constexpr auto fields = std::tuple{&R::Year, &R::Month, &R::Day};
};

template <>
struct Layout<PlayerInfo> {
  using R = PlayerInfo;
  static constexpr auto fields = std::tuple{&R::Name, &R::Level, &R::Score, &R::RecTime};
};

template <class T>
concept LaidOut = requires {
  Layout<T>::fields;
};

template <class T>
struct IsArray : std::false_type {};
template <class T, size_t N>
struct IsArray<std::array<T, N>> : std::true_type {};

template <class Pointer>
struct MemberOf;
template <class Record, class T>
struct MemberOf<T Record::*> {
  using type = T;
};

template <class T>
constexpr size_t encodedSize() {
  if constexpr (std::is_integral_v<T>) {
    return sizeof(T);
  } else if constexpr (std::is_same_v<T, KDStrType>) {
    return 1 + KDStrType::MaxLength;
  } else if constexpr (std::is_same_v<T, BoardType>) {
    return size_t{BoardColumns} * BoardRows;
  } else if constexpr (std::is_same_v<T, std::string>) {
    return 1 + MaxNameLength;
  } else if constexpr (IsArray<T>::value) {
    return std::tuple_size_v<T> * encodedSize<typename T::value_type>();
  } else {
    return std::apply(
        [](auto... field) {
          return (encodedSize<typename MemberOf<decltype(field)>::type>() + ...);
        },
        Layout<T>::fields);
  }
}

static_assert(encodedSize<KeyDefRec>() == KeyDefRecSize);
static_assert(encodedSize<SaveGameRec>() == SaveGameRecSize);
static_assert(encodedSize<PlayerInfo>() == RecordSize<PlayerInfo>);
static_assert(encodedSize<ScoreBType>() == ScoreBTypeSize);

template <class Visit>
void forEachCell(Visit visit) {
  for (int x = 0; x < BoardColumns; ++x) {
    for (int y = BStart; y <= MaxIconY; ++y) visit(x, y);
  }
}

class Writer {
 public:
  explicit Writer(std::vector<uint8_t>& out) : out_(out) {}

  void put(bool v) { out_.u8(v ? 1 : 0); }
  void put(uint8_t v) { out_.u8(v); }
  void put(int16_t v) { out_.u16(static_cast<uint16_t>(v)); }
  void put(uint16_t v) { out_.u16(v); }
  void put(int32_t v) { out_.u32(static_cast<uint32_t>(v)); }
  void put(const KDStrType& key) {
    out_.u8(key.length);
    out_.bytes(key.chars);
  }
  void put(const BoardType& board) {
    forEachCell([&](int x, int y) { out_.u8(static_cast<uint8_t>(board(x, y))); });
  }
  // Bytes beyond the length are not significant; they are written as zeros.
  void put(const std::string& name) {
    const size_t length = std::min(name.size(), MaxNameLength);
    out_.u8(static_cast<uint8_t>(length));
    out_.bytes({reinterpret_cast<const uint8_t*>(name.data()), length});
    out_.fill(MaxNameLength - length, 0);
  }
  template <class T, size_t N>
  void put(const std::array<T, N>& entries) {
    for (const T& entry : entries) put(entry);
  }
  template <LaidOut Record>
  void put(const Record& record) {
    std::apply([&](auto... field) { (put(record.*field), ...); }, Layout<Record>::fields);
  }

 private:
  platform::ByteWriter out_;
};

class Reader {
 public:
  explicit Reader(std::span<const uint8_t> in) : in_(in) {}

  bool valid() const { return valid_ && !in_.failed(); }
  void expect(bool condition) { valid_ = valid_ && condition; }

  void get(bool& v) {
    const uint8_t byte = in_.u8();
    expect(byte <= 1);
    v = byte == 1;
  }
  void get(uint8_t& v) { v = in_.u8(); }
  void get(int16_t& v) { v = in_.s16(); }
  void get(uint16_t& v) { v = in_.u16(); }
  void get(int32_t& v) { v = static_cast<int32_t>(in_.u32()); }
  void get(KDStrType& key) {
    key.length = in_.u8();
    expect(key.length <= KDStrType::MaxLength);
    for (uint8_t& c : key.chars) c = in_.u8();
  }
  void get(BoardType& board) {
    forEachCell([&](int x, int y) {
      const auto cell = static_cast<BlkNumType>(in_.u8());
      expect(cell >= Empty && cell <= MaxBlkNum);
      board(x, y) = cell;
    });
  }
  void get(std::string& name) {
    const uint8_t length = in_.u8();
    const auto room = in_.bytes(MaxNameLength);
    if (room.empty()) return;
    name.assign(room.begin(), room.begin() + length);
  }
  template <class T, size_t N>
  void get(std::array<T, N>& entries) {
    for (T& entry : entries) get(entry);
  }
  template <LaidOut Record>
  void get(Record& record) {
    std::apply([&](auto... field) { (get(record.*field), ...); }, Layout<Record>::fields);
  }

 private:
  platform::ByteReader in_;
  bool valid_ = true;
};

}  // namespace

template <class Record>
RecordImage<Record> encodeRecord(const Record& record) {
  std::vector<uint8_t> bytes;
  bytes.reserve(RecordSize<Record>);
  Writer(bytes).put(record);
  assert(bytes.size() == RecordSize<Record>);
  RecordImage<Record> image{};
  std::copy_n(bytes.begin(), image.size(), image.begin());
  return image;
}

template <class Record>
std::optional<Record> decodeRecord(std::span<const uint8_t> image) {
  if (image.size() != RecordSize<Record>) return std::nullopt;
  Record record{};
  Reader reader(image);
  reader.get(record);
  if constexpr (std::is_same_v<Record, SaveGameRec>) reader.expect(record.Width <= MaxIconX);
  if (!reader.valid()) return std::nullopt;
  return record;
}

template <class Record>
std::optional<Record> decodeRecordOver(const Record& base, std::span<const uint8_t> bytes) {
  auto image = encodeRecord(base);
  std::copy_n(bytes.begin(), std::min(bytes.size(), image.size()), image.begin());
  return decodeRecord<Record>(image);
}

template RecordImage<KeyDefRec> encodeRecord(const KeyDefRec&);
template RecordImage<SaveGameRec> encodeRecord(const SaveGameRec&);
template RecordImage<PlayerInfo> encodeRecord(const PlayerInfo&);
template RecordImage<ScoreBType> encodeRecord(const ScoreBType&);
template std::optional<KeyDefRec> decodeRecord(std::span<const uint8_t>);
template std::optional<SaveGameRec> decodeRecord(std::span<const uint8_t>);
template std::optional<PlayerInfo> decodeRecord(std::span<const uint8_t>);
template std::optional<ScoreBType> decodeRecord(std::span<const uint8_t>);
template std::optional<KeyDefRec> decodeRecordOver(const KeyDefRec&, std::span<const uint8_t>);
template std::optional<SaveGameRec> decodeRecordOver(const SaveGameRec&, std::span<const uint8_t>);
template std::optional<PlayerInfo> decodeRecordOver(const PlayerInfo&, std::span<const uint8_t>);
template std::optional<ScoreBType> decodeRecordOver(const ScoreBType&, std::span<const uint8_t>);

}  // namespace game
