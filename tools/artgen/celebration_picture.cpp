// The celebration at the end of the first world: a golden cup under
// fireworks between piles of the game's blocks, in the EGA's 16 colours for
// the 640x350 screen.
#include <cmath>
#include <numbers>
#include <string_view>

#include "pictures.h"
#include "random.h"

namespace artgen {

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 220;
constexpr float kAspect = 1.37f;
constexpr float kPi = std::numbers::pi_v<float>;

enum Ega {
  kBlackE,
  kBlue,
  kGreen,
  kCyan,
  kRed,
  kMagenta,
  kBrown,
  kLightGrey,
  kDarkGrey,
  kLightBlue,
  kLightGreen,
  kLightCyan,
  kLightRed,
  kLightMagenta,
  kYellow,
  kWhiteE
};

Rgb ega(int n) {
  return egaColour(n);
}

// A firework: where it bursts, how far, and its colours from the core out.
struct Burst {
  float x;
  float y;
  float radius;  // horizontal, in pixels
  int rays;
  Ega core;
  Ega outer;
};
constexpr Burst kBursts[] = {
    {78, 52, 46, 22, kYellow, kLightRed},       {402, 46, 50, 24, kLightCyan, kLightBlue},
    {160, 28, 30, 16, kLightMagenta, kMagenta}, {322, 26, 30, 16, kLightGreen, kGreen},
    {34, 112, 22, 12, kWhiteE, kLightGrey},     {446, 118, 24, 12, kYellow, kBrown},
};

// The cup's outline from its rim down: half widths at heights, linear between.
struct ProfilePoint {
  float y;
  float halfWidth;
};
constexpr float kCupX = 240;
constexpr ProfilePoint kProfile[] = {
    {34, 48},  {44, 47},  {60, 44},  {76, 38},  {90, 28}, {100, 17}, {106, 9},  // bowl
    {110, 7},  {118, 7},  {121, 12}, {125, 12}, {128, 7}, {138, 7},             // stem, knot
    {144, 14}, {150, 24}, {154, 30}, {157, 30},                                 // foot
};
constexpr int kPlinthTop = 158;
constexpr int kPlinthBottom = 180;
constexpr int kPlinthHalfWidth = 40;

// The two piles of the game's blocks, drawn as text from the top down: a
// letter is the colour of a block, a dot no block.
constexpr int kBlock = 13;  // the game's cell pitch
constexpr int kFloor = 212;
constexpr const char* kLeftPile[] = {
    "..c...", ".ccc.m", "yyrrmm", "ygrrbm", "yggbbb",
};
constexpr const char* kRightPile[] = {
    "....r.", "b..rrg", "bmmcrg", "bbmccg", "yyymcg",
};
constexpr int kPileMargin = 7;
constexpr int kPileColumns = 6;

// A block's face colour and the colour of its shaded edges.
struct BlockColours {
  char code;
  Ega face;
  Ega shade;
};
constexpr BlockColours kBlockColours[] = {
    {'r', kLightRed, kRed},   {'g', kLightGreen, kGreen},     {'c', kLightCyan, kCyan},
    {'b', kLightBlue, kBlue}, {'m', kLightMagenta, kMagenta}, {'y', kYellow, kBrown},
};

constexpr std::string_view kBanner = "WORLD I COMPLETE!";

void drawSky(Canvas& canvas) {
  for (int y = 0; y < kHeight; ++y) {
    const float t = std::pow(float(y) / kHeight, 1.6f) * 0.55f;
    for (int x = 0; x < kWidth; ++x) canvas.plotBetween(x, y, ega(kBlackE), ega(kBlue), t);
  }
  Random random(3);
  for (int n = 0; n < 110; ++n) {
    const int x = random.below(kWidth), y = random.below(150);
    canvas.plot(x, y,
                ega(random.below(4) == 0 ? kWhiteE
                    : random.below(2)    ? kLightGrey
                                         : kDarkGrey));
  }
}

void drawBurst(Canvas& canvas, const Burst& burst, Random& random) {
  for (int ray = 0; ray < burst.rays; ++ray) {
    const float angle = 2 * kPi * (float(ray) + random.between(-0.2f, 0.2f)) / float(burst.rays);
    const float length = burst.radius * random.between(0.8f, 1.05f);
    const float c = std::cos(angle), s = std::sin(angle) / kAspect;
    // Sparks spread apart and cool as they fly out, drooping a little.
    for (float d = 3; d < length; d += 1.0f + d / length * 2.5f) {
      const float t = d / length;
      const int x = int(burst.x + c * d), y = int(burst.y + s * d + t * t * 6);
      canvas.plot(x, y, ega(t < 0.45f ? burst.core : burst.outer));
      if (t < 0.3f) canvas.plot(x + 1, y, ega(burst.core));
    }
    const int tipX = int(burst.x + c * length), tipY = int(burst.y + s * length + 6);
    canvas.plot(tipX, tipY, ega(kWhiteE));
  }
  canvas.plot(int(burst.x), int(burst.y), ega(kWhiteE));
}

float profileHalfWidth(float y) {
  for (size_t i = 1; i < std::size(kProfile); ++i) {
    if (y <= kProfile[i].y) {
      const float t = (y - kProfile[i - 1].y) / (kProfile[i].y - kProfile[i - 1].y);
      return kProfile[i - 1].halfWidth + t * (kProfile[i].halfWidth - kProfile[i - 1].halfWidth);
    }
  }
  return 0;
}

// Polished gold lit from the top left, by how much a point faces the light.
void plotGold(Canvas& canvas, int x, int y, float light) {
  if (light > 0.9f) {
    canvas.plotBetween(x, y, ega(kYellow), ega(kWhiteE), (light - 0.9f) / 0.06f);
  } else if (light > 0.4f) {
    canvas.plotBetween(x, y, ega(kBrown), ega(kYellow), (light - 0.4f) / 0.2f);
  } else {
    canvas.plotBetween(x, y, ega(kBlackE), ega(kBrown), light / 0.15f + 0.3f);
  }
}

// A point of a turned surface of half width w at horizontal offset dx.
float turnedLight(float dx, float halfWidth) {
  const float u = std::clamp(dx / std::max(halfWidth, 1.0f), -1.0f, 1.0f);
  const float facing = std::sqrt(1 - u * u);
  return std::clamp(0.3f + 0.85f * (-0.55f * u + 0.75f * facing) - 0.1f, 0.0f, 1.0f);
}

void drawHandles(Canvas& canvas) {
  for (int side : {-1, 1}) {
    const float cx = kCupX + float(side) * 48, cy = 62, r = 17;
    for (int y = int(cy - r); y <= int(cy + r); ++y) {
      for (int x = int(cx - r - 3); x <= int(cx + r + 3); ++x) {
        const float dx = float(x) + 0.5f - cx, dy = (float(y) + 0.5f - cy) * kAspect;
        const float d = std::hypot(dx, dy);
        if (std::abs(d - r + 3) > 3 || dx * float(side) < 0) continue;
        const float across = (d - r + 3) / 3;  // -1 inner edge .. 1 outer edge
        // The tube is lit on its upper left.
        plotGold(canvas, x, y,
                 std::clamp(0.7f - 0.5f * across * float(side) - 0.35f * dy / r, 0.0f, 1.0f));
      }
    }
  }
}

void drawCup(Canvas& canvas) {
  drawHandles(canvas);
  for (int y = int(kProfile[0].y); y <= int(std::prev(std::end(kProfile))->y); ++y) {
    const float w = profileHalfWidth(float(y));
    for (int x = int(kCupX - w); x <= int(kCupX + w); ++x) {
      plotGold(canvas, x, y, turnedLight(float(x) + 0.5f - kCupX, w));
    }
  }
  // The rim: an ellipse seen from a little above, dark inside.
  const float rimW = kProfile[0].halfWidth, rimH = 6;
  for (int y = int(kProfile[0].y - rimH); y <= int(kProfile[0].y + rimH); ++y) {
    for (int x = int(kCupX - rimW); x <= int(kCupX + rimW); ++x) {
      const float dx = (float(x) + 0.5f - kCupX) / rimW,
                  dy = (float(y) + 0.5f - kProfile[0].y) / rimH;
      const float r = dx * dx + dy * dy;
      if (r > 1) continue;
      if (r > 0.72f) {
        plotGold(canvas, x, y, dy < 0 ? 0.96f : 0.62f);
      } else {
        canvas.plotBetween(x, y, ega(kBlackE), ega(kBrown), 0.2f + 0.4f * (dy + 1) / 2);
      }
    }
  }
  // A red star on the bowl, each arm a ridge with a lit and a shaded side.
  const float sx = kCupX - 4, sy = 70, outer = 16, inner = 7;
  constexpr float kLightAngle = -kPi / 4;  // from straight up, towards the top left
  for (int y = int(sy - outer); y <= int(sy + outer); ++y) {
    for (int x = int(sx - outer); x <= int(sx + outer); ++x) {
      const float dx = float(x) + 0.5f - sx, dy = (float(y) + 0.5f - sy) * kAspect;
      const float angle = std::atan2(dx, -dy);
      const float within = std::fmod(angle + 2 * kPi + kPi / 5, 2 * kPi / 5) - kPi / 5;
      const float edge = inner + (outer - inner) * (1 - std::abs(within) / (kPi / 5));
      const float r = std::hypot(dx, dy);
      if (r > edge) continue;
      const float armAngle = angle - within;
      const float facing = armAngle + (within > 0 ? kPi / 2 : -kPi / 2);
      const bool lit = std::cos(facing - kLightAngle) > 0;
      canvas.plot(x, y, ega(r > edge - 1.2f ? kRed : lit ? kLightRed : kRed));
    }
  }
  canvas.plot(int(sx), int(sy), ega(kWhiteE));
}

void drawPlinth(Canvas& canvas) {
  const int left = int(kCupX) - kPlinthHalfWidth, right = int(kCupX) + kPlinthHalfWidth;
  for (int y = kPlinthTop; y <= kPlinthBottom; ++y) {
    for (int x = left; x <= right; ++x) {
      Rgb c = ega(kRed);
      if (y == kPlinthTop || x == left) c = ega(kLightRed);
      if (y == kPlinthBottom || x == right) c = ega(kBlackE);
      canvas.plot(x, y, c);
    }
  }
  // A brass plate on its face.
  for (int y = kPlinthTop + 6; y <= kPlinthBottom - 6; ++y) {
    for (int x = left + 10; x <= right - 10; ++x) {
      const bool lit = y == kPlinthTop + 6 || x == left + 10;
      const bool shaded = y == kPlinthBottom - 6 || x == right - 10;
      canvas.plot(x, y, ega(lit ? kWhiteE : shaded ? kBrown : kYellow));
    }
  }
  const ColourStop engraving[] = {{0.0f, ega(kBrown)}, {1.0f, ega(kBrown)}};
  canvas.drawText("I", int(kCupX) - 4, kPlinthTop + 8, 1, 1, engraving, ega(kBlackE), 0);
}

void drawBlock(Canvas& canvas, int x, int y, const BlockColours& colours) {
  const int size = kBlock - 1;
  for (int j = 0; j < size; ++j) {
    for (int i = 0; i < size; ++i) {
      Rgb c = ega(colours.face);
      if (i == 0 || j == 0) c = ega(kWhiteE);
      if (i == size - 1 || j == size - 1) c = ega(colours.shade);
      canvas.plot(x + i, y + j, c);
    }
  }
  for (int i = 0; i < kBlock; ++i) {
    canvas.plot(x + i, y + size, ega(kBlackE));
    canvas.plot(x + size, y + i, ega(kBlackE));
  }
}

void drawPile(Canvas& canvas, std::span<const char* const> rows, int left) {
  const int top = kFloor - int(rows.size()) * kBlock;
  for (size_t row = 0; row < rows.size(); ++row) {
    for (int column = 0; rows[row][column] != 0; ++column) {
      for (const BlockColours& colours : kBlockColours) {
        if (colours.code == rows[row][column])
          drawBlock(canvas, left + column * kBlock, top + int(row) * kBlock, colours);
      }
    }
  }
}

void drawBanner(Canvas& canvas) {
  const int textW = Canvas::textWidth(kBanner, 2);
  const int left = (kWidth - textW) / 2 - 12, right = (kWidth + textW) / 2 + 12;
  constexpr int top = 186, bottom = 207;
  // The folded tails behind the ends, in shade.
  for (int y = top + 5; y <= bottom + 5; ++y) {
    const int notch = std::abs(y - (top + bottom + 10) / 2) / 2;
    for (int x = left - 12 + (5 - notch); x < left + 4; ++x) canvas.plot(x, y, ega(kRed));
    for (int x = right - 4; x <= right + 12 - (5 - notch); ++x) canvas.plot(x, y, ega(kRed));
  }
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      Rgb c = ega(kLightRed);
      if (y == top) c = ega(kWhiteE);
      if (y == top + 1) c = ega(kLightRed);
      if (y >= bottom - 1) c = ega(kRed);
      canvas.plot(x, y, c);
    }
  }
  const ColourStop letters[] = {{0.0f, ega(kWhiteE)}, {0.3f, ega(kYellow)}, {1.0f, ega(kYellow)}};
  canvas.drawText(kBanner, (kWidth - textW) / 2, top + 3, 2, 2, letters, ega(kRed), 1);
}

