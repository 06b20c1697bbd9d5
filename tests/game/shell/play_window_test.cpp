// The play command in a real window: ./scripts/play.sh brings the data files
// into the player's folder and starts the game, which reaches the menu,
// takes keys, starts a game, leaves it and quits. The keys come through the X
// server as a window manager would send them; the window's own Print Screen
// key takes the pictures, and those of the menu and of the game in play are
// kept in the build folder (play-window/). Without a display it fails; set
// ZORVANT_NO_DISPLAY=1 to skip it on purpose.

#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/machine/video.h"
#include "tests/game/shell/x_window.h"
#include "tests/support/test_directory.h"

namespace game::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const fs::path kRoot = ZORVANT_SOURCE_DIR;
const fs::path kBuild = ZORVANT_BUILD_DIR;
const fs::path kKept = ZORVANT_PLAY_WINDOW_DIR;

std::vector<uint8_t> Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void Write(const fs::path& path, std::string_view text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A picture the game's Print Screen key saved: 640 pixels a row, RGB.
struct Shot {
  fs::path path;
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  bool operator==(const Shot& other) const { return rgb == other.rgb; }
  // The picture shows EGA colour `colour` at (x, y).
  bool is(int x, int y, uint8_t colour) const {
    const size_t at = static_cast<size_t>((y * width + x) * 3);
    const uint32_t want = platform::egaColourToRgb(platform::kDefaultEgaPalette[colour]);
    return at + 2 < rgb.size() && rgb[at] == ((want >> 16) & 0xFF) &&
           rgb[at + 1] == ((want >> 8) & 0xFF) && rgb[at + 2] == (want & 0xFF);
  }
};

std::optional<Shot> ReadShot(const fs::path& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return std::nullopt;
  png.format = PNG_FORMAT_RGB;
  Shot shot{path, static_cast<int>(png.width), static_cast<int>(png.height), {}};
  shot.rgb.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, shot.rgb.data(), 0, nullptr)) return std::nullopt;
  return shot;
}

// The play command running in a folder of the test's own as XDG_DATA_HOME.
class PlayCommand {
 public:
  explicit PlayCommand(const fs::path& dataHome) : data(dataHome / "zorvant") {
    fs::create_directories(data);
    // Print Screen saves one picture: the game's own pixels.
    fs::create_directories(dataHome / "config" / "zorvant");
    Write(dataHome / "config" / "zorvant" / "zorvant.conf", "screenshot = raw\n");
  }
  ~PlayCommand() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  void start(const fs::path& dataHome) {
    pid_ = fork();
    if (pid_ != 0) return;
    setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    // The port's settings and the window's place of this test alone.
    setenv("XDG_CONFIG_HOME", (dataHome / "config").c_str(), 1);
    setenv("XDG_STATE_HOME", (dataHome / "state").c_str(), 1);
    setenv("ZORVANT_BUILD_DIR", kBuild.c_str(), 1);
    const std::string script = (kRoot / "scripts" / "play.sh").string();
    execl(script.c_str(), script.c_str(), "/T", static_cast<char*>(nullptr));
    _exit(127);
  }
  // The exit code, once the program has ended.
  std::optional<int> exitCode(Clock::duration patience) {
    for (const auto until = Clock::now() + patience; Clock::now() < until;) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(50ms);
    }
    return std::nullopt;
  }

  void signal(int number) { kill(pid_, number); }

  // Takes a picture with the window's Print Screen key.
  std::optional<Shot> shoot(XWindow& window) {
    window.press("Print");
    for (const auto until = Clock::now() + 10s; Clock::now() < until;) {
      for (const auto& entry : fs::directory_iterator(data)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("zorvant-") || taken_.contains(name)) continue;
        std::this_thread::sleep_for(100ms);  // written whole
        taken_.insert(name);
        return ReadShot(entry.path());
      }
      std::this_thread::sleep_for(50ms);
    }
    return std::nullopt;
  }
  // Pictures until two in a row half a second apart are the same, and show
  // what `wanted` looks for: the program waits for the player there. That
  // picture, or none when it never comes.
  std::optional<Shot> settled(XWindow& window,
                              const std::function<bool(const Shot&)>& wanted = nullptr) {
    std::optional<Shot> last = shoot(window);
    for (const auto until = Clock::now() + 90s; last && Clock::now() < until;) {
      std::this_thread::sleep_for(500ms);
      std::optional<Shot> next = shoot(window);
      if (next && *next == *last && (!wanted || wanted(*next))) return next;
      last = std::move(next);
    }
    return std::nullopt;
  }

  fs::path data;

 private:
  pid_t pid_ = -1;
  std::set<std::string> taken_;
};

// The menu window's item k, left of its text: green under the highlight.
bool MenuHighlights(const Shot& shot, int k) {
  return shot.is(226, 106 + 17 * (k - 1) + 8, 2);
}
// "Play Music?" with its "No" highlighted.
bool AsksForMusic(const Shot& shot) {
  return shot.is(150, 78, 2);
}

