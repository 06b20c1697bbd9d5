// The label of the publisher, Ombrelune Softworks: an umbrella under a
// crescent moon in the rain.
#include <cmath>
#include <numbers>
#include <string_view>

#include "pictures.h"
#include "random.h"

namespace artgen {

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr float kAspect = 1.2f;
constexpr float kPi = std::numbers::pi_v<float>;

constexpr ColourStop kNight[] = {{0.0f, {4, 5, 20}}, {0.6f, {14, 18, 54}}, {1.0f, {26, 30, 80}}};
constexpr ColourStop kCrimson[] = {
    {0.0f, {40, 4, 16}}, {0.5f, {196, 34, 64}}, {1.0f, {255, 170, 180}}};
constexpr ColourStop kCream[] = {
    {0.0f, {60, 44, 50}}, {0.55f, {226, 210, 196}}, {1.0f, {255, 252, 244}}};
constexpr ColourStop kMoon[] = {
    {0.0f, {90, 80, 60}}, {0.6f, {236, 226, 170}}, {1.0f, {255, 255, 230}}};
constexpr ColourStop kGold[] = {
    {0.0f, {255, 246, 190}}, {0.45f, {246, 196, 70}}, {1.0f, {150, 74, 18}}};
constexpr ColourStop kSilver[] = {{0.0f, {240, 244, 255}}, {1.0f, {140, 150, 200}}};
// The moon's halo over the night sky: the sky's own blue, lightened.
constexpr ColourStop kMist[] = {{0.0f, {8, 10, 30}}, {1.0f, {44, 48, 92}}};
constexpr ColourStop kRain[] = {{0.0f, {20, 26, 70}}, {1.0f, {150, 176, 230}}};
constexpr ColourStop kWood[] = {
    {0.0f, {30, 12, 6}}, {0.6f, {140, 70, 30}}, {1.0f, {230, 170, 110}}};

constexpr std::string_view kName = "OMBRELUNE";
constexpr std::string_view kKind = "S O F T W O R K S";
constexpr std::string_view kMotto = "games for rainy days";

// The umbrella: the canopy a dome seen from the front and a little below,
// its rim scalloped between eight ribs.
constexpr float kCentreX = 160;
constexpr float kRimY = 84;
constexpr float kCanopyRadius = 78;  // horizontal
constexpr float kCanopyHeight = 54;  // pixels from rim to tip
constexpr int kPanels = 8;
constexpr float kScallop = 6;

Palette publisherPalette() {
  Palette palette;
  palette.addRamp(kNight, 36);
  palette.addRamp(kCrimson, 40);
  palette.addRamp(kCream, 34);
  palette.addRamp(kMoon, 26);
  palette.addRamp(kGold, 30);
  palette.addRamp(kSilver, 24);
  palette.addRamp(kRain, 20);
  palette.addRamp(kWood, 20);
  palette.addRamp(kMist, 10);
  const ColourStop greys[] = {{0.0f, {0, 0, 0}}, {1.0f, {255, 255, 255}}};
  palette.addRamp(greys, 16);
  return palette;
}

float diffuse(float nx, float ny, float nz) {
  // Light from the top left and in front.
  constexpr float lx = -0.55f, ly = -0.55f, lz = 0.63f;
  return std::max(0.0f, nx * lx + ny * ly + nz * lz);
}

void drawRain(Canvas& canvas) {
  Random random(11);
  for (int n = 0; n < 160; ++n) {
    const float x = random.between(-20, kWidth), y = random.between(-10, kHeight);
    const float length = random.between(3, 8);
    const float strength = random.between(0.15f, 0.45f);
    for (int d = 0; d < int(length); ++d) {
      canvas.blend(int(x + float(d) * 0.35f), int(y + float(d)), gradientAt(kRain, 1.0f),
                   strength * (float(d) + 1) / length, 6);
    }
  }
}

void drawMoon(Canvas& canvas) {
  constexpr float cx = 232, cy = 34, r = 20;
  // A faint halo in the misty air.
  for (int y = int(cy - 2 * r); y <= int(cy + 2 * r); ++y) {
    for (int x = int(cx - 2 * r); x <= int(cx + 2 * r); ++x) {
      const float d = std::hypot(float(x) + 0.5f - cx, (float(y) + 0.5f - cy) * kAspect) / r;
      if (d > 1) canvas.add(x, y, Rgb{26, 28, 46} * std::clamp(2 - d, 0.0f, 1.0f), 10);
    }
  }
  // The lit crescent: the moon's disc less a disc set off towards the top right.
  for (int y = int(cy - r); y <= int(cy + r); ++y) {
    for (int x = int(cx - r); x <= int(cx + r); ++x) {
      const float dx = (float(x) + 0.5f - cx) / r, dy = (float(y) + 0.5f - cy) * kAspect / r;
      const float ox = dx - 0.42f, oy = dy + 0.28f;
      if (dx * dx + dy * dy > 1) continue;
      if (ox * ox + oy * oy < 0.78f) {
        canvas.plot(x, y, mix(canvas.at(x, y), Rgb{52, 56, 86}, 0.7f), 10);  // earthshine
        continue;
      }
      const float light = 0.55f + 0.45f * std::clamp(-dx - dy * 0.3f, 0.0f, 1.0f);
      canvas.plot(x, y, gradientAt(kMoon, light), 10);
    }
  }
}

// Where the canopy is at a pixel: its panel and shading, or nothing.
void drawCanopy(Canvas& canvas) {
  for (int y = int(kRimY - kCanopyHeight) - 1; y <= int(kRimY + 1); ++y) {
    for (int x = int(kCentreX - kCanopyRadius); x <= int(kCentreX + kCanopyRadius); ++x) {
      const float dx = (float(x) + 0.5f - kCentreX) / kCanopyRadius;
      const float dy = (kRimY - float(y) - 0.5f) / kCanopyHeight;  // 0 at the rim, 1 at the tip
      if (dy < -0.1f || dx * dx + dy * dy > 1) continue;
      // The rib a point lies between, by its longitude on the dome.
      const float width = std::sqrt(std::max(1e-4f, 1 - dy * dy));
      const float longitude = std::asin(std::clamp(dx / width, -1.0f, 1.0f));  // -pi/2..pi/2
      const float panelPos = (longitude / kPi + 0.5f) * kPanels;
      const int panel = std::min(kPanels - 1, int(panelPos));
      const float within = panelPos - float(panel);
      // The rim rises between the ribs.
      const float rim = kScallop * std::sin(kPi * within) / kCanopyHeight;
      if (dy < rim - 0.02f) continue;
      const float nz = std::sqrt(std::max(0.0f, 1 - dx * dx - dy * dy));
      float light = 0.25f + 0.8f * diffuse(dx, -dy, nz);
      light *= 0.85f + 0.25f * std::sin(kPi * within);  // each panel bulges between its ribs
      const auto& cloth = (panel % 2 == 0) ? kCrimson : kCream;
      Rgb c = gradientAt(cloth, std::clamp(light * 0.8f, 0.0f, 1.0f));
      if (within < 0.06f || within > 0.94f) c = c * 0.55f;  // the ribs
      canvas.plot(x, y, c, 10);
    }
  }
  // The tip.
  canvas.fillRect(int(kCentreX) - 1, int(kRimY - kCanopyHeight) - 5, 2, 5, gradientAt(kWood, 0.7f));
  canvas.plot(int(kCentreX) - 1, int(kRimY - kCanopyHeight) - 5, gradientAt(kWood, 1.0f));
}

void drawHandle(Canvas& canvas) {
  const int shaftLeft = int(kCentreX) - 1;
  const int shaftTop = int(kRimY) - 2, shaftBottom = 126;
  for (int y = shaftTop; y <= shaftBottom; ++y) {
    canvas.plot(shaftLeft, y, gradientAt(kSilver, 0.1f));
    canvas.plot(shaftLeft + 1, y, gradientAt(kSilver, 0.7f));
  }
  // The crook: a half ring turning to the left, lit on its upper left.
  constexpr float hookR = 8;
  const float hx = kCentreX - hookR, hy = float(shaftBottom);
  for (int y = int(hy) - 1; y <= int(hy + hookR / kAspect) + 3; ++y) {
    for (int x = int(hx - hookR) - 3; x <= int(hx + hookR) + 3; ++x) {
      const float dx = float(x) + 0.5f - hx, dy = (float(y) + 0.5f - hy) * kAspect;
      const float r = std::hypot(dx, dy);
      if (dy < 0 || std::abs(r - hookR) > 1.8f) continue;
      const float across = (r - hookR) / 1.8f;  // -1 inside .. 1 outside
      canvas.plot(x, y, gradientAt(kWood, 0.75f - 0.5f * across - 0.2f * dy / hookR), 8);
    }
  }
}

}  // namespace

Picture publisherPicture() {
  Canvas canvas(kWidth, kHeight, kAspect);
  canvas.verticalGradient(0, kHeight - 1, kNight, 10);
  drawRain(canvas);
  drawMoon(canvas);
  drawHandle(canvas);
  drawCanopy(canvas);
  const Rgb shadow{2, 2, 10};
  canvas.drawText(kName, (kWidth - Canvas::textWidth(kName, 3)) / 2, 138, 3, 3, kGold, shadow, 2);
  canvas.drawText(kKind, (kWidth - Canvas::textWidth(kKind, 1)) / 2, 168, 1, 1, kSilver, shadow, 1);
  const ColourStop dim[] = {{0.0f, {150, 160, 210}}, {1.0f, {90, 100, 160}}};
  canvas.drawText(kMotto, (kWidth - Canvas::textWidth(kMotto, 1)) / 2, 184, 1, 1, dim, shadow, 1);

  const Palette palette = publisherPalette();
  return toPicture(canvas, palette, 256);
}

}  // namespace artgen
