#include "game/play/estatus.h"

#include <algorithm>

#include "game/sound/muzix.h"
#include "game/state/game_state.h"
#include "game/state/string_ops.h"
#include "game/toolkit/bevels.h"
#include "platform/machine/machine.h"

namespace game {

namespace {

constexpr int kPlateInset = 3;  // from the plate's corner to the channel's
constexpr uint8_t kPlateColour = 3;
constexpr int8_t kEdgeColour = 15;
constexpr uint32_t kStepMillis = 20;
constexpr int kNoteBase = 14;  // cell c sounds note (c + 14) div 3
constexpr int kNoteDivisor = 3;

constexpr int kNumberColour = 14;
constexpr int kNumberWidth = 31;  // the cleared place: from x - 1 to x + 30
constexpr int kNumberHeight = 10;

}  // namespace

void EStatusObj::Init(int16_t x, int16_t y, int16_t cellWidth, int16_t height, int16_t cells) {
  X = static_cast<int16_t>(x + kPlateInset);
  Y = static_cast<int16_t>(y + kPlateInset);
  Width = cellWidth;
  Height = height;
  Max = cells;
  Curr = 0;
  FC = 9;
  BC = 7;
}

void EStatusObj::fillCell(int16_t n, uint8_t colour) {
  if (n < 1 || n > Max) return;
  gui_.ClearIn(X + (n - 1) * Width + 1, Y + 1, X + n * Width, Y + Height - 1, colour);
}

void EStatusObj::Put(int16_t n) {
  fillCell(n, FC);
}

void EStatusObj::Erase(int16_t n) {
  fillCell(n, BC);
}

void EStatusObj::Refresh() {
  const int m = Max * Width;
  gui_.ClearIn(X - kPlateInset, Y - kPlateInset, X + m + 4, Y + Height + 3, kPlateColour);
  gui_.Frame3D(X - kPlateInset, Y - kPlateInset, X + m + 4, Y + Height + 3, kEdgeColour);
  gui_.InvFrame3D(X, Y, X + m + 1, Y + Height, kEdgeColour);
  gui_.ClearIn(X + 1, Y + 1, X + m, Y + Height - 1, BC);
  // Curr may hold any value (a saved game carries it): count only the cells.
  const int filled = std::min(Curr, Max);
  for (int c = 1; c <= filled; ++c) Put(static_cast<int16_t>(c));
}

void EStatusObj::noteOf(int16_t n) {
  muzix_.Muz(static_cast<uint8_t>((n + kNoteBase) / kNoteDivisor), 0, true);
  machine_.delay(kStepMillis);
}

template <typename Step>
void EStatusObj::grow(int16_t n, Step step) {
  for (int c = Curr + 1; c <= Curr + n; ++c) {
    Put(static_cast<int16_t>(c));
    step(static_cast<int16_t>(c));
  }
  Curr = static_cast<int16_t>(std::min(Curr + n, static_cast<int>(Max)));
}

template <typename Step>
void EStatusObj::shrink(int16_t n, Step step) {
  for (int c = Curr; c >= Curr - n + 1; --c) {
    Erase(static_cast<int16_t>(c));
    step(static_cast<int16_t>(c));
  }
  Curr = static_cast<int16_t>(std::max(Curr - n, 0));
}

void EStatusObj::Add(int16_t n) {
  grow(n, [](int16_t) {});
}

void EStatusObj::MAdd(int16_t n) {
  grow(n, [this](int16_t c) { noteOf(c); });
  machine_.noSound();
}

void EStatusObj::Sub(int16_t n) {
  shrink(n, [](int16_t) {});
}

void EStatusObj::MSub(int16_t n) {
  shrink(n, [this](int16_t c) { noteOf(c); });
  machine_.noSound();
}

void EStatusObj2::Update() {
  gui_.ClearArea(Pos.x - 1, Pos.y - 1, Pos.x + kNumberWidth - 1, Pos.y + kNumberHeight - 1,
                 ScoreBkColor);
  const platform::TextSettingsType text = graph_.GetTextSettings();
  graph_.SetTextStyle(text.font, text.direction, 0);
  graph_.SetColor(kNumberColour);
  graph_.OutTextXY(Pos.x, Pos.y, ToStr(Curr));
}

}  // namespace game
