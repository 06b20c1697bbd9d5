#include "tests/intro/intro_gallery.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "intro/intro.h"
#include "platform/codecs/flic.h"
#include "platform/graph/graphics_kit.h"
#include "platform/machine/frame.h"
#include "tests/intro/intro_rig.h"

namespace intro_test {

namespace {

using Shown = testsupport::RecordingMachine::Shown;

constexpr int kColumns = 4;
constexpr int kGap = 4;
constexpr uint32_t kBackground = 0x303030;
constexpr uint64_t kFadeInStepMicros = 5 * platform::GraphicsKit::kStallUnitMicros;
constexpr uint64_t kFadeOutMicros = 25 * 20'000;

struct Timing {
  uint64_t delayMicros = 0;
  int frames = 0;
};

Timing timingOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  const auto reader = platform::FlicReader::open(bytes);
  if (!reader) return {};
  return {reader->frameDelayMicros(), reader->frameCount()};
}

// Frames 1, then evenly spaced to the last, of an animation from `start`.
void addFrames(std::vector<uint64_t>& times, uint64_t start, Timing timing, int count) {
  for (int i = 0; i < count; ++i) {
    const int frame = timing.frames > 1 ? i * (timing.frames - 1) / (count - 1) : 0;
    times.push_back(start + static_cast<uint64_t>(frame) * timing.delayMicros);
  }
}

void paste(const Shown& shown, platform::Frame& strip, int left, int top) {
  const int height = static_cast<int>(shown.pixels.size()) / shown.width;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < shown.width; ++x) {
      strip.pixels[static_cast<size_t>((top + y) * strip.width + left + x)] =
          platform::dacToRgb(shown.colourAt(x, y));
    }
  }
}

}  // namespace

bool WriteIntroGallery(const std::filesystem::path& directory,
                       const std::filesystem::path& gameDirectory) {
  std::filesystem::create_directories(directory);
  std::filesystem::path files = gameDirectory;
  if (files.empty()) {
    files = directory / "intro_fixture";
    std::filesystem::create_directories(files);
    writeSampleFiles(files);
  }
  IntroRun intro(files);
  intro.run();
  auto& machine = intro.machine;
  const auto animations =
      std::ranges::find(machine.shown(), platform::VideoMode::Mcga320x200, &Shown::mode);
  if (animations == machine.shown().end()) return false;

  std::vector<uint64_t> times;
  for (int step : {8, 24, 40, 63}) times.push_back((step + 1) * kFadeInStepMicros);
  const Timing first = timingOf(files / intro::kFirstAnimation);
  const Timing main = timingOf(files / intro::kMainAnimation);
  addFrames(times, animations->atMicros, first, 4);
  addFrames(times, animations->atMicros + first.delayMicros * first.frames, main, 3);
  times.push_back(machine.micros() - kFadeOutMicros - 1);  // before the last fade-out

  constexpr int kWidth = 320, kHeight = 200;
  const int rows = (static_cast<int>(times.size()) + kColumns - 1) / kColumns;
  platform::Frame strip;
  strip.width = kColumns * (kWidth + kGap) + kGap;
  strip.height = rows * (kHeight + kGap) + kGap;
  strip.pixels.assign(static_cast<size_t>(strip.width * strip.height), kBackground);
  for (size_t i = 0; i < times.size(); ++i) {
    const Shown* shown = machine.shownAt(times[i]);
    if (!shown || shown->width != kWidth) return false;
    const int column = static_cast<int>(i) % kColumns, row = static_cast<int>(i) / kColumns;
    paste(*shown, strip, kGap + column * (kWidth + kGap), kGap + row * (kHeight + kGap));
  }
  return platform::writePng(strip, directory / "intro_strip.png");
}

}  // namespace intro_test
