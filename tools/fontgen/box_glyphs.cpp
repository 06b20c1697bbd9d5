#include "box_glyphs.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace fontgen {

namespace {

constexpr int kCellWidth = 8;

// clang-format off
constexpr Line o = Line::None, S = Line::Single, D = Line::Double;
constexpr BoxGlyph kBoxGlyphs[] = {
    //         up down left right
    {0x2502,   S,  S,   o,   o},  // B3 │
    {0x2524,   S,  S,   S,   o},  // B4 ┤
    {0x2561,   S,  S,   D,   o},  // B5 ╡
    {0x2562,   D,  D,   S,   o},  // B6 ╢
    {0x2556,   o,  D,   S,   o},  // B7 ╖
    {0x2555,   o,  S,   D,   o},  // B8 ╕
    {0x2563,   D,  D,   D,   o},  // B9 ╣
    {0x2551,   D,  D,   o,   o},  // BA ║
    {0x2557,   o,  D,   D,   o},  // BB ╗
    {0x255D,   D,  o,   D,   o},  // BC ╝
    {0x255C,   D,  o,   S,   o},  // BD ╜
    {0x255B,   S,  o,   D,   o},  // BE ╛
    {0x2510,   o,  S,   S,   o},  // BF ┐
    {0x2514,   S,  o,   o,   S},  // C0 └
    {0x2534,   S,  o,   S,   S},  // C1 ┴
    {0x252C,   o,  S,   S,   S},  // C2 ┬
    {0x251C,   S,  S,   o,   S},  // C3 ├
    {0x2500,   o,  o,   S,   S},  // C4 ─
    {0x253C,   S,  S,   S,   S},  // C5 ┼
    {0x255E,   S,  S,   o,   D},  // C6 ╞
    {0x255F,   D,  D,   o,   S},  // C7 ╟
    {0x255A,   D,  o,   o,   D},  // C8 ╚
    {0x2554,   o,  D,   o,   D},  // C9 ╔
    {0x2569,   D,  o,   D,   D},  // CA ╩
    {0x2566,   o,  D,   D,   D},  // CB ╦
    {0x2560,   D,  D,   o,   D},  // CC ╠
    {0x2550,   o,  o,   D,   D},  // CD ═
    {0x256C,   D,  D,   D,   D},  // CE ╬
    {0x2567,   S,  o,   D,   D},  // CF ╧
    {0x2568,   D,  o,   S,   S},  // D0 ╨
    {0x2564,   o,  S,   D,   D},  // D1 ╤
    {0x2565,   o,  D,   S,   S},  // D2 ╥
    {0x2559,   D,  o,   o,   S},  // D3 ╙
    {0x2558,   S,  o,   o,   D},  // D4 ╘
    {0x2552,   o,  S,   o,   D},  // D5 ╒
    {0x2553,   o,  D,   o,   S},  // D6 ╓
    {0x256B,   D,  D,   S,   S},  // D7 ╫
    {0x256A,   S,  S,   D,   D},  // D8 ╪
    {0x2518,   S,  o,   S,   o},  // D9 ┘
    {0x250C,   o,  S,   o,   S},  // DA ┌
};
// clang-format on

// A run of pixel coordinates, both ends included.
struct Span {
  int first;
  int last;
};

enum class Axis { Horizontal, Vertical };  // the way a line runs
enum class End { Low, High };              // the left or top edge, the right or bottom one

Axis crosswise(Axis axis) {
  return axis == Axis::Horizontal ? Axis::Vertical : Axis::Horizontal;
}
End opposite(End end) {
  return end == End::Low ? End::High : End::Low;
}

// The part of a character that runs from its centre to one edge.
struct Arm {
  Axis axis;
  End end;
};
constexpr Arm kArms[] = {{Axis::Vertical, End::Low},
                         {Axis::Vertical, End::High},
                         {Axis::Horizontal, End::Low},
                         {Axis::Horizontal, End::High}};

Line lineOf(const BoxGlyph& glyph, Arm arm) {
  if (arm.axis == Axis::Vertical) return arm.end == End::Low ? glyph.up : glyph.down;
  return arm.end == End::Low ? glyph.left : glyph.right;
}

// The pixel at a line's centre: between the two lines of a double line.
int centreOf(LinePlacement line) {
  return line.first + line.thickness / 2;
}
Span singleLine(LinePlacement line) {
  return {line.first, line.first + line.thickness - 1};
}
std::array<Span, 2> doubleLines(LinePlacement line) {
  const int centre = centreOf(line);
  return {{{centre - line.thickness, centre - 1}, {centre + 1, centre + line.thickness}}};
}
// All a line covers across itself, with the gap of a double line.
Span widthOf(LinePlacement line, Line weight) {
  const int centre = centreOf(line);
  return weight == Line::Double ? Span{centre - line.thickness, centre + line.thickness}
                                : singleLine(line);
}

uint8_t columnMask(Span columns) {
  return static_cast<uint8_t>((0xFF >> columns.first) & (0xFF << (kCellWidth - 1 - columns.last)));
}

class BoxPainter {
 public:
  BoxPainter(const BoxGlyph& glyph, const BoxCell& cell)
      : glyph_(glyph), cell_(cell), rows_(static_cast<size_t>(cell.rows)) {}

