#include "game/toolkit/letter_tiles.h"

#include "game/sound/muzix.h"
#include "game/toolkit/bevels.h"
#include "game/toolkit/keyboard_input.h"
#include "game/toolkit/read_font.h"
#include "platform/graph/graph.h"
#include "platform/machine/machine.h"

namespace game {

namespace {
constexpr uint16_t kHissFrom = 10000;
constexpr uint16_t kHissTo = 8000;
constexpr int kLetterInset = 6;
constexpr int kLetterColour = 14;
}  // namespace

void TextXY(platform::Graph& graph, int16_t X, int16_t Y, std::string_view S) {
  graph.OutTextXY(X, Y, S);
  graph.MoveTo(X, Y);
}

void LetterTiles::pauseUnlessKey() {
  if (!keys_.KeyPressed()) muzix_.Timer(1);
}

void LetterTiles::ShootBlock(int X, int Y, char C) {
  const int px = LargeBlkX * X, py = LargeBlkY * Y;
  if (muzix_.SoundToggle == SOn && !keys_.KeyPressed()) {
    for (int f = kHissFrom; f >= kHissTo; --f) muzix_.Effect(static_cast<uint16_t>(f));
  }
  graph_.SetFillStyle(platform::bgi::SolidFill, GlbColor);
  gui_.Draw3dBlock(px + 1, py + 1, px + 19, py + 19);
  gui_.Draw3dBlock(px + 2, py + 2, px + 18, py + 18);
  graph_.Bar(px + 3, py + 3, px + 17, py + 17);
  graph_.MoveTo(px + kLetterInset, py + kLetterInset);
  graph_.SetTextStyle(platform::bgi::DefaultFont, platform::bgi::HorizDir, 0);
  graph_.SetColor(kLetterColour);
  font_.Font(std::string_view(&C, 1));
  machine_.noSound();
  pauseUnlessKey();
}

void LetterTiles::ShootBlockStr(int X, int Y, std::string_view S) {
  for (size_t i = 0; i < S.size(); ++i) {
    if (S[i] != ' ') ShootBlock(X + static_cast<int>(i) + 1, Y, S[i]);
  }
  pauseUnlessKey();
}

}  // namespace game
