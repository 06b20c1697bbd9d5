// The SDL backend in a real window. Without a display these tests fail; set
// ZORVANT_NO_DISPLAY=1 to skip them on purpose.

#include <SDL.h>
#include <gtest/gtest.h>
#include <png.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/machine/program_exit.h"
#include "platform/sdl/sdl_machine.h"
#include "tests/support/sdl_events.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Colour numbers as the page stores them. They go through the palette before they are compared
// with what is shown.
constexpr uint8_t kBlue = 1, kRed = 4, kYellow = 14, kWhite = 15;

// Pixels row by row from the top, three bytes each and no padding between rows. A size of 0x0
// means that the file could not be read.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
  // Gives 0xRRGGBB, the form that rgbOf returns, so the two compare directly. The point is not
  // checked against the size.
  uint32_t at(int x, int y) const {
    const uint8_t* p = &rgb[static_cast<size_t>((y * width + x) * 3)];
    return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
  }
};

Image readPng(const fs::path& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  Image image;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return image;
  // The format has to be set between the two libpng calls: the size of the buffer below and the
  // decoding both depend on it.
  png.format = PNG_FORMAT_RGB;
  image.rgb.resize(PNG_IMAGE_SIZE(png));
  // The row stride of 0 asks for tightly packed rows, which is what at() counts on. The size is
  // filled in only when the decoding succeeds.
  if (png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) {
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
  }
  return image;
}

// Writes one byte per pixel into page 0. The rectangle must lie inside the page, as nothing is
// clipped. The touch at the end marks the picture as changed, so that it is shown at a later
// delay.
void fillRect(VideoMemory& video, int x0, int y0, int w, int h, uint8_t colour) {
  auto page = video.page(0);
  for (int y = y0; y < y0 + h; ++y) {
    for (int x = x0; x < x0 + w; ++x) page[static_cast<size_t>(y * video.width() + x)] = colour;
  }
  video.touch();
}

// Looks the colour up in the palette as it is now, so a change of palette or mode can change the
// answer.
uint32_t rgbOf(const VideoMemory& video, uint8_t colour) {
  return egaColourToRgb(video.attributePalette()[colour]);
}

using testsupport::displaySkipped;
using testsupport::keyEvent;
using testsupport::textEvent;

// Opens a window for each test and draws a picture whose colours tell the places apart. Derived
// fixtures change how the window is opened through windowSettings. Input is pushed as SDL events
// and takes effect in settle, when the machine is given time.
class SdlWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (displaySkipped()) GTEST_SKIP() << "ZORVANT_NO_DISPLAY=1: the window tests are skipped";
    // The process number and the test's name keep runs at the same time out of each other's
    // folders.
    dir_ = fs::temp_directory_path() /
           ("zv-sdl-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    // Called from SetUp and not from a constructor, so the override of a derived fixture is the
    // one used. The title and folder are set afterwards and hold for all of them.
    SdlSettings settings = windowSettings();
    settings.windowTitle = "sdl_window_test";
    settings.screenshotDir = dir_;
    try {
      machine_ = std::make_unique<SdlMachine>(settings);
    } catch (const std::runtime_error& e) {
      // A fatal failure here keeps googletest from running the test's body, which would use a null
      // machine_.
      FAIL() << "no window could be opened (" << e.what()
             << "); run under xvfb-run, or set ZORVANT_NO_DISPLAY=1 to skip these tests";
    }
    // The mode comes first, because fillRect takes the width of a row from it.
    video().setMode(VideoMode::Ega640x350);
    fillRect(video(), 0, 0, 640, 350, kBlue);
    fillRect(video(), 220, 125, 200, 100, kYellow);  // around the centre
    fillRect(video(), 0, 0, 8, 8, kRed);
    // A single pixel in the last column of the last row, to show that scaling loses nothing at the
    // edge.
    fillRect(video(), 639, 349, 1, 1, kWhite);
  }
  void TearDown() override {
    // The machine goes before the folder that it saves into. After a failed SetUp it is null, and
    // the reset does nothing.
    machine_.reset();
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  virtual SdlSettings windowSettings() const { return {}; }
  VideoMemory& video() { return machine_->video(); }
  // A failed assertion leaves only this function, and the test that called it goes on with the
  // failure recorded.
  void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  // What the window shows at `p` (renderer output pixels).
  uint32_t shownAt(ScreenPoint p) { return machine_->screen().shownAt(p); }
  // Lets the window system catch up: events arrive, the picture is presented.
  void settle() { machine_->delay(50); }
  // Counts the names with a time and perhaps a number after it. A raw picture ends in -raw and is
  // not matched, so one press that saves both kinds counts as one.
  std::vector<fs::path> screenshots() const {
    std::vector<fs::path> found;
    const std::regex name(R"(zorvant-\d{8}-\d{6}(-\d+)?\.png)");
    for (const auto& entry : fs::directory_iterator(dir_)) {
      if (std::regex_match(entry.path().filename().string(), name)) found.push_back(entry.path());
    }
    return found;
  }

  fs::path dir_;
  std::unique_ptr<SdlMachine> machine_;
};

