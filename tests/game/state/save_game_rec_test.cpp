#include "game/state/save_game_rec.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/state/game_state.h"

namespace game {
namespace {

// A record whose every field, key and cell holds a value of its own.
SaveGameRec distinctRecord() {
  SaveGameRec r;
  r.GLevel = -123456789;  // 0xF8A432EB
  r.Width = 17;
  r.RBuf = 41;
  r.BSpeed = 8;
  r.Bank = -2;
  r.Booster = 0x1234;
  r.TEnergy = 0x5678;
  r.TLine = -20;
  r.TScore = 0x01020304;
  for (int x = 0; x < BoardColumns; ++x) {
    for (int y = BStart; y <= MaxIconY; ++y)
      r.Board(x, y) = static_cast<BlkNumType>((x + y + 17) % 17 - 1);
  }
  r.KeyDef.KDChanged = true;
  r.KeyDef.KDLeft = KDStrType("~K");
  r.KeyDef.KDRight = KDStrType("~M");
  r.KeyDef.KDRot = KDStrType("A");
  r.KeyDef.KDDown = KDStrType("B");
  r.KeyDef.KDDrop = KDStrType(" ");
  r.KeyDef.KDBank = KDStrType("C");
  r.KeyDef.KDBoost = KDStrType("D");
  r.KeyDef.KDWB = KDStrType("E");
  r.KeyDef.KDMB = KDStrType("F");
  r.KeyDef.KDSB = KDStrType("G");
  r.KeyDef.KDGrid = KDStrType("H");
  r.KeyDef.KDSound = KDStrType("I");
  r.KeyDef.KDPause = KDStrType("");
  r.KeyDef.KDPause.chars = {'x', 'y'};  // left over from an earlier, longer key
  r.ContinueCred = 1;
  r.RBomb = 0x0A0B;
  r.MBomb = -1;
  r.SBomb = 0x7FFF;
  return r;
}

struct Field {
  size_t offset;
  std::vector<uint8_t> bytes;
};

TEST(SaveGameRecTest, EveryFieldLiesAtItsOffsetLittleEndian) {
  const auto image = encode(distinctRecord());
  const Field fields[] = {
      {0, {0xEB, 0x32, 0xA4, 0xF8}},
      {4, {17}},
      {5, {41}},
      {6, {8}},
      {7, {0xFE, 0xFF}},
      {9, {0x34, 0x12}},
      {11, {0x78, 0x56}},
      {13, {0xEC, 0xFF}},
      {15, {0x04, 0x03, 0x02, 0x01}},
      {825, {1}},
      {826, {2, '~', 'K'}},
      {829, {2, '~', 'M'}},
      {832, {1, 'A'}},
      {835, {1, 'B'}},
      {838, {1, ' '}},
      {841, {1, 'C'}},
      {844, {1, 'D'}},
      {847, {1, 'E'}},
      {850, {1, 'F'}},
      {853, {1, 'G'}},
      {856, {1, 'H'}},
      {859, {1, 'I'}},
      {862, {0, 'x', 'y'}},
      {865, {0x01, 0x00}},
      {867, {0x0B, 0x0A}},
      {869, {0xFF, 0xFF}},
      {871, {0xFF, 0x7F}},
  };
  for (const Field& f : fields) {
    for (size_t i = 0; i < f.bytes.size(); ++i) {
      EXPECT_EQ(image[f.offset + i], f.bytes[i]) << "offset " << f.offset + i;
    }
  }
}

TEST(SaveGameRecTest, BoardIsStoredColumnByColumnFromTheTopHiddenRow) {
  SaveGameRec r;
  r.Board(0, -7) = 1;
  r.Board(0, 23) = 2;
  r.Board(1, -7) = 3;
  r.Board(3, 5) = 4;
  r.Board(25, 23) = 5;
  const auto image = encode(r);
  const auto at = [&](int x, int y) { return image[19 + 31 * x + (y + 7)]; };
  EXPECT_EQ(image[19], 1);
  EXPECT_EQ(image[49], 2);
  EXPECT_EQ(image[50], 3);
  EXPECT_EQ(at(3, 5), 4);
  EXPECT_EQ(image[824], 5);
  EXPECT_EQ(at(10, 10), 0xFF);  // Empty
}

TEST(SaveGameRecTest, SaveAndLoadGiveBackEveryFieldAndEveryByte) {
  const SaveGameRec original = distinctRecord();
  const auto image = encode(original);
  const auto loaded = decode(image);
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(*loaded, original);
  EXPECT_EQ(encode(*loaded), image);
  EXPECT_EQ(loaded->KeyDef.KDLeft.text(), "~K");
  EXPECT_EQ(loaded->KeyDef.KDPause.text(), "");
}

TEST(SaveGameRecTest, AWellOfEmptyCellsAndZeroFieldsRoundTrips) {
  SaveGameRec fresh;
  const auto loaded = decode(encode(fresh));
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(*loaded, fresh);
}

TEST(SaveGameRecTest, ImagesOfAnotherSizeAreNotRecords) {
  const auto image = encode(distinctRecord());
  const std::span<const uint8_t> whole(image);
  EXPECT_FALSE(decode(whole.first(SaveGameRecSize - 1)).has_value());
  EXPECT_FALSE(decode({}).has_value());
  std::vector<uint8_t> longer(image.begin(), image.end());
  longer.push_back(0);
  EXPECT_FALSE(decode(longer).has_value());
}

TEST(SaveGameRecTest, DamagedFieldsAreRejected) {
  const struct {
    size_t offset;
    uint8_t value;
  } damages[] = {
      {4, 26},      // a well wider than 26 columns
      {19, 16},     // a cell beyond the last block number
      {824, 0xFE},  // a cell of -2
      {825, 2},     // a Boolean neither false nor true
      {826, 3},     // a key string longer than two characters
      {862, 0xFF},
  };
  for (const auto& d : damages) {
    auto image = encode(distinctRecord());
    image[d.offset] = d.value;
    EXPECT_FALSE(decode(image).has_value()) << "offset " << d.offset;
  }
  auto widest = encode(distinctRecord());
  widest[4] = MaxIconX;
  EXPECT_TRUE(decode(widest).has_value());
}

TEST(KDStrTypeTest, HoldsAtMostTwoCharacters) {
  EXPECT_EQ(KDStrType("~KX").text(), "~K");
  EXPECT_EQ(KDStrType("Q").length, 1);
}

TEST(GameStateTest, StartValues) {
  const GameState s;
  EXPECT_TRUE(s.ZorvRegGame);
  EXPECT_FALSE(s.Escaped || s.GameOver || s.NextLevel || s.BankFull || s.GridOn || s.DebugZ ||
               s.NextBlockC || s.NewBlock);
  EXPECT_EQ(s.NeXTShape, 1);
  EXPECT_EQ(s.GameIconX, 15);
  EXPECT_EQ(s.weloop, 1);
  EXPECT_EQ(s.weloop2, 1);
  EXPECT_EQ(s.W40LOOP, 0);
  EXPECT_EQ(s.W2LOOP, 0);
  EXPECT_EQ(s.GlbBar, 4);
  EXPECT_EQ(s.GameX2, 300);
}

}  // namespace
}  // namespace game
