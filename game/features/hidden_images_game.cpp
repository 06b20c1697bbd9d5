#include "game/features/hidden_images_game.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "game/sound/muzix.h"
#include "game/state/random.h"
#include "game/state/string_ops.h"
#include "game/toolkit/bevels.h"
#include "game/toolkit/keyboard_input.h"
#include "game/toolkit/read_font.h"
#include "game/toolkit/windows.h"
#include "platform/graph/graph.h"
#include "platform/machine/machine.h"

namespace game {

namespace {

namespace bgi = platform::bgi;

// --- Rules

struct PairRates {
  int16_t firstLevel, lastLevel;
  int base, perMiss;
};
constexpr PairRates kRatesByLevel[] = {{1, 10, 300, 40}, {11, 20, 400, 60}};
constexpr PairRates kOtherLevelsRates{0, 0, 500, 50};
constexpr int kPointsFactor = 2;
constexpr int16_t kFewestPoints = 15;
constexpr int kEnergyMisses = 14;  // energy is 3 per miss short of this
constexpr int kEnergyFactor = 3;
constexpr int16_t kLeastEnergy = 2;
constexpr int16_t kEscapeMisses = 20;

// Keys by their upper-case value, and where each moves the cursor.
struct CursorMove {
  uint8_t digit;
  uint8_t scanCode;
  int dx, dy;
};
constexpr CursorMove kCursorMoves[] = {
    {'4', 75, -1, 0},
    {'6', 77, 1, 0},
    {'8', 72, 0, -1},
    {'2', 80, 0, 1},
};
constexpr char kEnter = 13, kSpace = 32, kEscape = 27;

// --- Screen

constexpr uint16_t kWindowLeft = 120, kWindowTop = 100, kWindowRight = 287, kWindowBottom = 227;
constexpr uint8_t kWindowBackground = 0, kWindowBorder = 7;
constexpr int16_t kCellsLeft = 123, kCellsTop = 103;  // screen position of cell 1's picture
constexpr int16_t kCellWidth = 40, kCellHeight = 30;
constexpr int16_t kCoverFrame = 0;

constexpr int kWhite = 15, kYellow = 14;
constexpr int kInstructionsDrop = 7;
constexpr const char* kInstructions[] = {
    " You will be given ", " a few seconds to  ", " study the hidden  ", " images.           ", "",
    " Use CURSOR (arrow)", " and <SPACE BAR>.",
};
constexpr const char* kReadyLines[] = {"", " Press a key when", " when ready...!"};
constexpr int kInstructionsTicks = 300;
constexpr int kEarlyLevelPreviewTicks = 100;  // levels 1..10
constexpr int kPreviewTicks = 80;
constexpr int16_t kEarlyLevelsEnd = 10;

constexpr uint16_t kRevealClick = 7000;
constexpr uint16_t kCoverClick = 4000;

// The cursor: three nested rectangles drawn by exclusive-or in the window.
constexpr int kCursorColour = 8;
constexpr int kCursorRings = 3;
constexpr int kCursorLeft = 3, kCursorTop = 2, kCursorRight = 35, kCursorBottom = 26;
constexpr int kBlinkTicks = 3;
constexpr uint16_t kKeyBeepHertz = 2040;
constexpr uint32_t kKeyBeepMillis = 50;

constexpr uint16_t kAfterJingleTicks = 3, kBeforeResultTicks = 5;
constexpr int kResultTop = 5;
constexpr int kResultPauseTicks = 120;

int Column(uint8_t cell) {
  return (cell - 1) % kPairColumns;
}
int Row(uint8_t cell) {
  return (cell - 1) / kPairColumns;
}

}  // namespace

PairTable Deal(RandomSource& random) {
  PairTable table{};
  for (size_t p = 0; p < table.size(); ++p) {
    const auto taken = [&](uint8_t cell) {
      return std::any_of(table.begin(), table.begin() + static_cast<std::ptrdiff_t>(p),
                         [&](const PairEntry& e) { return e.Cell == cell; });
    };
    uint8_t cell = 0;
    do {
      cell = static_cast<uint8_t>(random.R(kPairCells) + 1);
    } while (taken(cell));
    PairEntry& entry = table[p];
    entry.Cell = cell;
    entry.Picture = static_cast<int16_t>(p % kPairPictures + 1);
    if (p >= kPairPictures) {
      PairEntry& first = table[p - kPairPictures];
      entry.Partner = first.Cell;
      first.Partner = cell;
    }
  }
  return table;
}

PairEntry& EntryAt(PairTable& table, uint8_t cell) {
  return *std::ranges::find(table, cell, &PairEntry::Cell);
}

uint8_t MoveCursor(uint8_t cell, uint8_t key) {
  const auto code = static_cast<uint8_t>(UpCase(static_cast<char>(key)));
  const auto move = std::ranges::find_if(
      kCursorMoves, [&](const CursorMove& m) { return code == m.digit || code == m.scanCode; });
  if (move == std::end(kCursorMoves)) return cell;
  const int column = Column(cell) + move->dx, row = Row(cell) + move->dy;
  if (column < 0 || column >= kPairColumns || row < 0 || row >= kPairCells / kPairColumns) {
    return cell;
  }
  return static_cast<uint8_t>(row * kPairColumns + column + 1);
}

BonusWinnings PairsPayment(int16_t level, int16_t misses, bool escaped) {
  if (escaped) return {};
  const auto band = std::ranges::find_if(kRatesByLevel, [&](const PairRates& r) {
    return level >= r.firstLevel && level <= r.lastLevel;
  });
  const PairRates& rates = band != std::end(kRatesByLevel) ? *band : kOtherLevelsRates;
  // Wide arithmetic: however many misses, the payment never wraps round.
  const int points = (rates.base - misses * rates.perMiss) * kPointsFactor;
  const int energy = (kEnergyMisses - misses) * kEnergyFactor;
  return {points < 0 ? kFewestPoints : static_cast<int16_t>(points),
          energy < 0 ? kLeastEnergy : static_cast<int16_t>(energy)};
}

HiddenImagesGame::HiddenImagesGame(Obj3DGui& gui, platform::Machine& machine,
                                   platform::Graph& graph, platform::PictureKit& kit, Muzix& muzix,
                                   KeyboardInput& keys, ReadFont& font, RandomSource& random)
    : gui_(gui),
      machine_(machine),
      graph_(graph),
      muzix_(muzix),
      keys_(keys),
      font_(font),
      random_(random),
      pictures_(gui, kit) {}

// --- Cells

void HiddenImagesGame::drawCell(uint8_t cell, int16_t frame) {
  pictures_.Display(static_cast<int16_t>(kCellsLeft + kCellWidth * Column(cell)),
                    static_cast<int16_t>(kCellsTop + kCellHeight * Row(cell)), frame);
}

void HiddenImagesGame::coverAll() {
  for (uint8_t cell = 1; cell <= kPairCells; ++cell) drawCell(cell, kCoverFrame);
}

void HiddenImagesGame::uncoverAll(const PairTable& table) {
  for (const PairEntry& entry : table) drawCell(entry.Cell, entry.Picture);
}

void HiddenImagesGame::reveal(PairTable& table, uint8_t cell) {
  drawCell(cell, EntryAt(table, cell).Picture);
  muzix_.SClick(kRevealClick);
}

// --- The cursor

void HiddenImagesGame::drawCursor(uint8_t cell) {
  const int x = kCellWidth * Column(cell), y = kCellHeight * Row(cell);
  for (int ring = 0; ring < kCursorRings; ++ring) {
    graph_.Rectangle(x + kCursorLeft + ring, y + kCursorTop + ring, x + kCursorRight - ring,
                     y + kCursorBottom - ring);
  }
}

void HiddenImagesGame::blinkCursor(uint8_t cell) {
  graph_.SetWriteMode(bgi::XORPut);
  graph_.SetColor(kCursorColour);
  do {
    drawCursor(cell);
    keys_.Pause(kBlinkTicks);
    drawCursor(cell);
    keys_.Pause(kBlinkTicks);
  } while (!keys_.KeyPressed());
  graph_.SetWriteMode(bgi::CopyPut);
}

// Silent with the sound off, and just as long.
void HiddenImagesGame::keyBeep() {
  const bool heard = muzix_.SoundToggle == SOn;
  if (heard) machine_.sound(kKeyBeepHertz);
  machine_.delay(kKeyBeepMillis);
  if (heard) machine_.noSound();
}

uint8_t HiddenImagesGame::chooseCell(Round& round, uint8_t from) {
  uint8_t cell = from;
  while (!round.escaped) {
    blinkCursor(cell);
    keyBeep();
    const char key = keys_.ReadKeyCode();
    cell = MoveCursor(cell, static_cast<uint8_t>(key));
    if (key == kEscape) round.escaped = true;
    if (key == kEnter || key == kSpace || key == kEscape) break;
  }
  return cell;
}

uint8_t HiddenImagesGame::pick(Round& round, uint8_t from) {
  uint8_t cell = chooseCell(round, from);
  while (!round.escaped && EntryAt(round.table, cell).Matched) cell = chooseCell(round, cell);
  return cell;
}

// --- The game

void HiddenImagesGame::writeInstructions() {
  graph_.SetColor(kWhite);
  graph_.MoveTo(graph_.GetX(), graph_.GetY() + kInstructionsDrop);
  for (const char* line : kInstructions) font_.OutTextLn(line);
  graph_.SetColor(kYellow);
  for (const char* line : kReadyLines) font_.OutTextLn(line);
}

void HiddenImagesGame::preview(const Round& round, int16_t level) {
  const bool early = level >= 1 && level <= kEarlyLevelsEnd;
  uncoverAll(round.table);
  keys_.Pause(early ? kEarlyLevelPreviewTicks : kPreviewTicks);
  coverAll();
  keys_.ClrKey();
}

// Escape ends it at once: the cell under the cursor is left covered.
void HiddenImagesGame::play(Round& round) {
  while (round.found < kPairPictures) {
    const uint8_t first = pick(round, round.cursor);
    if (round.escaped) return;
    reveal(round.table, first);
    const uint8_t second = pick(round, first);
    if (round.escaped) return;
    reveal(round.table, second);
    PairEntry& firstEntry = EntryAt(round.table, first);
    if (second == firstEntry.Partner) {
      muzix_.HClick();
      firstEntry.Matched = 1;
      EntryAt(round.table, second).Matched = 1;
      ++round.found;
    } else {
      Wrong2(muzix_);
      ++round.misses;
      drawCell(first, kCoverFrame);
      muzix_.SClick(kCoverClick);
      drawCell(second, kCoverFrame);
      muzix_.SClick(kCoverClick);
    }
    round.cursor = second;
  }
}

void HiddenImagesGame::showResult(const Round& round, const BonusWinnings& won) {
  graph_.SetColor(kWhite);
  graph_.MoveTo(0, kResultTop);
  font_.OutTextLn(round.escaped ? " ESC key pressed!" : " " + ToStr(round.misses) + " mistake(s).");
  font_.OutTextLn("");
  font_.OutTextLn(" +" + ToStr(won.Points) + " points!");
  font_.OutTextLn(" +" + ToStr(won.Energy) + " energy!");
}

void HiddenImagesGame::BrainGame3(int16_t& Points, int16_t& Energy, int16_t Level) {
  pictures_.Init(kWindowLeft, kWindowTop);
  Obj3DWindow window(gui_);
  window.Init(kWindowLeft, kWindowTop, kWindowRight, kWindowBottom, kWindowBackground,
              kWindowBorder);
  window.Select();
  Round round{.table = Deal(random_)};

  writeInstructions();
  keys_.ClrKey();
  keys_.Pause(kInstructionsTicks);
  keys_.ClrKey();
  coverAll();
  preview(round, Level);
  coverAll();

  play(round);

  if (round.escaped) round.misses = kEscapeMisses;
  Correct1(muzix_);
  muzix_.Timer(kAfterJingleTicks);
  if (round.misses == 0) Correct1(muzix_);
  muzix_.Timer(kBeforeResultTicks);
  window.ClearAll();

  const BonusWinnings won = PairsPayment(Level, round.misses, round.escaped);
  Points = won.Points;
  Energy = won.Energy;
  showResult(round, won);
  keys_.Pause(kResultPauseTicks);
  window.Close();
  pictures_.Done();
}

}  // namespace game
