// The whole title program with the build's files in a real window, a few of
// its frames kept as PNG in the build folder (intro-window/). Without a
// display it fails; set ZORVANT_NO_DISPLAY=1 to skip it on purpose.

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "intro/intro.h"
#include "platform/codecs/flic.h"
#include "platform/dos/dos.h"
#include "platform/dos/text_console.h"
#include "platform/sdl/sdl_machine.h"

namespace {

namespace fs = std::filesystem;

const fs::path kGameDir = ZORVANT_GAME_DIR;
const fs::path kKeptFrames = ZORVANT_INTRO_WINDOW_DIR;

struct Capture {
  uint64_t atMicros;
  std::string name;
};

// The SDL machine keeping what its window shows at chosen machine times.
class CapturingMachine : public platform::SdlMachine {
 public:
  CapturingMachine(platform::SdlSettings settings, std::vector<Capture> captures)
      : SdlMachine(std::move(settings)), captures_(std::move(captures)) {}

  std::vector<fs::path> kept;

 protected:
  void present() override {
    SdlMachine::present();
    for (; next_ < captures_.size() && micros() >= captures_[next_].atMicros; ++next_) {
      const auto shot = saveScreenshot();
      if (shot.empty()) continue;
      const fs::path path = kKeptFrames / (captures_[next_].name + ".png");
      fs::rename(shot.front(), path);
      kept.push_back(path);
    }
  }

 private:
  std::vector<Capture> captures_;
  size_t next_ = 0;
};

uint64_t animationMicros(std::string_view file) {
  std::ifstream in(kGameDir / file, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  const auto reader = platform::FlicReader::open(bytes);
  if (!reader) throw std::runtime_error(std::string(file) + " does not open");
  return uint64_t{reader->frameDelayMicros()} * static_cast<uint64_t>(reader->frameCount());
}

// The RGB pixels of a PNG, none when it cannot be read.
std::vector<uint8_t> readPng(const fs::path& path, int& width, int& height) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  std::vector<uint8_t> rgb;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return rgb;
  png.format = PNG_FORMAT_RGB;
  rgb.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) return {};
  width = static_cast<int>(png.width);
  height = static_cast<int>(png.height);
  return rgb;
}

bool displaySkipped() {
  const char* skip = std::getenv("ZORVANT_NO_DISPLAY");
  return skip && std::string_view(skip) == "1";
}

TEST(IntroWindow, PlaysTheWholeSequenceAndKeepsFramesOfIt) {
  if (displaySkipped()) GTEST_SKIP() << "ZORVANT_NO_DISPLAY=1: the window tests are skipped";
  fs::remove_all(kKeptFrames);
  fs::create_directories(kKeptFrames);

  // The title picture faded in; the middle of each animation; the publisher's
  // picture half-way through its 1250 ms.
  const uint64_t animations = 1'000'000 + 950'000 + 500'000;
  const uint64_t first = animationMicros(intro::kFirstAnimation);
  const uint64_t main = animationMicros(intro::kMainAnimation);
  const uint64_t publisher = animations + first + main + 550'000 + main + 1'250'000 + 500'000;
  const std::vector<Capture> captures = {
      {1'500'000, "1-title"},
      {animations + first / 2, "2-first-animation"},
      {animations + first + main / 2, "3-main-animation"},
      {publisher + 600'000, "4-publisher"},
  };

  platform::SdlSettings settings;
  settings.windowTitle = "intro_window_test";
  settings.screenshotDir = kKeptFrames;
  settings.screenshots = platform::Screenshots::Raw;  // the frames as the program drew them
  std::unique_ptr<CapturingMachine> machine;
  try {
    machine = std::make_unique<CapturingMachine>(settings, captures);
  } catch (const std::runtime_error& e) {
    FAIL() << "no window could be opened (" << e.what()
           << "); run under xvfb-run, or set ZORVANT_NO_DISPLAY=1 to skip this test";
  }
  platform::Dos dos(*machine, kGameDir);
  std::ostringstream output;
  platform::TextConsole console(*machine, output);
  EXPECT_EQ(intro::RunIntro(*machine, dos, console), 0);
  EXPECT_EQ(machine->video().mode(), platform::VideoMode::Text80x25);
  EXPECT_EQ(output.str(), "");

  ASSERT_EQ(machine->kept.size(), captures.size());
  std::set<std::vector<uint8_t>> pictures;
  for (const fs::path& path : machine->kept) {
    int width = 0, height = 0;
    const auto rgb = readPng(path, width, height);
    EXPECT_EQ(width, 320) << path;
    EXPECT_EQ(height, 200) << path;
    EXPECT_TRUE(std::ranges::any_of(rgb, [](uint8_t v) { return v > 64; })) << path << " is dark";
    pictures.insert(rgb);
  }
  EXPECT_EQ(pictures.size(), captures.size()) << "four different pictures";
}

}  // namespace