void drawConfetti(Canvas& canvas) {
  Random random(5);
  constexpr Ega colours[] = {kYellow, kLightRed, kLightGreen, kLightCyan, kLightMagenta, kWhiteE};
  for (int n = 0; n < 90; ++n) {
    const int x = random.below(kWidth), y = random.below(160);
    if (std::abs(float(x) - kCupX) < 70) continue;
    const Rgb c = ega(colours[random.below(int(std::size(colours)))]);
    canvas.plot(x, y, c);
    canvas.plot(x + 1, y + (random.below(2) ? 1 : 0), c);
  }
}

void drawFrame(Canvas& canvas) {
  for (int i = 0; i < 2; ++i) {
    for (int x = i; x < kWidth - i; ++x) {
      canvas.plot(x, i, ega(i == 0 ? kWhiteE : kLightGrey));
      canvas.plot(x, kHeight - 1 - i, ega(kDarkGrey));
    }
    for (int y = i; y < kHeight - i; ++y) {
      canvas.plot(i, y, ega(i == 0 ? kWhiteE : kLightGrey));
      canvas.plot(kWidth - 1 - i, y, ega(kDarkGrey));
    }
  }
}

}  // namespace

Picture celebrationPicture() {
  Canvas canvas(kWidth, kHeight, kAspect);
  drawSky(canvas);
  Random random(9);
  for (const Burst& burst : kBursts) drawBurst(canvas, burst, random);
  drawConfetti(canvas);
  drawPile(canvas, kLeftPile, kPileMargin);
  drawPile(canvas, kRightPile, kWidth - kPileMargin - kPileColumns * kBlock);
  drawCup(canvas);
  drawPlinth(canvas);
  drawBanner(canvas);
  drawFrame(canvas);

  return toPicture(canvas, egaPalette(), 16);
}

}  // namespace artgen
