#include "game/well/level.h"

#include <algorithm>
#include <optional>

namespace game {

namespace {

// A value that is either fixed or drawn: base + R(range) when range > 0.
struct Pick {
  int base;
  int range = 0;

  int draw(RandomSource& random) const { return range > 0 ? base + random.R(range) : base; }
};

struct LevelRow {
  uint16_t level;
  Pick GlbDelay;
  Pick GameIconX;
  int16_t TLine;
  uint8_t BlockHeight;
  Pick rbuf;
  std::optional<int16_t> weloop{};
  std::optional<int16_t> weloop2{};
  std::optional<int16_t> W40LOOP{};
};

// Levels 1-12 are the first world, 13-23 the second, 1001-1007 the short
// games; 2000 is reached only from the debug keys.
constexpr LevelRow kLevels[] = {
    {1, {8}, {10}, 10, 0, {16}},
    {2, {7}, {5}, 19, 4, {22}, 3},
    {3, {8}, {16}, 10, 2, {41}, 3, 3, 12},
    {4, {7}, {6}, 17, 0, {14}},
    {5, {6}, {8}, 12, 0, {22}},
    {6, {6}, {15}, 9, 6, {37}},
    {7, {5}, {7}, 20, 0, {25}},
    {8, {5}, {4}, 22, 0, {27}},
    {9, {5}, {14}, 9, 7, {41}},
    {10, {4}, {5}, 15, 0, {29}},
    {11, {4}, {12}, 12, 0, {27}},
    {12, {3}, {8}, 14, 0, {30}},
    {13, {7}, {12}, 12, 0, {20}},
    {15, {7}, {11}, 14, 0, {24}},
    {16, {5}, {6}, 20, 0, {29}},
    {18, {7}, {14}, 9, 0, {18}},
    {19, {4}, {5}, 18, 0, {20}},
    {20, {3}, {10}, 14, 0, {25}},
    {21, {4}, {12}, 12, 0, {27}},
    {22, {6}, {17}, 11, 5, {40}},
    {23, {2}, {8}, 14, 0, {25}},
    {1001, {5}, {5}, 20, 0, {16}, 3, 3},
    {1002, {5}, {9}, 17, 2, {22}, 3, 3},
    {1003, {5}, {8}, 16, 3, {38}, 3, 3, 12},
    {1004, {5}, {6}, 16, 7, {22}},
    {1005, {4}, {7}, 16, 7, {22}},
    {1006, {3}, {6}, 16, 8, {22}},
    {1007, {3}, {6}, 16, 8, {33}},
    {2000, {4}, {4, 4}, 17, 9, {30, 13}},
};

// Conditions of the levels above 12 that have no row: one draw in four takes
// the wide, short branch.
struct RandomConditions {
  Pick GameIconX;
  Pick TLine;
  Pick GlbDelay;
};
constexpr RandomConditions kWideLevel{{10, 9}, {6, 7}, {6, 3}};
constexpr RandomConditions kNarrowLevel{{7, 7}, {9, 7}, {5, 3}};
constexpr Pick kRandomBlockHeight{2, 3};
constexpr int kAvoidedIconX = 13;  // a 14-column well is never dealt
constexpr Pick kWideRange{32, 9};
constexpr Pick kNarrowRange{20, 8};
constexpr int kNarrowRangeMaxIconX = 14;

void applyRow(GameState& s, RandomSource& random, const LevelRow& row) {
  s.GlbDelay = static_cast<uint8_t>(row.GlbDelay.draw(random));
  s.GameIconX = static_cast<uint8_t>(row.GameIconX.draw(random));
  s.ZGame.TLine = row.TLine;
  s.BlockHeight = row.BlockHeight;
  s.rbuf = static_cast<uint16_t>(row.rbuf.draw(random));
  if (row.weloop) s.weloop = *row.weloop;
  if (row.weloop2) s.weloop2 = *row.weloop2;
  if (row.W40LOOP) s.W40LOOP = *row.W40LOOP;
}

void applyRandomConditions(GameState& s, RandomSource& random) {
  const RandomConditions& c = random.R(4) == 1 ? kWideLevel : kNarrowLevel;
  s.GameIconX = static_cast<uint8_t>(c.GameIconX.draw(random));
  s.ZGame.TLine = static_cast<int16_t>(c.TLine.draw(random));
  s.GlbDelay = static_cast<uint8_t>(c.GlbDelay.draw(random));
  s.BlockHeight = static_cast<uint8_t>(kRandomBlockHeight.draw(random));
  if (s.GameIconX == kAvoidedIconX) ++s.GameIconX;
  s.rbuf = static_cast<uint16_t>(
      (s.GameIconX > kNarrowRangeMaxIconX ? kWideRange : kNarrowRange).draw(random));
}

}  // namespace

void SetVarByLevel(GameState& s, RandomSource& random) {
  s.rbuf = ExtendedEasy;
  s.Warp = 0;
  const auto level = static_cast<uint16_t>(s.ZGame.GLevel);
  const auto* row = std::find_if(std::begin(kLevels), std::end(kLevels),
                                 [level](const LevelRow& r) { return r.level == level; });
  if (row != std::end(kLevels)) {
    applyRow(s, random, *row);
  } else if (s.ZGame.GLevel > MaxLevel) {
    applyRandomConditions(s, random);
  }
  s.ZGame.Width = s.GameIconX;
  s.ZGame.RBuf = static_cast<uint8_t>(s.rbuf);
  s.ZGame.BSpeed = s.GlbDelay;
  InitBoard(s);
}

void RandomBlock(GameState& s, RandomSource& random, CellPainter& painter, uint8_t n) {
  const int top = std::max(MaxIconY + 1 - n, BStart);
  for (int y = MaxIconY; y >= top; --y) {
    for (int x = 0; x <= s.GameIconX; ++x) {
      if (random.R(2) == 0) s.Board(x, y) = static_cast<BlkNumType>(random.R(12) + 1);
    }
  }
  painter.RedrawWell();
}

}  // namespace game
