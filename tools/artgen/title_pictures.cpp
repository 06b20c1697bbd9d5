// The intro's title picture and its two animations, all of the title scene.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>

#include "pictures.h"
#include "random.h"

namespace artgen {

namespace {

constexpr uint32_t kFrameMs = 50;
constexpr int kFlightFrames = 80;  // also the stars' twinkle period, so both parts join

platform::FlicFrame toFrame(const TitleScene& scene, const Canvas& canvas) {
  platform::FlicFrame frame;
  frame.width = canvas.width();
  frame.height = canvas.height();
  frame.pixels = reduce(canvas, scene.palette());
  frame.palette = platform::toSixBit(scene.palette().entries());
  return frame;
}

Animation emptyAnimation() {
  return {TitleScene::kWidth, TitleScene::kHeight, kFrameMs, TitleScene::kPixelAspect, {}};
}

// The logo as it rests, each block lightened by shine(cell).
template <typename Shine>
void drawLogo(Canvas& canvas, const TitleScene& scene, Shine shine) {
  std::vector<TitleScene::PlacedBlock> blocks;
  for (const auto& cell : scene.cells()) {
    blocks.push_back({cell.x, cell.y, cell.size, cell.colour, shine(cell)});
  }
  TitleScene::drawBlocks(canvas, blocks);
}

// How a block falls into its place: when it starts, and where it is then.
struct Fall {
  float start;
  float duration;
  float from;
  float to;
  float yAt(float frame) const {
    const float t = std::clamp((frame - start) / duration, 0.0f, 1.0f);
    return from + (to - from) * t * t;  // falling faster and faster
  }
  float landedAt() const { return start + duration; }
};

constexpr float kGravity = 1.7f;  // pixels per frame per frame

std::vector<Fall> fallsOf(const TitleScene& scene) {
  std::vector<Fall> falls;
  Random jitter(4);
  for (const auto& cell : scene.cells()) {
    const bool isTwo = cell.group == scene.groups() - 1;
    // Letter after letter, the bottom rows first, as blocks stack.
    const float below = float(cell.rowsBelow);
    const float start =
        isTwo ? 42.0f + below
              : 3.0f + float(cell.group) * 5.0f + below * 1.2f + jitter.between(0.0f, 1.5f);
    const float from = -float(cell.size) - 2.0f;
    const float distance = float(cell.y) - from;
    falls.push_back({start, std::sqrt(2 * distance / kGravity), from, float(cell.y)});
  }
  return falls;
}

}  // namespace

Picture titlePicture(const TitleScene& scene) {
  Canvas canvas = scene.newCanvas();
  scene.drawBackground(canvas, 0, kFlightFrames);
  drawLogo(canvas, scene, [](const TitleScene::Cell&) { return 0.0f; });
  scene.drawSubtitle(canvas, scene.subtitleLength());
  scene.drawRobot(canvas, 236, 92, 0);
  for (auto [x, y, size] :
       {std::tuple{22.0f, 27.0f, 0.8f}, {135.0f, 89.0f, 0.6f}, {283.0f, 69.0f, 0.5f}}) {
    TitleScene::drawSparkle(canvas, x, y, size);
  }
  return toPicture(canvas, scene.palette(), 256);
}

Animation openingAnimation(const TitleScene& scene) {
  const std::vector<Fall> falls = fallsOf(scene);
  float lastLanding = 0;
  for (const Fall& f : falls) lastLanding = std::max(lastLanding, f.landedAt());
  const int typingStart = int(lastLanding) + 4;
  const int frameCount = typingStart + scene.subtitleLength() + 8;

  Animation animation = emptyAnimation();
  for (int frame = 0; frame < frameCount; ++frame) {
    Canvas canvas = scene.newCanvas();
    // Counted so that the last frame's stars lead into the main part's first.
    scene.drawBackground(canvas, frame - frameCount, kFlightFrames);
    const float f = float(frame);
    // The two falls behind the letters on its way down.
    std::vector<TitleScene::PlacedBlock> behind, blocks;
    const auto& cells = scene.cells();
    for (size_t i = 0; i < cells.size(); ++i) {
      if (f < falls[i].start) continue;
      // A block flashes as it lands, and the whole logo when the two is in.
      const float sinceLanding = f - falls[i].landedAt();
      float shine = sinceLanding >= 0 ? std::max(0.0f, 0.7f - 0.25f * sinceLanding) : 0.0f;
      const float sinceAll = f - lastLanding;
      if (sinceAll >= 0) shine = std::max(shine, 0.6f - 0.12f * sinceAll);
      const bool isTwo = cells[i].group == scene.groups() - 1;
      (isTwo ? behind : blocks)
          .push_back({cells[i].x, int(falls[i].yAt(f)), cells[i].size, cells[i].colour, shine});
    }
    behind.insert(behind.end(), blocks.begin(), blocks.end());
    TitleScene::drawBlocks(canvas, behind);
    if (frame >= typingStart) scene.drawSubtitle(canvas, frame - typingStart);
    animation.frames.push_back(toFrame(scene, canvas));
  }
  return animation;
}

namespace {

// A glint on a block of the logo, born at a frame, lasting a few frames.
struct Glint {
  float x;
  float y;
  int born;
  static constexpr int kLife = 10;
  float sizeAt(int frame) const {
    const int age = frame - born;
    if (age < 0 || age >= kLife) return 0;
    return std::sin(std::numbers::pi_v<float> * float(age + 1) / float(kLife + 1));
  }
};

// A puff of the robot's exhaust.
struct Puff {
  float x;
  float y;
  int born;
  static constexpr int kLife = 16;
};

// The robot swoops across from left to right, gone before the last frame.
struct Flight {
  float xAt(int frame) const { return -30.0f + 6.0f * float(frame); }
  float yAt(int frame) const { return 102.0f + 22.0f * std::sin(float(frame) * 0.16f - 0.4f); }
};

std::vector<Glint> glintsOf(const TitleScene& scene, const Flight& flight) {
  std::vector<Glint> glints;
  Random random(7);
  for (int group = 0; group < scene.groups(); ++group) {
    std::vector<const TitleScene::Cell*> cells;
    for (const auto& cell : scene.cells()) {
      if (cell.group == group) cells.push_back(&cell);
    }
    const float centre = float(cells.front()->x + cells.back()->x) / 2;
    int passing = 0;
    while (flight.xAt(passing) + 11 < centre) ++passing;
    for (int n = 0; n < 2; ++n) {
      const auto* cell = cells[static_cast<size_t>(random.below(int(cells.size())))];
      glints.push_back({float(cell->x + 1), float(cell->y + 1), passing + 1 + n * 3});
    }
  }
  return glints;
}

void drawPuffs(Canvas& canvas, const std::vector<Puff>& puffs, int frame) {
  for (const Puff& puff : puffs) {
    const int age = frame - puff.born;
    if (age < 0 || age >= Puff::kLife) continue;
    const float t = float(age) / Puff::kLife;
    const float x = puff.x - 1.5f * float(age), y = puff.y + 0.9f * float(age);
    const float radius = 1.5f + 3.0f * t;
    const Rgb colour = mix(Rgb{255, 170, 60}, Rgb{120, 90, 140}, t * 1.6f);
    const float strength = 0.9f * (1 - t);
    for (int j = int(y - radius) - 1; j <= int(y + radius) + 1; ++j) {
      for (int i = int(x - radius) - 1; i <= int(x + radius) + 1; ++i) {
        const float d = std::hypot(float(i) + 0.5f - x, (float(j) + 0.5f - y) * 1.2f) / radius;
        canvas.blend(i, j, colour, strength * std::clamp(1 - d, 0.0f, 1.0f), 12);
      }
    }
  }
}

}  // namespace

Animation flightAnimation(const TitleScene& scene) {
  const Flight flight;
  const std::vector<Glint> glints = glintsOf(scene, flight);
  std::vector<Puff> puffs;
  std::vector<Glint> dust;  // star dust the jets leave behind
  Random scatter(21);
  Animation animation = emptyAnimation();
  for (int frame = 0; frame < kFlightFrames; ++frame) {
    const int rx = int(flight.xAt(frame)), ry = int(flight.yAt(frame));
    if (rx > -40 && rx < TitleScene::kWidth + 20) {
      const float jetsY = float(ry + scene.robotHeight() + 6);
      puffs.push_back({float(rx + 11), jetsY, frame});
      for (int n = 0; n < 3; ++n) {
        dust.push_back({float(rx) + scatter.between(-6, 14), jetsY + scatter.between(-4, 10),
                        frame + scatter.below(3)});
      }
    }

    Canvas canvas = scene.newCanvas();
    scene.drawBackground(canvas, frame, kFlightFrames);
    // The blocks catch the light of the jets as the robot passes them.
    drawLogo(canvas, scene, [&](const TitleScene::Cell& cell) {
      const float distance = std::abs(float(cell.x) - float(rx + 11));
      return std::max(0.0f, 0.5f * (1 - distance / 16.0f));
    });
    scene.drawSubtitle(canvas, scene.subtitleLength());
    drawPuffs(canvas, puffs, frame);
    scene.drawRobot(canvas, rx, ry, frame);
    for (const Glint& glint : glints)
      TitleScene::drawSparkle(canvas, glint.x, glint.y, glint.sizeAt(frame));
    animation.frames.push_back(toFrame(scene, canvas));
  }
  return animation;
}

}  // namespace artgen
