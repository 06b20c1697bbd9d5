#include "game/well/hinder.h"

#include <algorithm>
#include <span>

namespace game {

namespace {

// One row of an obstacle picture, landing `height` rows above the floor row.
struct PatternRow {
  uint8_t height;
  std::string_view pattern;
};

struct HinderPicture {
  int16_t level;
  std::span<const PatternRow> rows;
};

constexpr char kNoBlock = ' ';

constexpr PatternRow kLevel1[] = {
    {0, "@         @"},
};

constexpr PatternRow kLevel3[] = {
    {6, "@               @"},
    {5, "@@             @@"},
    {4, "@@@           @@@"},
    {3, "@@@@         @@@@"},
};

// Wider than the level's 7-column well: the last 1 columns lie outside it.
constexpr PatternRow kLevel4[] = {
    {6, "@     @ "}, {5, "@@   @@ "}, {4, "@@@ @@@ "},
    {3, " @@@@@  "}, {2, " @@ @@  "}, {1, " @@@@@  "},
};

constexpr PatternRow kLevel5[] = {
    {10, "@ @ @ @ @"}, {9, "@@@@ @@@@"}, {8, "@@  @  @@"}, {7, "@@@ @ @@@"}, {6, "@@@ @ @@@"},
    {5, "@@  @  @@"},  {4, "@@ @@@ @@"}, {3, "@@  @  @@"}, {2, "@@@ @ @@@"}, {1, "@@  @  @@"},
};

constexpr PatternRow kLevel7[] = {
    {10, "   @@   "}, {9, "  @@ @  "}, {8, " @@@@@@ "}, {7, "@@@@@@@@"}, {6, " @ @ @ @"},
    {5, "@ @ @ @ "},  {4, " @ @ @ @"}, {3, "@ @ @ @ "}, {2, " @ @ @ @"}, {1, "@ @ @ @ "},
};

constexpr PatternRow kLevel8[] = {
    {10, "@@@@@"}, {9, "@ @ @"}, {8, "@@ @@"}, {7, "  @  "},
    {6, " @ @ "},  {5, "@ @ @"}, {4, "@@ @@"}, {0, "@ @ @"},
};

constexpr PatternRow kLevel10[] = {
    {7, "@@@@@ "}, {6, "@ @@@@"}, {5, "@@@@@ "}, {4, "@@ @@@"},
    {3, " @@@@ "}, {2, " @@@  "}, {1, "  @   "}, {0, "  @   "},
};

constexpr PatternRow kLevel11And21[] = {
    {6, "@            "}, {5, "@@      @    "}, {4, "@@@    @@@   "}, {3, "@@@@  @@@@@  "},
    {2, "@@@  @@@@@@@ "}, {1, "@@  @@@@@@@@@"}, {0, "@  @@@@@@@@@@"},
};

constexpr PatternRow kLevel12[] = {
    {9, "@@@@@@@@@"}, {8, "@       @"}, {7, "@@     @@"}, {6, " @@   @@ "}, {5, " @ @@@ @ "},
    {4, "@ @ @ @ @"}, {3, " @ @ @ @ "}, {2, "@@@@ @@@@"}, {1, "@ @@@@@ @"}, {0, "@@@@ @@@@"},
};

constexpr PatternRow kLevel13[] = {
    {7, "     @@@     "}, {6, "    @@@@@    "}, {5, "   @@@@@@@   "}, {4, "@@@@@@@@@@@@@"},
    {3, "  @@@@@@@@@  "}, {2, " @@@@@@@@@@@ "}, {1, "@@@ @@@@@ @@@"},
};

constexpr PatternRow kLevel15[] = {
    {8, "@          @"}, {7, "@@        @@"}, {6, "@@@      @@@"}, {5, "@@@@    @@@@"},
    {4, "@@@      @@@"}, {3, "@@   @@   @@"}, {2, "@   @@@@   @"}, {1, "   @@@@@@   "},
};

// Wider than the level's 7-column well: the last 3 columns lie outside it.
constexpr PatternRow kLevel16[] = {
    {9, "@         "}, {8, "@@        "}, {7, "@@@@@     "}, {6, "@@@@@@@@  "}, {5, "  @@@@@@@ "},
    {4, "     @@@@@"}, {3, "       @@@"}, {2, "  @@    @@"}, {1, " @@@@    @"}, {0, "@@@@@@    "},
};

constexpr PatternRow kLevel18[] = {
    {10, "@             @"}, {9, "@@           @@"}, {8, "@@@         @@@"}, {7, "@@@@       @@@@"},
    {6, "@@@@@     @@@@@"},  {5, "@@@@@@   @@@@@@"}, {4, "@@@@@@@@@@@@@@@"}, {3, "@@@@@     @@@@@"},
    {2, "@@@@       @@@@"},  {1, "@@@         @@@"},
};

constexpr PatternRow kLevel19[] = {
    {8, "      "}, {7, "  @@  "}, {6, " @@@@ "}, {5, "@@  @@"},
    {4, "      "}, {3, "  @@  "}, {2, " @@@@ "}, {1, "@@  @@"},
};

constexpr PatternRow kLevel20[] = {
    {10, "          @"}, {9, "         @@"}, {8, "        @@@"}, {7, "       @@@@"},
    {6, "   @ @@@@@@"},  {5, "     @@@@@@"}, {4, "   @@@@@@@@"}, {3, "   @@@@ @@@"},
    {2, "  @@@@@@@@@"},  {1, " @@@@@@@@@@"}, {0, "@@@@@@@@@@ "},
};

constexpr PatternRow kLevel23[] = {
    {9, "@@@@@@@@@"}, {8, "@@     @@"}, {7, " @@   @@ "}, {6, "  @@ @@  "}, {5, "    @    "},
    {4, "   @@@   "}, {3, "  @@@@@  "}, {2, " @@@@@@@ "}, {1, "@@@@@@@@@"}, {0, "@@@   @@@"},
};

constexpr PatternRow kShortGame1001[] = {
    {7, "  @@  "}, {6, " @@@@ "}, {5, "@@  @@"}, {4, "@@  @@"}, {3, " @@@@ "}, {2, " @@@@ "},
};

constexpr PatternRow kShortGame1002[] = {
    {7, "   @  @   "},
    {6, "  @@@@@@  "},
    {5, " @@@@@@@@ "},
    {4, "@@@@  @@@@"},
};

constexpr PatternRow kShortGame1003[] = {
    {9, "@@     @@"}, {8, "@@@   @@@"}, {7, "@@@@ @@@@"}, {6, " @@@@@@@ "}, {5, " @@@@@@@ "},
};

constexpr HinderPicture kPictures[] = {
    {1, kLevel1},   {3, kLevel3},           {4, kLevel4},           {5, kLevel5},
    {7, kLevel7},   {8, kLevel8},           {10, kLevel10},         {11, kLevel11And21},
    {12, kLevel12}, {13, kLevel13},         {15, kLevel15},         {16, kLevel16},
    {18, kLevel18}, {19, kLevel19},         {20, kLevel20},         {21, kLevel11And21},
    {23, kLevel23}, {1001, kShortGame1001}, {1002, kShortGame1002}, {1003, kShortGame1003},
};

}  // namespace

void AddHRow(GameState& s, RandomSource& random, std::string_view pattern, uint8_t height) {
  const int y = MaxIconY - height;
  if (y < BStart) return;
  const size_t columns = std::min<size_t>(pattern.size(), BoardColumns);
  for (size_t i = 0; i < columns; ++i) {
    if (pattern[i] != kNoBlock)
      s.Board(static_cast<int>(i), y) = static_cast<BlkNumType>(random.R(12) + 1);
  }
}

void AddHinder(GameState& s, RandomSource& random, CellPainter& painter, int16_t level) {
  const auto* picture = std::find_if(std::begin(kPictures), std::end(kPictures),
                                     [level](const HinderPicture& p) { return p.level == level; });
  if (picture != std::end(kPictures)) {
    for (const PatternRow& row : picture->rows) AddHRow(s, random, row.pattern, row.height);
  }
  painter.RedrawWell();
}

}  // namespace game