  // Double lines first, then their gaps cleared through whatever crosses them
  // (so double meeting double leaves open corners), then single lines, which
  // may cross a gap.
  std::vector<uint8_t> paint() && {
    for (const Arm arm : armsOf(Line::Double)) {
      for (const Span line : doubleLines(placementOf(arm.axis))) {
        fill(arm, fromEdgeTo(arm, farSideOfCrossing(arm)), line, true);
      }
    }
    for (const Arm arm : armsOf(Line::Double)) {
      const int centre = centreOf(placementOf(arm.axis));
      fill(arm, fromEdgeTo(arm, centreOf(placementOf(crosswise(arm.axis)))), {centre, centre},
           false);
    }
    for (const Arm arm : armsOf(Line::Single)) {
      fill(arm, fromEdgeTo(arm, singleLineEnd(arm)), singleLine(placementOf(arm.axis)), true);
    }
    return std::move(rows_);
  }

 private:
  std::vector<Arm> armsOf(Line weight) const {
    std::vector<Arm> arms;
    std::ranges::copy_if(kArms, std::back_inserter(arms),
                         [&](Arm arm) { return lineOf(glyph_, arm) == weight; });
    return arms;
  }

  // Where lines running along the axis lie across it.
  LinePlacement placementOf(Axis axis) const {
    return axis == Axis::Horizontal ? cell_.horizontal : cell_.vertical;
  }
  int lengthOf(Axis axis) const { return axis == Axis::Horizontal ? kCellWidth : cell_.rows; }

  bool hasLine(Arm arm) const { return lineOf(glyph_, arm) != Line::None; }
  // The heavier line of the arms crossing this one's axis.
  Line crossingWeight(Arm arm) const {
    const Axis axis = crosswise(arm.axis);
    return std::max(lineOf(glyph_, {axis, End::Low}), lineOf(glyph_, {axis, End::High}));
  }

  // An arm ends beyond the lines crossing it, so that corners close.
  int farSideOfCrossing(Arm arm) const {
    const Span crossing = widthOf(placementOf(crosswise(arm.axis)), crossingWeight(arm));
    return arm.end == End::Low ? crossing.last : crossing.first;
  }

  // A single line meeting a double line that runs straight on ends at the
  // nearer of its lines, unless the single line itself runs on through.
  int singleLineEnd(Arm arm) const {
    const Axis crossingAxis = crosswise(arm.axis);
    const bool endsOnDoubleLine =
        crossingWeight(arm) == Line::Double && hasLine({crossingAxis, End::Low}) &&
        hasLine({crossingAxis, End::High}) && !hasLine({arm.axis, opposite(arm.end)});
    if (!endsOnDoubleLine) return farSideOfCrossing(arm);
    const int crossingCentre = centreOf(placementOf(crossingAxis));
    return arm.end == End::Low ? crossingCentre - 1 : crossingCentre + 1;
  }

  Span fromEdgeTo(Arm arm, int end) const {
    return arm.end == End::Low ? Span{0, end} : Span{end, lengthOf(arm.axis) - 1};
  }

  void fill(Arm arm, Span along, Span across, bool set) {
    const bool horizontal = arm.axis == Axis::Horizontal;
    const uint8_t mask = columnMask(horizontal ? along : across);
    const Span rows = horizontal ? across : along;
    for (int y = rows.first; y <= rows.last; ++y) {
      uint8_t& row = rows_[static_cast<size_t>(y)];
      row = static_cast<uint8_t>(set ? row | mask : row & ~mask);
    }
  }

  const BoxGlyph& glyph_;
  const BoxCell& cell_;
  std::vector<uint8_t> rows_;
};

// The one run of set pixels across a line, if there is just one and a double
// line of its thickness fits around its centre within the cell.
std::optional<LinePlacement> placementOf(const std::vector<bool>& crossSection) {
  const auto first = std::ranges::find(crossSection, true);
  const auto last = std::find(first, crossSection.end(), false);
  if (first == crossSection.end() ||
      std::find(last, crossSection.end(), true) != crossSection.end()) {
    return std::nullopt;
  }
  const LinePlacement line{static_cast<int>(first - crossSection.begin()),
                           static_cast<int>(last - first)};
  const Span doubleWidth = widthOf(line, Line::Double);
  if (doubleWidth.first < 0 || doubleWidth.last >= static_cast<int>(crossSection.size())) {
    return std::nullopt;
  }
  return line;
}

}  // namespace

std::span<const BoxGlyph> boxGlyphs() {
  return kBoxGlyphs;
}

std::optional<BoxCell> boxCellOf(std::span<const uint8_t> horizontalLine,
                                 std::span<const uint8_t> verticalLine) {
  if (horizontalLine.size() != verticalLine.size() || verticalLine.empty()) return std::nullopt;

  std::vector<bool> rowsSet;
  for (const uint8_t row : horizontalLine) {
    if (row != 0x00 && row != 0xFF) return std::nullopt;
    rowsSet.push_back(row == 0xFF);
  }
  const uint8_t columns = verticalLine.front();
  if (!std::ranges::all_of(verticalLine, [&](uint8_t row) { return row == columns; })) {
    return std::nullopt;
  }
  std::vector<bool> columnsSet;
  for (int x = 0; x < kCellWidth; ++x) columnsSet.push_back(columns & (0x80 >> x));

  const auto horizontal = placementOf(rowsSet);
  const auto vertical = placementOf(columnsSet);
  if (!horizontal || !vertical) return std::nullopt;
  return BoxCell{static_cast<int>(horizontalLine.size()), *horizontal, *vertical};
}

std::vector<uint8_t> drawBoxGlyph(const BoxGlyph& glyph, const BoxCell& cell) {
  return BoxPainter(glyph, cell).paint();
}

}  // namespace fontgen