std::string windowTitle(SdlMachine& machine) {
  return SDL_GetWindowTitle(machine.screen().window());
}

TEST_F(SdlWindow, AScreenshotIsThePictureIn4x3AndTheRawOneAndTheTitleTellsIt) {
  settle();
  // By default both kinds are saved, the 4:3 picture first and the raw one second.
  const auto paths = machine_->saveScreenshot();
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_TRUE(
      std::regex_match(paths[0].filename().string(), std::regex(R"(zorvant-\d{8}-\d{6}\.png)")));
  EXPECT_EQ(paths[1].filename().string(), paths[0].stem().string() + "-raw.png");

  const Image raw = readPng(paths[1]);
  ASSERT_EQ(raw.width, 640);
  ASSERT_EQ(raw.height, 350);
  EXPECT_EQ(raw.at(0, 0), rgbOf(video(), kRed));
  // The red square covers 0 to 7 each way, so this point and the next lie on either side of its
  // corner.
  EXPECT_EQ(raw.at(7, 7), rgbOf(video(), kRed));
  EXPECT_EQ(raw.at(8, 8), rgbOf(video(), kBlue));
  EXPECT_EQ(raw.at(320, 175), rgbOf(video(), kYellow));
  EXPECT_EQ(raw.at(639, 349), rgbOf(video(), kWhite));

  // Rows 480/350 as tall: the yellow box's rows 125..224 are 171..308.
  const Image seen = readPng(paths[0]);
  ASSERT_EQ(seen.width, 640);
  ASSERT_EQ(seen.height, 480);
  // The red square's eight rows become about eleven here, which leaves (20, 20) well outside it.
  EXPECT_EQ(seen.at(2, 2), rgbOf(video(), kRed));
  EXPECT_EQ(seen.at(20, 20), rgbOf(video(), kBlue));
  // The rows are probed about three away from the box's edges, where scaling may blend two
  // colours.
  for (const auto& [y, colour] :
       {std::pair{168, kBlue}, {174, kYellow}, {305, kYellow}, {311, kBlue}}) {
    EXPECT_EQ(seen.at(320, y), rgbOf(video(), colour)) << "row " << y;
  }

  EXPECT_EQ(windowTitle(*machine_), "sdl_window_test \u2014 saved " + paths[0].filename().string());
  const auto again = machine_->saveScreenshot();
  ASSERT_EQ(again.size(), 2u);
  EXPECT_EQ(again[0].filename().string(), paths[0].stem().string() + "-2.png")
      << "a second picture in the same second";
  machine_->delay(3'100);
  EXPECT_EQ(windowTitle(*machine_), "sdl_window_test") << "the title is itself again";
}

// Print Screen saving only one of the two.
class SdlScreenshot : public SdlWindow, public ::testing::WithParamInterface<Screenshots> {
 protected:
  // The parameter can be read here because SetUp calls this once the test has been given its
  // value.
  SdlSettings windowSettings() const override {
    SdlSettings settings;
    settings.screenshots = GetParam();
    return settings;
  }
};

TEST_P(SdlScreenshot, OneKindAloneIsOnePicture) {
  settle();
  const auto paths = machine_->saveScreenshot();
  ASSERT_EQ(paths.size(), 1u);
  // The raw picture keeps the mode's 350 rows and the corrected one has 480.
  EXPECT_EQ(readPng(paths[0]).height, GetParam() == Screenshots::Raw ? 350 : 480);
  // In 640x480 the pixels are square: one picture whatever the setting.
  video().setMode(VideoMode::Vga640x480);
  settle();
  const auto square = machine_->saveScreenshot();
  ASSERT_EQ(square.size(), 1u);
  EXPECT_EQ(readPng(square[0]).height, 480);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SdlScreenshot,
                         ::testing::Values(Screenshots::Corrected, Screenshots::Raw));

// The picture as the GPU draws it and as it is drawn on the window's surface.
class SdlPicture : public SdlWindow, public ::testing::WithParamInterface<Renderer> {
 protected:
  SdlSettings windowSettings() const override {
    SdlSettings settings;
    settings.renderer = GetParam();
    return settings;
  }
};

TEST_P(SdlPicture, WindowShowsThePictureLetterboxedAndFollowsItsChanges) {
  SDL_SetWindowSize(machine_->screen().window(), 1000, 500);
  // The resize is carried out by the window system, so up to 100 waits of 50 ms are allowed. The
  // settle after the loop gives time for a picture at the new size.
  for (int tries = 0; tries < 100; ++tries) {
    if (machine_->screen().outputSize() == ScreenPoint{1000, 500}) break;
    settle();
  }
  settle();
  const PictureRect rect = machine_->screen().pictureRect();
  // At 500 high, a 4:3 picture is 666 wide, rounded down, and (1000 - 666) / 2 = 167 is left on
  // each side.
  ASSERT_EQ(rect, (PictureRect{167, 0, 666, 500})) << "a 4:3 picture in a 2:1 window";
  EXPECT_EQ(shownAt({500, 250}), rgbOf(video(), kYellow));
  // Five pixels into the picture. The red square is about 8 wide and 11 high at this scale, so the
  // point lies within it.
  EXPECT_EQ(shownAt({172, 5}), rgbOf(video(), kRed));
  EXPECT_EQ(shownAt({10, 250}), 0x000000u) << "the bar beside the picture";
  EXPECT_EQ(shownAt({990, 250}), 0x000000u);
  // The picture's last column is 167 + 666 - 1 = 832.
  EXPECT_EQ(shownAt({832, 499}), rgbOf(video(), kWhite)) << "the last pixel reaches the corner";

  fillRect(video(), 0, 0, 8, 8, kBlue);
  // Rows 340 to 349 are shown from about 485 to 499, and the columns from about 479 to 520, so
  // (500, 493) falls inside. The two changes lie at opposite ends with an unchanged middle between
  // them.
  fillRect(video(), 300, 340, 40, 10, kRed);
  settle();
  EXPECT_EQ(shownAt({172, 5}), rgbOf(video(), kBlue));
  EXPECT_EQ(shownAt({500, 493}), rgbOf(video(), kRed)) << "a change at the bottom";
  EXPECT_EQ(shownAt({500, 250}), rgbOf(video(), kYellow)) << "what did not change stays";
  EXPECT_EQ(shownAt({10, 250}), 0x000000u);
}

INSTANTIATE_TEST_SUITE_P(Renderers, SdlPicture,
                         ::testing::Values(Renderer::Gpu, Renderer::Software),
                         [](const auto& test) {
                           return test.param == Renderer::Gpu ? "Gpu" : "Software";
                         });

TEST_F(SdlWindow, WindowKeysNeverReachTheBios) {
  settle();
  // Alt and Enter switch to full screen and Print Screen saves a picture. Both must work and still
  // leave the keyboard buffer empty.
  push(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_LALT, KMOD_LALT));
  push(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LALT));
  push(keyEvent(SDL_KEYUP, SDL_SCANCODE_RETURN, KMOD_LALT));
  push(keyEvent(SDL_KEYUP, SDL_SCANCODE_LALT));
  push(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_PRINTSCREEN));
  push(keyEvent(SDL_KEYUP, SDL_SCANCODE_PRINTSCREEN));
  settle();
  EXPECT_FALSE(machine_->keyboard().waiting());
  EXPECT_NE(SDL_GetWindowFlags(machine_->screen().window()) & SDL_WINDOW_FULLSCREEN, 0u);
  ASSERT_EQ(screenshots().size(), 1u);
  EXPECT_EQ(readPng(screenshots()[0]).at(320, 175), rgbOf(video(), kYellow));

  // An ordinary key does reach it, with the character of the player's layout.
  push(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_Y));
  // The scan code 0x15 comes from the key's position and the z from the text event, as on a layout
  // where Y and Z are swapped.
  push(textEvent("z"));
  push(keyEvent(SDL_KEYUP, SDL_SCANCODE_Y));
  settle();
  ASSERT_TRUE(machine_->keyboard().waiting());
  EXPECT_EQ(machine_->readKey(), (Keystroke{'z', 0x15}));
}

