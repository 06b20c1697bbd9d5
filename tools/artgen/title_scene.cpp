#include "title_scene.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

#include "random.h"

namespace artgen {

namespace {

constexpr std::string_view kSubtitle = "THE ULTIMATE BRAIN GAME";

constexpr int kLogoCell = 7;
constexpr int kLogoTop = 26;
constexpr int kTwoTop = 88;
constexpr int kSubtitleTop = 151;

constexpr ColourStop kSky[] = {{0.0f, {4, 3, 14}},
                               {0.45f, {14, 10, 44}},
                               {0.75f, {44, 18, 72}},
                               {0.92f, {96, 36, 96}},
                               {1.0f, {120, 48, 104}}};

// The planet: its top at the screen's middle column, its curve reaching the
// bottom corners.
constexpr float kPlanetTop = 171;
constexpr float kPlanetRadius = 430;
constexpr Rgb kPlanetNight{4, 14, 24};
constexpr Rgb kPlanetDay{20, 66, 92};
constexpr Rgb kPlanetRim{120, 220, 246};
constexpr Rgb kAtmosphere{40, 120, 170};

constexpr ColourStop kSubtitleRows[] = {
    {0.0f, {255, 255, 255}}, {0.5f, {206, 214, 236}}, {1.0f, {130, 140, 190}}};

constexpr ColourStop kFlame[] = {
    {0.0f, {255, 250, 210}}, {0.25f, {255, 214, 80}}, {0.6f, {250, 120, 24}}, {1.0f, {150, 24, 8}}};

constexpr int kStarCount = 140;

// The shades of a block colour from its deepest shadow to its highlight.
std::vector<ColourStop> shadesOf(Rgb c) {
  return {{0.0f, c * 0.25f},
          {0.3f, c * 0.6f},
          {0.6f, c},
          {0.85f, mix(c, kWhite, 0.5f)},
          {1.0f, mix(c, kWhite, 0.85f)}};
}

float planetCentreY(float pixelAspect) {
  return kPlanetTop + kPlanetRadius / pixelAspect;
}

}  // namespace

TitleScene::TitleScene(const std::filesystem::path& artFolder) {
  const ArtSource logo = ArtSource::read(artFolder / "logo.txt");
  const ArtSource robot = ArtSource::read(artFolder / "robot.txt");
  robot_ = robot.sprite("robot");
  const Sprite& letters = logo.sprite("zorvant");
  const Sprite& two = logo.sprite("two");
  addCells(letters, (kWidth - letters.width * kLogoCell) / 2, kLogoTop, kLogoCell, 0);
  addCells(two, (kWidth - two.width * kLogoCell) / 2, kTwoTop, kLogoCell, groups_);

  palette_.addRamp(kSky, 40);
  const ColourStop planet[] = {
      {0.0f, {2, 8, 14}}, {0.35f, kPlanetDay}, {0.7f, {50, 140, 176}}, {1.0f, {170, 236, 252}}};
  palette_.addRamp(planet, 28);
  const ColourStop airglow[] = {
      {0.0f, {44, 18, 72}}, {0.5f, {60, 104, 150}}, {1.0f, {150, 230, 255}}};
  palette_.addRamp(airglow, 14);
  const ColourStop horizon[] = {{0.0f, {60, 20, 80}}, {1.0f, {210, 110, 170}}};
  palette_.addRamp(horizon, 12);
  const ColourStop greys[] = {{0.0f, {0, 0, 0}}, {1.0f, {255, 255, 255}}};
  palette_.addRamp(greys, 22);
  const ColourStop eyes[] = {{0.0f, {10, 24, 48}}, {0.6f, {32, 180, 236}}, {1.0f, {190, 250, 255}}};
  palette_.addRamp(eyes, 10);
  palette_.addRamp(kFlame, 16);
  // The flame's faint edges over the night sky, which would else fall on greys.
  const ColourStop embers[] = {{0.0f, {24, 12, 40}}, {0.4f, {70, 38, 44}}, {1.0f, {160, 44, 24}}};
  palette_.addRamp(embers, 10);
  std::vector<Rgb> blockColours;
  for (const Cell& cell : cells_) {
    if (std::ranges::find(blockColours, cell.colour) == blockColours.end())
      blockColours.push_back(cell.colour);
  }
  for (Rgb c : blockColours) palette_.addRamp(shadesOf(c), 13);
}

void TitleScene::addCells(const Sprite& sprite, int left, int top, int size, int firstGroup) {
  // Letters are the runs of columns that hold blocks.
  int group = firstGroup - 1;
  bool inLetter = false;
  for (int x = 0; x < sprite.width; ++x) {
    bool any = false;
    for (int y = 0; y < sprite.height; ++y) {
      if (const auto& c = sprite.at(x, y)) {
        if (!inLetter) ++group;
        inLetter = any = true;
        cells_.push_back({left + x * size, top + y * size, size, *c, group, sprite.height - 1 - y});
      }
    }
    inLetter = any;
  }
  groups_ = group + 1;
}

void TitleScene::drawBackground(Canvas& canvas, int frame, int period) const {
  canvas.verticalGradient(0, kHeight - 1, kSky, 10);

  const float cy = planetCentreY(canvas.pixelAspect());
  const float ry = kPlanetRadius / canvas.pixelAspect();
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const float dx = (float(x) + 0.5f - kWidth / 2.0f) / kPlanetRadius;
      const float dy = (float(y) + 0.5f - cy) / ry;
      const float r = std::sqrt(dx * dx + dy * dy);
      const float aboveRim = (r - 1) * ry;  // pixels above the planet's edge
      if (aboveRim > 0) {
        canvas.add(x, y, kAtmosphere * std::exp(-aboveRim / 5.0f), 10);
        continue;
      }
      // Lit from the top left: brighter towards the sun's side and the rim.
      const float sunSide = std::clamp(0.5f - dx * 1.6f, 0.0f, 1.0f);
      const float depth = -aboveRim;
      Rgb c = mix(kPlanetNight, kPlanetDay, sunSide * std::exp(-depth / 40.0f));
      c = mix(c, kPlanetRim, std::exp(-depth / 1.6f) * (0.5f + 0.5f * sunSide));
      // Faint cloud bands following the curve.
      c = c * (1.0f + 0.08f * std::sin(depth * 0.55f + dx * 3.0f));
      canvas.plot(x, y, c, 8);
    }
  }

  Random random(1992);
  for (int i = 0; i < kStarCount; ++i) {
    const int x = random.below(kWidth);
    const int y = random.below(int(kPlanetTop) - 4);
    const float brightness = random.between(0.25f, 1.0f);
    const float phase = random.unit();
    const int speed = 1 + random.below(3);  // whole turns per period keep the loop seamless
    const Rgb tint = mix(Rgb{170, 190, 255}, Rgb{255, 236, 200}, random.unit());
    const float twinkle =
        0.75f + 0.25f * std::sin(2 * std::numbers::pi_v<float> *
                                 (phase + float(speed * frame) / float(std::max(period, 1))));
    const Rgb light = tint * (brightness * twinkle);
    canvas.add(x, y, light);
    if (brightness > 0.85f) {
      for (auto [ox, oy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        canvas.add(x + ox, y + oy, light * 0.35f);
      }
    }
  }
}

