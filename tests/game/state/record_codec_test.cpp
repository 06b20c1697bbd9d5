/*
 * Pins the byte layout of the saved game, the score table and the key record, and the rules for
 * reading them back. Two builders fill a record and a table with telling values; the tests encode
 * these, compare bytes at literal offsets, then decode the image and compare the result with the
 * source. Damaged or wrongly sized images must give an empty result from decodeRecord.
 * decodeRecordOver differs: it accepts a short or long image and takes what the image lacks from a
 * base table.
 */
#include "game/state/record_codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    // Adding 17 keeps the sum positive in the hidden rows, so the remainder is never negative: (0,
    // -7) gives 10 % 17 - 1 = 9. Values run from -1 to 15, the full range a cell may hold.
    // Neighbours in a row or column differ, though cells with equal x + y modulo 17 share a value.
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
  // The length is 0 while both characters are filled, so the image must carry bytes that text()
  // does not show: 0, 'x', 'y' from offset 862.
  r.KeyDef.KDPause = KDStrType("");
  r.KeyDef.KDPause.chars = {'x', 'y'};  // left over from an earlier, longer key
  r.ContinueCred = 1;
  r.RBomb = 0x0A0B;
  r.MBomb = -1;
  r.SBomb = 0x7FFF;
  return r;
}

// The bytes expected in the image from a given offset on.
struct Field {
  size_t offset;
  std::vector<uint8_t> bytes;
};

TEST(SaveGameRecCodec, EveryFieldLiesAtItsOffsetLittleEndian) {
  const auto image = encodeRecord(distinctRecord());
  // Numbers are stored low byte first, with no padding: the two-byte Bank starts at the odd offset
  // 7. A key string takes three bytes, its length and room for two characters, so the thirteen
  // keys start at 826, 829 and so on up to 862. For one-character keys the unused third byte is
  // not compared.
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

TEST(SaveGameRecCodec, BoardIsStoredColumnByColumnFromTheTopHiddenRow) {
  SaveGameRec r;
  r.Board(0, -7) = 1;
  r.Board(0, 23) = 2;
  r.Board(1, -7) = 3;
  r.Board(3, 5) = 4;
  r.Board(25, 23) = 5;
  const auto image = encodeRecord(r);
  // A column holds 31 rows, -7 to 23, so (3, 5) lies at 19 + 93 + 12 = 124. The 26 columns fill
  // 806 bytes, 19 to 824, right up to the key record.
  const auto at = [&](int x, int y) { return image[19 + 31 * x + (y + 7)]; };
  EXPECT_EQ(image[19], 1);
  EXPECT_EQ(image[49], 2);
  EXPECT_EQ(image[50], 3);
  EXPECT_EQ(at(3, 5), 4);
  EXPECT_EQ(image[824], 5);
  EXPECT_EQ(at(10, 10), 0xFF);  // Empty
}

TEST(SaveGameRecCodec, SaveAndLoadGiveBackEveryFieldAndEveryByte) {
  const SaveGameRec original = distinctRecord();
  const auto image = encodeRecord(original);
  const auto loaded = decodeRecord<SaveGameRec>(image);
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(*loaded, original);
  // Encoding again also compares the unused key characters, which must survive loading for the
  // images to match.
  EXPECT_EQ(encodeRecord(*loaded), image);
  EXPECT_EQ(loaded->KeyDef.KDLeft.text(), "~K");
  EXPECT_EQ(loaded->KeyDef.KDPause.text(), "");
}

TEST(SaveGameRecCodec, AWellOfEmptyCellsAndZeroFieldsRoundTrips) {
  SaveGameRec fresh;
  const auto loaded = decodeRecord<SaveGameRec>(encodeRecord(fresh));
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(*loaded, fresh);
}

TEST(SaveGameRecCodec, ImagesOfAnotherSizeAreNotRecords) {
  const auto image = encodeRecord(distinctRecord());
  const std::span<const uint8_t> whole(image);
  // The size must match exactly: one byte too few, no bytes and one byte too many all fail.
  EXPECT_FALSE(decodeRecord<SaveGameRec>(whole.first(SaveGameRecSize - 1)).has_value());
  EXPECT_FALSE(decodeRecord<SaveGameRec>({}).has_value());
  std::vector<uint8_t> longer(image.begin(), image.end());
  longer.push_back(0);
  EXPECT_FALSE(decodeRecord<SaveGameRec>(longer).has_value());
}

TEST(SaveGameRecCodec, DamagedFieldsAreRejected) {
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
  // Each round starts from a fresh valid image and changes one byte, so a rejection can only come
  // from that byte.
  for (const auto& d : damages) {
    auto image = encodeRecord(distinctRecord());
    image[d.offset] = d.value;
    EXPECT_FALSE(decodeRecord<SaveGameRec>(image).has_value()) << "offset " << d.offset;
  }
  // The other side of the width limit: MaxIconX still loads, while 26 above does not.
  auto widest = encodeRecord(distinctRecord());
  widest[4] = MaxIconX;
  EXPECT_TRUE(decodeRecord<SaveGameRec>(widest).has_value());
}

// A table whose every entry differs, with names of every length class.
ScoreBType distinctTable() {
  ScoreBType t;
  for (int i = 0; i < ScoreEntries; ++i) {
    auto& e = t[static_cast<size_t>(i)];
    // Names grow by 20 characters per entry, from an empty one at entry 0, each made of its own
    // letter.
    e.Name = std::string(static_cast<size_t>(i * 20), static_cast<char>('A' + i));
    e.Level = static_cast<uint16_t>(0xFF00 + i);
    e.Score = -1000 * i + 0x01000000;
    e.RecTime = {static_cast<uint16_t>(1990 + i), static_cast<uint16_t>(i),
                 static_cast<uint16_t>(31 - i)};
  }
  // Replaces the 240 characters the loop gave this entry. 255 is the most a one-byte length can
  // state, and it fills the name area up to the level at offset 256, leaving no zero bytes
  // between.
  t[12].Name = std::string(255, 'z');
  return t;
}

TEST(ScoreTableCodec, EntriesFollowOneAnotherEach268Bytes) {
  const ScoreBType table = distinctTable();
  const auto image = encodeRecord(table);
  for (size_t i = 0; i < ScoreEntries; ++i) {
    // An entry is 1 length byte, 255 name bytes, 2 for the level, 4 for the score and 3 x 2 for
    // the date: 268 in all.
    const size_t at = 268 * i;
    const PlayerInfo& e = table[i];
    ASSERT_EQ(image[at], e.Name.size()) << "entry " << i;
    EXPECT_EQ(std::string(image.begin() + at + 1, image.begin() + at + 1 + e.Name.size()), e.Name);
    for (size_t k = at + 1 + e.Name.size(); k < at + 256; ++k) ASSERT_EQ(image[k], 0) << k;
    EXPECT_EQ(image[at + 256] | image[at + 257] << 8, e.Level);
    // The top byte is widened to unsigned before the shift, because a plain uint8_t would be
    // promoted to int and could be shifted into the sign bit.
    EXPECT_EQ(static_cast<int32_t>(image[at + 258] | image[at + 259] << 8 | image[at + 260] << 16 |
                                   static_cast<uint32_t>(image[at + 261]) << 24),
              e.Score);
    EXPECT_EQ(image[at + 262] | image[at + 263] << 8, e.RecTime.Year);
    EXPECT_EQ(image[at + 264] | image[at + 265] << 8, e.RecTime.Month);
    EXPECT_EQ(image[at + 266] | image[at + 267] << 8, e.RecTime.Day);
  }
  const auto back = decodeRecord<ScoreBType>(image);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, table);
}

