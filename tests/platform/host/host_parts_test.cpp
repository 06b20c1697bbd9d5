#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <vector>

#include "platform/host/audio_timeline.h"
#include "platform/host/picture_fit.h"
#include "platform/host/picture_scaler.h"
#include "platform/host/presentation.h"
#include "platform/machine/frame.h"
#include "platform/machine/video.h"

namespace platform {

void PrintTo(const PictureRect& r, std::ostream* os) {
  *os << r.w << "x" << r.h << " at " << r.x << "," << r.y;
}

namespace {

TEST(FitPicture, PlacesTheFrameForEachScaling) {
  struct Case {
    Scaling scaling;
    int frameW, frameH, outW, outH;
    PictureRect expected;
  };
  const std::vector<Case> cases = {
      {Scaling::Aspect4x3, 640, 350, 1280, 960, {0, 0, 1280, 960}},
      {Scaling::Aspect4x3, 640, 350, 1000, 500, {167, 0, 666, 500}},  // bars left and right
      {Scaling::Aspect4x3, 320, 200, 800, 1000, {0, 200, 800, 600}},  // bars above and below
      {Scaling::SquarePixels, 640, 350, 1280, 960, {0, 130, 1280, 700}},
      {Scaling::SquarePixels, 320, 200, 1920, 1080, {96, 0, 1728, 1080}},
      // Whole multiples with pixels near the 4:3 shape: 2x3, 3x4, 4x5, 2x2.
      {Scaling::Integer, 640, 350, 1920, 1080, {320, 15, 1280, 1050}},
      {Scaling::Integer, 640, 350, 2560, 1440, {320, 20, 1920, 1400}},
      {Scaling::Integer, 320, 200, 1920, 1080, {320, 40, 1280, 1000}},
      {Scaling::Integer, 640, 480, 1920, 1080, {320, 60, 1280, 960}},
      // No shape-keeping multiple fits: square pixels, then scaled down.
      {Scaling::Integer, 640, 350, 1280, 960, {0, 130, 1280, 700}},
      {Scaling::Integer, 640, 400, 1920, 1080, {320, 140, 1280, 800}},
      {Scaling::Integer, 640, 350, 400, 300, {0, 0, 400, 300}},
      {Scaling::Aspect4x3, 640, 350, 0, 0, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fitPicture(c.scaling, c.frameW, c.frameH, c.outW, c.outH), c.expected)
        << static_cast<int>(c.scaling) << ": " << c.frameW << "x" << c.frameH << " in " << c.outW
        << "x" << c.outH;
  }
}

TEST(ScaleTaps, CrispPixelsBlendOnlyAtTheirEdgesAndSmoothOnesEverywhere) {
  struct Case {
    int source, output;
    Filter filter;
    std::vector<ScaleTap> expected;
  };
  const std::vector<Case> cases = {
      {2, 4, Filter::Nearest, {{0, 0, 0}, {0, 0, 0}, {1, 1, 0}, {1, 1, 0}}},
      // Enlarged to 4, then 4 to 3: the middle pixel straddles the edge.
      {2, 3, Filter::Nearest, {{0, 0, 0}, {0, 1, 128}, {1, 1, 0}}},
      {2, 3, Filter::Smooth, {{0, 0, 0}, {0, 1, 128}, {1, 1, 0}}},
      {3, 4, Filter::Smooth, {{0, 0, 0}, {0, 1, 160}, {1, 2, 96}, {2, 2, 0}}},
      // Smaller than the frame: linear, whatever the filter.
      {4, 2, Filter::Nearest, {{0, 1, 128}, {2, 3, 128}}},
      {0, 3, Filter::Nearest, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScaleTaps(c.source, c.output, c.filter), c.expected)
        << c.source << " to " << c.output << (c.filter == Filter::Nearest ? " nearest" : " smooth");
  }
}

std::vector<uint32_t> scaledPicture(const PictureScaler& scaler) {
  std::vector<uint32_t> picture(static_cast<size_t>(scaler.width() * scaler.height()));
  for (int y = 0; y < scaler.height(); ++y) {
    scaler.drawRow(y, &picture[static_cast<size_t>(y * scaler.width())]);
  }
  return picture;
}

TEST(PictureScaler, ANewFrameRescalesOnlyItsChangedRowsAndMatchesAWholeScaling) {
  Frame frame{5, 4, {}};
  for (uint32_t i = 0; i < 20; ++i) frame.pixels.push_back(i * 0x0B1D2F);
  const std::vector<bool> none, row2{false, false, true, false};
  PictureScaler kept;
  EXPECT_EQ(kept.take(frame, none, 8, 7, Filter::Nearest), (RowSpan{0, 7})) << "the first: all";
  EXPECT_EQ(kept.take(frame, none, 8, 7, Filter::Nearest), RowSpan{}) << "no change: nothing";
  EXPECT_EQ(kept.take(kept.source(), row2, 8, 7, Filter::Nearest), (RowSpan{3, 6}));

  frame.pixels[2 * 5 + 3] = 0xFFFFFF;  // row 2 of 4 reaches output rows 3 to 5, alone row 4
  EXPECT_EQ(kept.take(frame, row2, 8, 7, Filter::Nearest), (RowSpan{3, 6}));
  PictureScaler whole;
  whole.take(frame, none, 8, 7, Filter::Nearest);
  EXPECT_EQ(scaledPicture(kept), scaledPicture(whole));
  EXPECT_EQ(scaledPicture(whole)[4 * 8 + 5], 0xFFFFFFu) << "a crisp pixel inside its area";

  EXPECT_EQ(kept.take(frame, none, 8, 7, Filter::Smooth), (RowSpan{0, 7})) << "a new filter";
  EXPECT_EQ(kept.take(frame, none, 9, 7, Filter::Smooth), (RowSpan{0, 7})) << "a new size";
}

TEST(PicturePacing, DrawsWhatChangedOncePerPeriodAndWakesForTheTextCursor) {
  constexpr uint64_t kPeriod = 16'000;
  VideoMemory video;  // the text mode: the cursor blinks
  PicturePacing pacing(kPeriod);
  EXPECT_EQ(pacing.takeTurn(video, 0, 0), std::optional(true)) << "nothing drawn yet";
  EXPECT_EQ(pacing.takeTurn(video, 100, 100), std::nullopt) << "nothing changed";
  const uint64_t blink = kCursorBlinkMicros;
  EXPECT_EQ(pacing.dueAt(video, 100, 1'100), std::optional(blink + 1'000))
      << "at the next blink, on the host's clock";
  video.touch();
  EXPECT_EQ(pacing.dueAt(video, 200, 200), std::optional(kPeriod));
  EXPECT_EQ(pacing.takeTurn(video, 200, 200), std::nullopt) << "within the period";
  EXPECT_EQ(pacing.takeTurn(video, kPeriod, kPeriod), std::optional(true));
  pacing.wantRedraw();
  EXPECT_EQ(pacing.takeTurn(video, 2 * kPeriod, 2 * kPeriod), std::optional(false))
      << "the same picture again";
  video.setMode(VideoMode::Ega640x350);
  EXPECT_EQ(pacing.takeTurn(video, 3 * kPeriod, 3 * kPeriod), std::optional(true));
  EXPECT_EQ(pacing.dueAt(video, 3 * kPeriod, 3 * kPeriod), std::nullopt) << "no cursor blinks";
}

// Host times of device callbacks asking for 512 frames at 48 kHz.
class AudioTimelineTest : public ::testing::Test {
 protected:
  static constexpr size_t kFrames = 512;
  static constexpr uint64_t kLatency = 40'000;
  static uint64_t nominal(uint64_t k) { return k * kFrames * 1'000'000 / 48'000; }
  AudioTimeline timeline{48'000, kLatency};
};

TEST_F(AudioTimelineTest, CallbackJitterLeavesBuffersBackToBack) {
  constexpr uint64_t kStart = 100'000;
  const int64_t jitter[] = {0, 4'000, -3'000, 2'500, -4'000, 1'000};
  for (uint64_t k = 0; k < 5'000; ++k) {
    const int64_t host = static_cast<int64_t>(kStart + nominal(k)) + jitter[k % 6];
    const int64_t start = timeline.nextBuffer(static_cast<uint64_t>(host), kFrames);
    ASSERT_EQ(start, static_cast<int64_t>(kStart + nominal(k) - kLatency)) << "buffer " << k;
  }
}

TEST_F(AudioTimelineTest, DriftAndAStartingBurstAreCaughtUp) {
  // The device fills its queue with four buffers at once, then its clock runs
  // 0.1 % fast against the host's.
  uint64_t host = 0;
  int reanchors = 0;
  int64_t previous = 0;
  for (uint64_t k = 0; k < 10'000; ++k) {
    if (k >= 4) host = nominal(k - 4) * 1000 / 1001;
    const int64_t start = timeline.nextBuffer(host, kFrames);
    if (k > 0 && start != previous + static_cast<int64_t>(nominal(1)) &&
        start != previous + static_cast<int64_t>(nominal(1)) + 1)
      ++reanchors;
    previous = start;
    if (k > 100) {
      ASSERT_LE(std::abs(start - (static_cast<int64_t>(host) - static_cast<int64_t>(kLatency))),
                6'000)
          << "buffer " << k;
    }
  }
  // One for the burst, then one for each 5 ms of the 107 ms drift: caught up
  // in steps, not buffer by buffer.
  EXPECT_GE(reanchors, 15);
  EXPECT_LE(reanchors, 25);
}

}  // namespace
}  // namespace platform
