#include "game/state/save_game_rec.h"

#include <algorithm>
#include <cassert>

namespace game {

KDStrType::KDStrType(std::string_view text)
    : length(static_cast<uint8_t>(std::min<size_t>(text.size(), MaxLength))) {
  std::copy_n(text.begin(), length, chars.begin());
}

namespace {

constexpr BlkNumType MaxBlkNum = 15;

// The record's fields in file order. The writer and the reader both walk this
// one list, so the layout is written down once.
template <class Io, class Rec>
void walkFields(Io& io, Rec& rec) {
  io.field(rec.GLevel);
  io.field(rec.Width);
  io.field(rec.RBuf);
  io.field(rec.BSpeed);
  io.field(rec.Bank);
  io.field(rec.Booster);
  io.field(rec.TEnergy);
  io.field(rec.TLine);
  io.field(rec.TScore);
  io.field(rec.Board);
  auto& keys = rec.KeyDef;
  io.field(keys.KDChanged);
  for (auto* key : {&keys.KDLeft, &keys.KDRight, &keys.KDRot, &keys.KDDown, &keys.KDDrop,
                    &keys.KDBank, &keys.KDBoost, &keys.KDWB, &keys.KDMB, &keys.KDSB, &keys.KDGrid,
                    &keys.KDSound, &keys.KDPause}) {
    io.field(*key);
  }
  io.field(rec.ContinueCred);
  io.field(rec.RBomb);
  io.field(rec.MBomb);
  io.field(rec.SBomb);
}

template <class Io, class BoardRef>
void walkCells(Io& io, BoardRef& board) {
  for (int x = 0; x < BoardColumns; ++x) {
    for (int y = BStart; y <= MaxIconY; ++y) io.cell(board(x, y));
  }
}

class ImageWriter {
 public:
  explicit ImageWriter(SaveGameImage& out) : out_(out) {}

  size_t position() const { return position_; }

  void field(uint8_t v) { out_[position_++] = v; }
  void field(bool v) { field(static_cast<uint8_t>(v)); }
  void field(int16_t v) { little(static_cast<uint16_t>(v), 2); }
  void field(int32_t v) { little(static_cast<uint32_t>(v), 4); }
  void field(const KDStrType& key) {
    field(key.length);
    for (uint8_t c : key.chars) field(c);
  }
  void field(const BoardType& board) { walkCells(*this, board); }
  void cell(BlkNumType v) { field(static_cast<uint8_t>(v)); }

 private:
  void little(uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) field(static_cast<uint8_t>(v >> (8 * i)));
  }

  SaveGameImage& out_;
  size_t position_ = 0;
};

class ImageReader {
 public:
  explicit ImageReader(std::span<const uint8_t> in) : in_(in) {}

  bool valid() const { return valid_; }

  void field(uint8_t& v) { v = in_[position_++]; }
  void field(bool& v) {
    uint8_t byte = 0;
    field(byte);
    expect(byte <= 1);
    v = byte == 1;
  }
  void field(int16_t& v) { v = static_cast<int16_t>(little(2)); }
  void field(int32_t& v) { v = static_cast<int32_t>(little(4)); }
  void field(KDStrType& key) {
    field(key.length);
    expect(key.length <= KDStrType::MaxLength);
    for (uint8_t& c : key.chars) field(c);
  }
  void field(BoardType& board) { walkCells(*this, board); }
  void cell(BlkNumType& v) {
    uint8_t byte = 0;
    field(byte);
    v = static_cast<BlkNumType>(byte);
    expect(v >= Empty && v <= MaxBlkNum);
  }
  void expect(bool condition) { valid_ = valid_ && condition; }

 private:
  uint32_t little(int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(in_[position_++]) << (8 * i);
    return v;
  }

  std::span<const uint8_t> in_;
  size_t position_ = 0;
  bool valid_ = true;
};

}  // namespace

SaveGameImage encode(const SaveGameRec& rec) {
  SaveGameImage image{};
  ImageWriter writer(image);
  walkFields(writer, rec);
  assert(writer.position() == SaveGameRecSize);
  return image;
}

std::optional<SaveGameRec> decode(std::span<const uint8_t> image) {
  if (image.size() != SaveGameRecSize) return std::nullopt;
  SaveGameRec rec;
  ImageReader reader(image);
  walkFields(reader, rec);
  reader.expect(rec.Width <= MaxIconX);
  if (!reader.valid()) return std::nullopt;
  return rec;
}

}  // namespace game