TEST_F(SdlWindow, PointerDrivesTheMouseThroughThePicture) {
  // The real pointer goes out of the way, where it moves no window of this
  // display; the test's own motion is the only one.
  SDL_WarpMouseGlobal(0, 0);
  settle();
  // The reset comes before the motion, because resetting a DOS mouse puts its pointer back to a
  // starting place.
  ASSERT_TRUE(machine_->mouseReset());
  const ScreenPoint target{100, 50};
  // Goes the opposite way from the machine, from a point of the mouse's range to the window, so
  // the motion should arrive back at the target.
  const ScreenPoint window = machine_->screen().toWindow(target, machine_->mouse().range());
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = window.x;
  motion.motion.y = window.y;
  push(motion);
  // The press carries no position of its own, and the pointer is still expected where the motion
  // left it.
  SDL_Event press{};
  press.type = SDL_MOUSEBUTTONDOWN;
  press.button.button = SDL_BUTTON_RIGHT;
  press.button.state = SDL_PRESSED;
  push(press);
  settle();
  const auto status = machine_->mouseStatus();
  EXPECT_EQ(status.x, target.x);
  EXPECT_EQ(status.y, target.y);
  // In a DOS mouse's button mask bit 1 is the right button.
  EXPECT_EQ(status.buttons, 2);
}

