// The window under a real window manager: an X server (Xvfb) and openbox of
// the test's own, started in its folder and ended by their process ids. The
// window opens where it was when it last closed, run after run, frame and
// all on the display; another window taking the focus pauses a falling piece. Skipped with one line
// where Xvfb or openbox is missing.

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <thread>

#include "platform/port/port_settings.h"
#include "platform/sdl/sdl_machine.h"
#include "tests/platform/sdl/x_properties.h"
#include "tests/support/child_process.h"
#include "tests/support/pc_keys.h"
#include "tests/support/sdl_events.h"
#include "tests/support/test_directory.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::ChildProcess;

constexpr int kScreenW = 1280, kScreenH = 1024;

bool installed(const char* program) {
  for (const char* dir : {"/usr/bin/", "/usr/local/bin/"}) {
    if (access((std::string(dir) + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

std::string LastLine(const fs::path& file) {
  std::ifstream in(file);
  std::string last;
  for (std::string line; std::getline(in, line);) last = line;
  return last;
}

// An X display with openbox on it, for this test alone.
class Desktop {
 public:
  // A display that another test's server takes at the same moment is tried
  // again on another.
  explicit Desktop(const fs::path& folder) {
    std::string why;
    for (int attempt = 1; attempt <= 3; ++attempt) {
      if (start(folder, why)) return;
      wm_.reset();
      server_.reset();
    }
    throw std::runtime_error(why);
  }
  const std::string& name() const { return name_; }

 private:
  bool start(const fs::path& folder, std::string& why) {
    int numbers[2];
    if (pipe(numbers) != 0) throw std::runtime_error("no pipe");
    // -displayfd: the server picks a free display and tells its number.
    server_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-screen", "0",
                                 std::to_string(kScreenW) + "x" + std::to_string(kScreenH) + "x24"},
        folder, ChildProcess::Environment{}, numbers[1]);
    close(numbers[1]);
    char digits[16] = {};
    const ssize_t got = read(numbers[0], digits, sizeof digits - 1);
    close(numbers[0]);
    if (got <= 0) {
      why = "Xvfb told no display: " + LastLine(folder / "Xvfb.log");
      return false;
    }
    name_ = ":" + std::to_string(std::atoi(digits));
    wm_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"openbox", "--sm-disable"}, folder,
        ChildProcess::Environment{{"DISPLAY", name_},
                                  {"HOME", folder.string()},
                                  {"XDG_CONFIG_HOME", (folder / "config").string()}});
    // The manager's first start in a new home may take a while (its caches).
    for (const auto until = std::chrono::steady_clock::now() + 60s;
         !test::XWindowManagerMaps(name_, 500ms);) {
      if (std::chrono::steady_clock::now() > until || !wm_->running()) {
        why = "openbox maps no window on " + name_ + ": " + LastLine(folder / "openbox.log") +
              " (Xvfb " + (server_->running() ? "running" : "ended") + ": " +
              LastLine(folder / "Xvfb.log") + ")";
        return false;
      }
    }
    return true;
  }

  std::unique_ptr<ChildProcess> server_;
  std::unique_ptr<ChildProcess> wm_;  // ended first
  std::string name_;
};

class WindowManager : public ::testing::Test {
 protected:
  void SetUp() override {
    if (testsupport::displaySkipped()) GTEST_SKIP() << "ZORVANT_NO_DISPLAY=1: skipped";
    for (const char* program : {"Xvfb", "openbox"}) {
      if (!installed(program)) GTEST_SKIP() << program << " is not installed (install-deps.sh)";
    }
    desktop_ = std::make_unique<Desktop>(folder_.path());
    setenv("DISPLAY", desktop_->name().c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }

  // Opens the window as the game does with the memory of the last run, lets
  // the window manager place it, and closes it as the game does; where its
  // picture area was on the screen.
  std::optional<test::XCorner> run() {
    SdlSettings settings;
    settings.windowTitle = "window_manager_test";
    settings.windowPlace = LoadWindowMemory(memory()).place;
    SdlMachine machine(settings);
    machine.delay(700);  // mapped, framed and placed
    const auto corner = test::XCornerOf(machine.screen().window());
    SaveWindowMemory(memory(), {machine.windowPlace(), machine.fullscreen()});
    return corner;
  }
  fs::path memory() const { return folder_.path() / "window.conf"; }

  testsupport::TestDirectory folder_;
  std::unique_ptr<Desktop> desktop_;
};

TEST_F(WindowManager, TheWindowOpensRunAfterRunWhereItWas) {
  SaveWindowMemory(memory(), {WindowPlace{200, 150, 800, 600, {}}, false});
  const auto first = run();
  ASSERT_TRUE(first);
  const auto kept = LoadWindowMemory(memory()).place;
  ASSERT_TRUE(kept);
  EXPECT_GT(kept->frame.top, 0) << "openbox frames the window: a title bar";
  for (int again = 2; again <= 4; ++again) {
    EXPECT_EQ(run(), first) << "run " << again;
    EXPECT_EQ(LoadWindowMemory(memory()).place, kept) << "run " << again;
  }
}

TEST_F(WindowManager, APlaceOffTheScreensBottomRightOpensWithTheWholeFrameOnIt) {
  // The last run's frame, and a place that would hang off the screen.
  SaveWindowMemory(memory(), {WindowPlace{900, 800, 640, 480, {}}, false});
  run();
  const auto framed = LoadWindowMemory(memory()).place;
  ASSERT_TRUE(framed);
  ASSERT_GT(framed->frame.top, 0);
  WindowPlace off = *framed;
  off.x = kScreenW - 100;
  off.y = kScreenH - 100;
  SaveWindowMemory(memory(), {off, false});
  const auto corner = run();
  ASSERT_TRUE(corner);
  const WindowFrame& f = framed->frame;
  EXPECT_EQ(corner->x + 640 + f.right, kScreenW) << "the right border on the screen";
  EXPECT_LE(corner->y + 480 + f.bottom, kScreenH) << "the bottom border on the screen";
  EXPECT_GE(corner->y - f.top, 0);
}

TEST_F(WindowManager, AnotherWindowTakingTheFocusPressesThePauseKeyWhileAPieceFalls) {
  SdlSettings settings;
  settings.windowTitle = "window_manager_test";
  SdlMachine machine(settings);
  machine.delay(700);
  machine.setPlayKeys(testsupport::DefaultPlayKeys());
  machine.setPieceFalling(true);
  EXPECT_FALSE(machine.keyboard().waiting());
  const test::XOtherWindow other(desktop_->name());
  ASSERT_TRUE(other.focused());
  for (int tries = 0; tries < 40 && !machine.keyboard().waiting(); ++tries) machine.delay(25);
  ASSERT_TRUE(machine.keyboard().waiting()) << "no pause key";
  EXPECT_EQ(machine.readKey(), (Keystroke{'p', 0x19}));
  machine.delay(200);
  EXPECT_FALSE(machine.keyboard().waiting()) << "pressed once";
}

}  // namespace
}  // namespace platform