namespace {

constexpr int kBlockDepth = 2;
constexpr int kShadowOffset = 4;

void drawBlockFace(Canvas& canvas, const TitleScene::PlacedBlock& block) {
  const Rgb colour = block.colour;
  const Rgb light = mix(colour, kWhite, 0.55f);
  const Rgb dark = colour * 0.5f;
  const int size = block.size;
  for (int j = 0; j < size; ++j) {
    for (int i = 0; i < size; ++i) {
      const bool lit = i == 0 || j == 0;
      const bool shaded = i == size - 1 || j == size - 1;
      Rgb c;
      if (lit && shaded) {
        c = colour * 0.75f;  // the corners where light and shade meet
      } else if (lit) {
        c = light;
      } else if (shaded) {
        c = dark;
      } else {
        c = mix(colour * 1.1f, colour * 0.8f, float(i + j) / float(2 * (size - 2)));
      }
      if (i == 1 && j == 1) c = mix(colour, kWhite, 0.8f);
      canvas.plot(block.x + i, block.y + j, mix(c, kWhite, block.shine * 0.8f));
    }
  }
}

// The block's sides, seen below and to the right of its face.
void drawBlockSides(Canvas& canvas, const TitleScene::PlacedBlock& block) {
  for (int k = 1; k <= kBlockDepth; ++k) {
    canvas.fillRect(block.x + k, block.y + k, block.size, block.size,
                    block.colour * (0.34f - 0.06f * float(k)));
  }
}

void drawBlockShadow(Canvas& canvas, const TitleScene::PlacedBlock& block) {
  for (int j = 0; j < block.size; ++j) {
    for (int i = 0; i < block.size; ++i) {
      const int px = block.x + i + kShadowOffset, py = block.y + j + kShadowOffset;
      if (canvas.inside(px, py)) canvas.plot(px, py, canvas.at(px, py) * 0.45f, 6);
    }
  }
}

}  // namespace