TEST(ScoreTableCodec, NamesKeepOnlyTheirLengthAndTablesOnlyTheirSize) {
  auto image = encodeRecord(distinctTable());
  // Entry 2 has a 40-character name, so the character at index 100 lies in the zero fill; decoding
  // must ignore it instead of rejecting the table.
  image[1 + 268 * 2 + 100] = 'q';  // past the name's length: not part of it
  const auto back = decodeRecord<ScoreBType>(image);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ((*back)[2].Name, std::string(40, 'C'));
  const std::span<const uint8_t> whole(image);
  EXPECT_FALSE(decodeRecord<ScoreBType>(whole.first(ScoreBTypeSize - 1)));
  std::vector<uint8_t> longer(image.begin(), image.end());
  longer.push_back(0);
  EXPECT_FALSE(decodeRecord<ScoreBType>(longer));
}

TEST(ScoreTableCodec, AShortImageGoesOverTheStartOfATable) {
  const ScoreBType base = distinctTable();
  ScoreBType other;
  other[0] = {"NEW", 7, 99, {2024, 5, 6}};
  other[1] = {"CUT", 8, 0x11223344, {2025, 1, 2}};
  const auto otherImage = encodeRecord(other);
  // The first entry whole, the second up to the middle of its score.
  const auto mixed = decodeRecordOver(base, std::span<const uint8_t>(otherImage).first(268 + 260));
  ASSERT_TRUE(mixed.has_value());
  EXPECT_EQ((*mixed)[0], other[0]);
  EXPECT_EQ((*mixed)[1].Name, "CUT");
  EXPECT_EQ((*mixed)[1].Level, 8);
  // The base score is 0x01000000 - 1000 = 0x00FFFC18, so the mix is 0x00FF3344.
  EXPECT_EQ(static_cast<uint32_t>((*mixed)[1].Score) & 0xFFFF, 0x3344u);
  EXPECT_EQ(static_cast<uint32_t>((*mixed)[1].Score) >> 16,
            static_cast<uint32_t>(base[1].Score) >> 16);
  EXPECT_EQ((*mixed)[1].RecTime, base[1].RecTime);
  for (size_t i = 2; i < ScoreEntries; ++i) EXPECT_EQ((*mixed)[i], base[i]);
  // Bytes beyond a record are not read.
  std::vector<uint8_t> longer(otherImage.begin(), otherImage.end());
  longer.resize(ScoreBTypeSize + 10, 0xEE);
  EXPECT_EQ(decodeRecordOver(base, longer), other);
}

TEST(KeyDefRecCodec, TheKeyRecordIsTheSaveFilesFortyBytesAtOffset825) {
  const SaveGameRec record = distinctRecord();
  const auto keys = encodeRecord(record.KeyDef);
  const auto save = encodeRecord(record);
  EXPECT_TRUE(std::equal(keys.begin(), keys.end(), save.begin() + 825));
  EXPECT_EQ(decodeRecord<KeyDefRec>(keys), record.KeyDef);
  auto bad = keys;
  // Byte 0 is the Boolean KDChanged, for which 7 is no valid value.
  bad[0] = 7;
  EXPECT_FALSE(decodeRecord<KeyDefRec>(bad));
}

}  // namespace
}  // namespace game