TEST_F(SdlWindow, ThePointerReachesTheWholePictureInBothModes) {
  SDL_WarpMouseGlobal(0, 0);
  for (const VideoMode mode : {VideoMode::Ega640x350, VideoMode::Vga640x480}) {
    video().setMode(mode);
    settle();
    SCOPED_TRACE(video().height());
    // Reset again in each mode, since the lowest row the pointer can reach follows the mode's
    // height.
    ASSERT_TRUE(machine_->mouseReset());
    const ScreenPoint out = machine_->screen().outputSize();
    int winW = 0, winH = 0;
    SDL_GetWindowSize(machine_->screen().window(), &winW, &winH);
    const PictureRect rect = machine_->screen().pictureRect();
    // The window point over the picture's output pixel (px, py).
    const auto moveTo = [&](int px, int py) {
      SDL_Event motion{};
      motion.type = SDL_MOUSEMOTION;
      // Mouse events count in window units and the picture in output pixels, which differ on a
      // high-density display. Where both sizes are the same, this changes nothing.
      motion.motion.x = (rect.x + px) * winW / out.x;
      motion.motion.y = (rect.y + py) * winH / out.y;
      push(motion);
      settle();
      return machine_->mouseStatus();
    };
    // The picture's last pixel must give the last column and row, which rounding in either
    // direction could miss.
    const auto corner = moveTo(rect.w - 1, rect.h - 1);
    EXPECT_EQ(corner.x, 639);
    EXPECT_EQ(corner.y, video().height() - 1);
    const auto middle = moveTo(rect.w / 2, rect.h / 2);
    // Both conversions round to whole numbers, so the middle may be off by one.
    EXPECT_NEAR(middle.x, 320, 1);
    EXPECT_NEAR(middle.y, video().height() / 2, 1);
  }
}

double millisSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

TEST_F(SdlWindow, ALongSequenceOfShortWaitsKeepsItsPaceAndAPauseEndsNoWait) {
  settle();
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 1000; ++i) machine_->delay(1);
  // Small errors must not add up: being late by a tenth of a millisecond each time would already
  // make 100 ms.
  EXPECT_NEAR(millisSince(start), 1000, 20) << "within 2 %";

  // Time passes here without the machine being asked to wait. The next delay must not count it as
  // waiting already done, and still lasts its full 30 ms.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the program busy elsewhere
  start = std::chrono::steady_clock::now();
  machine_->delay(30);
  EXPECT_GE(millisSince(start), 30);
}

TEST_F(SdlWindow, ClosingTheWindowEndsTheProgram) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  // The event is only queued by push. It is handled during the delay, which the exception leaves.
  EXPECT_THROW(settle(), ProgramExit);
}

// SDL's disk audio driver writes what the device plays into a file.
class SdlSound : public SdlWindow {
 protected:
  void SetUp() override {
    output_ = fs::temp_directory_path() / ("zv-sdl-audio-" + std::to_string(::getpid()) + ".raw");
    // Set before the base SetUp opens the window, because SDL picks its audio driver and file when
    // the sound is opened.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output_.c_str(), 1);
    SdlWindow::SetUp();
  }
  void TearDown() override {
    // The base goes first, so that the machine and its audio device are gone before the file is
    // removed. Clearing the variables gives later tests the usual driver again.
    SdlWindow::TearDown();
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    std::error_code ignored;
    fs::remove(output_, ignored);
  }
  // Reads 16-bit samples in the machine's own byte order, with left and right taking turns. A
  // missing file gives none.
  std::vector<int16_t> played() const {
    std::ifstream in(output_, std::ios::binary);
    std::vector<int16_t> samples;
    int16_t s = 0;
    while (in.read(reinterpret_cast<char*>(&s), sizeof s)) samples.push_back(s);
    return samples;
  }
  fs::path output_;
};

TEST_F(SdlSound, SpeakerToneReachesTheAudioDevice) {
  ASSERT_TRUE(machine_->hasSound()) << SDL_GetError();
  machine_->delay(100);
  machine_->sound(1000);
  machine_->delay(300);
  machine_->noSound();
  machine_->delay(200);  // past the latency, so the device has played it all
  // Closes the device, so that everything written is in the file before it is read.
  machine_.reset();

  const auto stereo = played();
  // Two channels at 48 kHz for half a second. The three waits come to 600 ms, which leaves some
  // room.
  ASSERT_GT(stereo.size(), 2u * 48'000 * 0.5);
  // Swings of the left channel across the middle, with a margin against noise.
  std::vector<size_t> swings;
  // 0 until the signal first leaves the middle, then 1 above it and -1 below.
  int side = 0;
  for (size_t frame = 0; frame < stereo.size() / 2; ++frame) {
    const int16_t left = stereo[2 * frame];
    // Between -1000 and 1000 the side stays what it was, so noise around the middle adds no
    // swings.
    const int now = left > 1000 ? 1 : left < -1000 ? -1 : side;
    if (side != 0 && now != side) swings.push_back(frame);
    side = now;
  }
  // A loaded host can make the stream catch up with the clock once or twice,
  // which moves the tone's end by a few milliseconds; its exact length is the
  // audio timeline's, tested on its own.
  EXPECT_NEAR(swings.size(), 2 * 1000 * 0.3, 30) << "300 ms of the tone";
  size_t halfPeriods = 0;
  for (size_t i = 1; i < swings.size(); ++i) {
    // A half period is 48000 / (2 * 1000) = 24 frames, and one frame either way allows for
    // rounding.
    const size_t gap = swings[i] - swings[i - 1];
    halfPeriods += gap >= 23 && gap <= 25;
  }
  // There is one gap fewer than there are swings, and two of them may have another length.
  EXPECT_GE(halfPeriods + 2, swings.size() - 1) << "half periods of 24 frames: 1000 Hz at 48 kHz";
}

}  // namespace
}  // namespace platform