void TitleScene::drawBlocks(Canvas& canvas, const std::vector<PlacedBlock>& blocks) {
  for (const auto& block : blocks) drawBlockShadow(canvas, block);
  for (const auto& block : blocks) drawBlockSides(canvas, block);
  for (const auto& block : blocks) drawBlockFace(canvas, block);
}

int TitleScene::subtitleLength() const {
  return static_cast<int>(kSubtitle.size());
}

namespace {

void drawLine(Canvas& canvas, std::string_view shown, int left) {
  canvas.drawText(shown, left, kSubtitleTop, 1, 1, kSubtitleRows, Rgb{8, 4, 20}, 1);
}

}  // namespace

void TitleScene::drawSubtitle(Canvas& canvas, int characters) const {
  // Typed letter by letter where the whole line will stand.
  drawLine(canvas, kSubtitle.substr(0, static_cast<size_t>(characters)),
           (kWidth - Canvas::textWidth(kSubtitle, 1)) / 2);
}

void TitleScene::drawCaption(Canvas& canvas, std::string_view text) const {
  drawLine(canvas, text, (kWidth - Canvas::textWidth(text, 1)) / 2);
}

void TitleScene::drawRobot(Canvas& canvas, int x, int y, int frame, int scale) const {
  // The jet's length flickers from frame to frame.
  Random flicker(static_cast<uint64_t>(frame) * 7919 + 17);
  const float size = float(scale);
  const float length = size * (9.0f + flicker.between(0.0f, 5.0f));
  const float centre = float(x) + kJetColumn * size;
  const int top = y + robot_.height * scale - 1;
  for (int d = 0; d < int(length) + 2; ++d) {
    const float t = float(d) / length;
    const float halfWidth = 3.4f * size * std::pow(std::max(0.0f, 1 - t), 0.6f);
    for (int i = int(centre - halfWidth) - 1; i <= int(centre + halfWidth) + 1; ++i) {
      const float across = std::abs(float(i) + 0.5f - centre);
      const float cover = std::clamp(halfWidth - across + 0.5f, 0.0f, 1.0f);
      const Rgb flame = gradientAt(kFlame, t + across / size * 0.12f);
      canvas.blend(i, top + d, flame, cover * (1.1f - t));
    }
  }
  canvas.drawSprite(robot_, x, y, scale);
}

void TitleScene::drawSparkle(Canvas& canvas, float x, float y, float size) {
  if (size <= 0) return;
  const int cx = int(x), cy = int(y);
  const float arm = 1 + 6 * size;
  const float armUp = arm / 1.2f;
  for (int d = -int(arm); d <= int(arm); ++d) {
    canvas.add(cx + d, cy, kWhite * (size * (1 - std::abs(float(d)) / (arm + 1))));
  }
  for (int d = -int(armUp); d <= int(armUp); ++d) {
    if (d != 0) canvas.add(cx, cy + d, kWhite * (size * (1 - std::abs(float(d)) / (armUp + 1))));
  }
  for (auto [ox, oy] : {std::pair{1, 1}, {-1, 1}, {1, -1}, {-1, -1}}) {
    canvas.add(cx + ox, cy + oy, kWhite * (0.3f * size));
  }
}

}  // namespace artgen
