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

// How a block comes to its place: when it starts, from where and how long it
// takes. The letters fall, faster and faster, as blocks stack; the two slides
// in from the right along its own row, slowing as it arrives, so it never
// crosses a letter.
struct Move {
  float start;
  float duration;
  float fromX, fromY;
  float toX, toY;
  bool slowingDown;
  float progress(float frame) const {
    const float t = std::clamp((frame - start) / duration, 0.0f, 1.0f);
    return slowingDown ? 1 - (1 - t) * (1 - t) : t * t;
  }
  int xAt(float frame) const { return int(std::lround(fromX + (toX - fromX) * progress(frame))); }
  int yAt(float frame) const { return int(std::lround(fromY + (toY - fromY) * progress(frame))); }
  float landedAt() const { return start + duration; }
};

constexpr float kGravity = 1.7f;      // pixels per frame per frame
constexpr float kTwoArrives = 42.0f;  // when the two's first row starts in
constexpr float kTwoSlideFrames = 11.0f;

std::vector<Move> movesOf(const TitleScene& scene) {
  std::vector<Move> moves;
  Random jitter(4);
  int twoLeft = TitleScene::kWidth;
  for (const auto& cell : scene.cells()) {
    if (cell.group == scene.groups() - 1) twoLeft = std::min(twoLeft, cell.x);
  }
  for (const auto& cell : scene.cells()) {
    const float below = float(cell.rowsBelow);
    const float x = float(cell.x), y = float(cell.y);
    if (cell.group == scene.groups() - 1) {
      // Row after row from the bottom, each entering whole from the right.
      const float from = float(TitleScene::kWidth + cell.x - twoLeft + 2);
      moves.push_back({kTwoArrives + below * 1.5f, kTwoSlideFrames, from, y, x, y, true});
      continue;
    }
    // Letter after letter, the bottom rows first.
    const float start = 3.0f + float(cell.group) * 5.0f + below * 1.2f + jitter.between(0.0f, 1.5f);
    const float from = -float(cell.size) - 2.0f;
    moves.push_back({start, std::sqrt(2 * (y - from) / kGravity), x, from, x, y, false});
  }
  return moves;
}

}  // namespace

// The title card: the robot rising over the planet among tumbling blocks, an
// empty sky where the logo will build itself in the animation that follows.
Picture titlePicture(const TitleScene& scene) {
  Canvas canvas = scene.newCanvas();
  scene.drawBackground(canvas, 0, kFlightFrames);
  // One block of each letter's colour, scattered like pieces in the well.
  std::vector<Rgb> colours;
  for (const auto& cell : scene.cells()) {
    if (std::ranges::find(colours, cell.colour) == colours.end()) colours.push_back(cell.colour);
  }
  constexpr int kCell = 7;
  const std::pair<int, int> pieces[][4] = {
      {{52, 38}, {59, 38}, {66, 38}, {66, 31}},          // L
      {{236, 56}, {243, 56}, {243, 63}, {250, 63}},      // Z
      {{84, 98}, {84, 105}, {91, 105}, {84, 112}},       // T
      {{214, 112}, {221, 112}, {214, 119}, {221, 119}},  // O
      {{30, 126}, {37, 126}, {44, 126}, {51, 126}},      // I
      {{270, 22}, {277, 22}, {277, 29}, {284, 29}},      // S
  };
  std::vector<TitleScene::PlacedBlock> blocks;
  for (size_t p = 0; p < std::size(pieces); ++p) {
    for (const auto& [x, y] : pieces[p]) {
      blocks.push_back({x, y, kCell, colours[p % colours.size()], 0.0f});
    }
  }
  TitleScene::drawBlocks(canvas, blocks);
  constexpr int kRobotScale = 2;
  scene.drawRobot(canvas, TitleScene::kWidth / 2 - 11 * kRobotScale, 34, 0, kRobotScale);
  scene.drawCaption(canvas, "ENTER THE DYNAMIC WELL");
  for (auto [x, y, size] :
       {std::tuple{22.0f, 27.0f, 0.8f}, {128.0f, 36.0f, 0.6f}, {283.0f, 80.0f, 0.5f}}) {
    TitleScene::drawSparkle(canvas, x, y, size);
  }
  return toPicture(canvas, scene.palette(), 256);
}