// From the menu: "Start New Game", level 1, the name typed (lower-case
// letters), the keys kept; then the music question is up.
::testing::AssertionResult ToTheMusicQuestion(XWindow& window, PlayCommand& play,
                                              std::string_view name) {
  for (const char* key : {"Up", "Return", "Return", "Return", "Down", "Return"}) {
    window.press(key);
    if (!play.settled(window)) return ::testing::AssertionFailure() << "after " << key;
  }
  for (const char letter : name) window.press(std::string(1, letter));
  window.press("Return");
  if (!play.settled(window)) return ::testing::AssertionFailure() << "no key dialog";
  window.press("Return");
  if (!play.settled(window, AsksForMusic)) {
    return ::testing::AssertionFailure() << "no music question";
  }
  return ::testing::AssertionSuccess();
}

// The cells of the well a save file holds (an empty cell is -1).
int SavedCells(const std::vector<uint8_t>& save) {
  constexpr size_t kWell = 19, kWellSize = 26 * 31;
  if (save.size() < kWell + kWellSize) return -1;
  return static_cast<int>(std::count_if(save.begin() + kWell, save.begin() + kWell + kWellSize,
                                        [](uint8_t cell) { return cell != 0xFF; }));
}

// The desktop logging out (SIGHUP) and a kill (SIGTERM) close the game as
// its window's close does: in play the game is saved, in the menu the
// program ends at once, with exit code 0 either way.
TEST(PlayWindow, ASignalClosesTheGameAsItsWindowsCloseDoes) {
  if (std::getenv("ZORVANT_NO_DISPLAY")) GTEST_SKIP() << "ZORVANT_NO_DISPLAY is set";
  XWindow window;
  ASSERT_TRUE(window.connected()) << "no display: run under xvfb-run";
  for (const int signal : {SIGHUP, SIGTERM}) {
    testsupport::TestDirectory home;
    PlayCommand play(home.path());
    play.start(home.path());
    ASSERT_TRUE(window.find("Zorvant II", 300s)) << "no window named Zorvant II";
    ASSERT_TRUE(play.settled(window, [](const Shot& shot) { return MenuHighlights(shot, 4); }));
    if (signal == SIGHUP) {
      ASSERT_TRUE(ToTheMusicQuestion(window, play, "sig"));
      window.press("Return");
      std::this_thread::sleep_for(2s);
      const int atTheStart = SavedCells(Bytes(play.data / "sig.SAV"));
      window.press("Next");  // Page Down: the piece drops and comes to rest
      std::this_thread::sleep_for(2s);
      play.signal(signal);
      EXPECT_EQ(play.exitCode(30s), 0);
      EXPECT_GT(SavedCells(Bytes(play.data / "sig.SAV")), atTheStart) << "the piece in the well";
    } else {
      play.signal(signal);
      EXPECT_EQ(play.exitCode(30s), 0);
    }
  }
}

TEST(PlayWindow, ThePlayCommandStartsTheGameInTheFolderOfThePlayer) {
  if (std::getenv("ZORVANT_NO_DISPLAY")) GTEST_SKIP() << "ZORVANT_NO_DISPLAY is set";
  XWindow window;
  ASSERT_TRUE(window.connected()) << "no display: run under xvfb-run";
  fs::create_directories(kKept);

  testsupport::TestDirectory home;
  PlayCommand play(home.path());
  // A data file of an older build, and a player's table of his own.
  Write(play.data / "BLOCKS.ZIM", "an old picture");
  Write(play.data / "SCORE.HSC", "the player's own");
  play.start(home.path());
  ASSERT_TRUE(window.find("Zorvant II", 300s)) << "no window named Zorvant II";

  const auto menu = play.settled(window, [](const Shot& shot) { return MenuHighlights(shot, 4); });
  ASSERT_TRUE(menu) << "no menu";
  fs::copy_file(menu->path, kKept / "menu.png", fs::copy_options::overwrite_existing);

  ASSERT_TRUE(ToTheMusicQuestion(window, play, "player"));
  window.press("Return");
  std::this_thread::sleep_for(2s);
  const auto inPlay = play.shoot(window);
  ASSERT_TRUE(inPlay);
  EXPECT_FALSE(AsksForMusic(*inPlay));
  EXPECT_TRUE(inPlay->is(200, 200, 7)) << "the well's grey wall where the menu was";
  fs::copy_file(inPlay->path, kKept / "game.png", fs::copy_options::overwrite_existing);

  // Escape saves the game; then Exit, Yes and the closing box.
  window.press("Escape");
  ASSERT_TRUE(play.settled(window, [](const Shot& shot) { return MenuHighlights(shot, 3); }))
      << "not back in the menu";
  for (const char* key : {"Up", "Up", "Up", "Return", "Return"}) {
    window.press(key);
    ASSERT_TRUE(play.settled(window)) << "after " << key;
  }
  window.press("Return");
  EXPECT_EQ(play.exitCode(30s), 0);

  EXPECT_EQ(Bytes(play.data / "BLOCKS.ZIM"), Bytes(kBuild / "run" / "BLOCKS.ZIM"));
  EXPECT_EQ(Bytes(play.data / "GMENU.SQC"), Bytes(kBuild / "run" / "GMENU.SQC"));
  const auto table = Bytes(play.data / "SCORE.HSC");
  EXPECT_EQ(std::string(table.begin(), table.end()), "the player's own");
  EXPECT_FALSE(fs::exists(play.data / "ZORVANT_II"));
  EXPECT_TRUE(fs::exists(play.data / "player.SAV")) << "Escape saved the game there";
  const auto name = Bytes(play.data / "UINFO.Dat");
  EXPECT_EQ(std::string(name.begin(), name.end()), "player\r\n");
}

}  // namespace
}  // namespace game::test
