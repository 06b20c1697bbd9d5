#include "game/toolkit/read_font.h"

#include <vector>

#include "game/toolkit/hamster.h"
#include "platform/graph/graph.h"
#include "platform/machine/machine.h"

namespace game {

namespace {

constexpr size_t kMaxStringLength = 255;
constexpr int kBandOverhang = 7;  // rows below the text's height that a band still shows
constexpr int kRainbowBands = 14;
constexpr int kLineGap = 2;

// One band: its colour and the height of its clip below the text's top, from
// the text height h and the band step.
struct Band {
  int colour;
  int height;
};

std::vector<Band> bandsOf(EffectType effect, int h, int step) {
  const int full = h + kBandOverhang;
  switch (effect) {
    case EffectType::Rainbow: {
      std::vector<Band> bands;
      for (int c = 1; c <= kRainbowBands; ++c)
        bands.push_back({c, h - (c - 1) * step + kBandOverhang});
      return bands;
    }
    case EffectType::Top:
      return {{15, full}, {14, full / 2}};
    case EffectType::Middle:
      return {{7, full}, {14, full / 2 + 4}, {7, full / 3 + 2}};
    case EffectType::None:
      break;
  }
  return {};
}

}  // namespace

ReadFont::ReadFont(platform::Graph& graph, KeyboardInput& keys, HamsObj& hams)
    : graph_(graph), keys_(keys), hams_(hams) {}

void ReadFont::drawBands(std::string_view S, int x, int y) {
  const int h = graph_.TextHeight("M");
  const int width = graph_.TextWidth(S);
  for (const Band& band : bandsOf(GlbEffect, h, h / 14)) {
    graph_.SetColor(band.colour);
    // The clip takes (x, y) as screen coordinates.
    graph_.SetViewPort(x, y, x + width, y + band.height, platform::bgi::ClipOn);
    graph_.OutTextXY(0, 0, S);
  }
}

void ReadFont::Font(std::string_view S) {
  const platform::ViewPortType view = graph_.GetViewSettings();
  const int x = graph_.GetX(), y = graph_.GetY();
  if (Shadow) {
    const int colour = graph_.GetColor();
    graph_.SetColor(ShadowColor);
    graph_.OutTextXY(x + ShadowWidth, y + ShadowWidth, S);
    graph_.SetColor(colour);
    graph_.MoveTo(x, y);
  }
  if (GlbEffect == EffectType::None) {
    graph_.OutText(S);
  } else {
    drawBands(S, x, y);
  }
  graph_.SetViewPort(view.x1, view.y1, view.x2, view.y2, view.clip);
  graph_.MoveTo(x + graph_.TextWidth(S), y);
}

void ReadFont::OutTextLn(std::string_view S) {
  graph_.OutText(S);
  graph_.MoveTo(0, graph_.GetY() + graph_.TextHeight("Q") + kLineGap);
}

bool ReadFont::mayAppend(const std::string& S, char c, uint16_t maxLen) const {
  if (S.size() >= kMaxStringLength) return false;
  switch (ReadLength) {
    case LengthLimitType::ByChar:
      return S.size() < maxLen;
    case LengthLimitType::ByPixel:
      return graph_.TextWidth(S + c) < maxLen;
    case LengthLimitType::ByM:
      return graph_.TextWidth("M") * static_cast<int>(S.size()) + 1 < maxLen;
  }
  return false;
}

KeyType ReadFont::ReadFnt(std::string& S, uint16_t MaxLen, char CursorChar,
                          KeySetType Terminators) {
  const KeyboardInput::Typing typing(keys_, platform::TextEntry::Line);
  const int ink = graph_.GetColor();
  graph_.SetTextStyle(platform::bgi::DefaultFont, platform::bgi::HorizDir, 0);
  const int x0 = graph_.GetX(), y0 = graph_.GetY();
  if (S.size() > kMaxStringLength) S.resize(kMaxStringLength);
  if (!S.empty()) graph_.OutText(S);
  const std::string cursor(1, CursorChar);
  // Draws at the current position in `colour`, leaving the ink colour current.
  const auto drawHere = [&](std::string_view text, int colour) {
    graph_.SetColor(colour);
    graph_.OutTextXY(graph_.GetX(), graph_.GetY(), text);
    graph_.SetColor(ink);
  };
  KeyType kind = KeyType::Null;
  do {
    hams_.Hide();
    drawHere(cursor, ink);
    hams_.Show();
    char ch = 0;
    bool extended = false;
    keys_.GetKey(ch, extended, kind);
    hams_.Hide();
    drawHere(cursor, BkGround);
    if (kind == KeyType::Back && !S.empty()) {
      const std::string last(1, S.back());
      const int x = x0 + graph_.TextWidth(S) - graph_.TextWidth(last);
      graph_.MoveTo(x, y0);
      drawHere(last, BkGround);
      S.pop_back();
    } else if ((kind == KeyType::TextKey || kind == KeyType::Num) && mayAppend(S, ch, MaxLen)) {
      S += ch;
      LastAppended = ch;
      graph_.OutText(std::string_view(&S.back(), 1));
    }
    if (hams_.Left()) kind = KeyType::Enter;
  } while (!Terminators.contains(kind));
  TerminatedBy = kind;
  return kind;
}

}  // namespace game