Animation openingAnimation(const TitleScene& scene) {
  const std::vector<Move> moves = movesOf(scene);
  float lastLanding = 0;
  for (const Move& m : moves) lastLanding = std::max(lastLanding, m.landedAt());
  const int typingStart = int(lastLanding) + 4;
  const int frameCount = typingStart + scene.subtitleLength() + 8;

  Animation animation = emptyAnimation();
  for (int frame = 0; frame < frameCount; ++frame) {
    Canvas canvas = scene.newCanvas();
    // Counted so that the last frame's stars lead into the main part's first.
    scene.drawBackground(canvas, frame - frameCount, kFlightFrames);
    const float f = float(frame);
    std::vector<TitleScene::PlacedBlock> blocks;
    const auto& cells = scene.cells();
    for (size_t i = 0; i < cells.size(); ++i) {
      if (f < moves[i].start) continue;
      // A block flashes as it lands, and the whole logo when the two is in.
      const float sinceLanding = f - moves[i].landedAt();
      float shine = sinceLanding >= 0 ? std::max(0.0f, 0.7f - 0.25f * sinceLanding) : 0.0f;
      const float sinceAll = f - lastLanding;
      if (sinceAll >= 0) shine = std::max(shine, 0.6f - 0.12f * sinceAll);
      blocks.push_back({moves[i].xAt(f), moves[i].yAt(f), cells[i].size, cells[i].colour, shine});
    }
    TitleScene::drawBlocks(canvas, blocks);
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

// A puff of the robot's exhaust, left behind as the robot flies on.
struct Puff {
  float x;
  float y;
  int born;
  static constexpr int kLife = 12;
};

// The robot swoops across from left to right over the whole main part,
// leaving the screen just as its last puffs and specks fade, so that the
// last frame is the first one again.
struct Flight {
  static constexpr float kSpeed = 5.2f;  // pixels a frame
  float xAt(int frame) const { return -30.0f + kSpeed * float(frame); }
  // Low enough to pass under the letters, high enough that its flame stays
  // clear of the line below the logo.
  float yAt(int frame) const { return 92.0f + 14.0f * std::sin(float(frame) * 0.14f - 0.4f); }
  bool onScreen(int frame) const { return xAt(frame) < float(TitleScene::kWidth); }
};

// After the robot, a band of light sweeps over the logo, gone by the end.
struct Sweep {
  static constexpr float kStart = 61.0f;
  static constexpr float kFrames = 18.0f;
  static constexpr float kHalfWidth = 14.0f;
  float shineAt(const TitleScene::Cell& cell, int frame) const {
    const float centre =
        -kHalfWidth + (TitleScene::kWidth + 2 * kHalfWidth) * (float(frame) - kStart) / kFrames;
    // Slanted: lower blocks a little behind the upper ones.
    const float distance = std::abs(float(cell.x) + 0.4f * float(cell.y - 26) - centre);
    return std::max(0.0f, 0.45f * (1 - distance / kHalfWidth));
  }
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
    // As the robot passes below the letter.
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
  const Sweep sweep;
  const std::vector<Glint> glints = glintsOf(scene, flight);
  std::vector<Puff> puffs;
  std::vector<Glint> dust;  // star dust the jets leave behind
  Random scatter(21);
  Animation animation = emptyAnimation();
  for (int frame = 0; frame < kFlightFrames; ++frame) {
    const int rx = int(flight.xAt(frame)), ry = int(flight.yAt(frame));
    if (flight.onScreen(frame)) {
      // The jet leaves a trail.
      const float jetY = float(ry + scene.robotHeight() + 6);
      puffs.push_back({float(rx) + TitleScene::kJetColumn, jetY, frame});
      for (int n = 0; n < 3; ++n) {
        dust.push_back({float(rx) + scatter.between(-6, 14), jetY + scatter.between(-4, 10),
                        frame + scatter.below(3)});
      }
    }

    Canvas canvas = scene.newCanvas();
    scene.drawBackground(canvas, frame, kFlightFrames);
    // The exhaust drifts behind the logo.
    drawPuffs(canvas, puffs, frame);
    for (const Glint& speck : dust)
      TitleScene::drawSparkle(canvas, speck.x, speck.y, 0.2f * speck.sizeAt(frame));
    // The blocks catch the light of the jet as the robot passes them.
    drawLogo(canvas, scene, [&](const TitleScene::Cell& cell) {
      const float distance = std::abs(float(cell.x) - float(rx + 11));
      return std::max({0.0f, 0.5f * (1 - distance / 16.0f), sweep.shineAt(cell, frame)});
    });
    scene.drawSubtitle(canvas, scene.subtitleLength());
    scene.drawRobot(canvas, rx, ry, frame);
    for (const Glint& glint : glints)
      TitleScene::drawSparkle(canvas, glint.x, glint.y, glint.sizeAt(frame));
    animation.frames.push_back(toFrame(scene, canvas));
  }
  return animation;
}

}  // namespace artgen
