// The whole game recorded in a real window and replayed on the headless
// machine, through ZORVANT_II's own main: the replay ends in the same state,
// and a changed recording names the line where the game left it. The player
// is a thread that types into the window when the game waits for it.
// Without a display this fails; set ZORVANT_NO_DISPLAY=1 to skip it on purpose.

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/frontend/frontend.h"
#include "game/shell/program.h"
#include "tests/support/recording_text.h"
#include "tests/support/sdl_events.h"
#include "tests/support/test_directory.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path kRunFolder = ZORVANT_GAME_DIR;

std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// One keystroke of the player: the key, its text, and how long the player
// waits before it: until the game waits for a key (the window's picture no
// longer changes), then `before`.
struct Stroke {
  SDL_Scancode key;
  const char* text;
  bool untilSettled;
  std::chrono::milliseconds before;
};

void press(SDL_Scancode key, const char* text = nullptr) {
  SDL_Event down = testsupport::keyEvent(SDL_KEYDOWN, key);
  SDL_PushEvent(&down);
  if (text) {
    SDL_Event typed = testsupport::textEvent(text);
    SDL_PushEvent(&typed);
  }
  std::this_thread::sleep_for(40ms);
  SDL_Event up = testsupport::keyEvent(SDL_KEYUP, key);
  SDL_PushEvent(&up);
}

// The player at the window: looks at its picture through the window's own
// Print Screen key (which never reaches the game, nor the recording).
class Player {
 public:
  explicit Player(fs::path folder) : folder_(std::move(folder)) {}

  void play(const std::vector<Stroke>& strokes) {
    while (!SDL_WasInit(SDL_INIT_VIDEO)) std::this_thread::sleep_for(20ms);
    for (const Stroke& s : strokes) {
      if (s.untilSettled) settle();
      std::this_thread::sleep_for(s.before);
      press(s.key, s.text);
    }
    settle();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  }

 private:
  // The window's picture as PNG bytes; empty when none came.
  std::string picture() {
    press(SDL_SCANCODE_PRINTSCREEN);
    for (const auto until = std::chrono::steady_clock::now() + 10s;
         std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(50ms)) {
      for (const auto& entry : fs::directory_iterator(folder_)) {
        const fs::path path = entry.path();
        if (!path.filename().string().starts_with("zorvant-") || taken_.contains(path)) continue;
        std::this_thread::sleep_for(100ms);  // written whole
        taken_.insert(path);
        return readAll(path);
      }
    }
    return {};
  }
  // Until two pictures half a second apart are the same: the game waits.
  void settle() {
    std::string last = picture();
    for (const auto until = std::chrono::steady_clock::now() + 90s;
         std::chrono::steady_clock::now() < until;) {
      std::this_thread::sleep_for(500ms);
      std::string next = picture();
      if (!next.empty() && next == last) return;
      last = std::move(next);
    }
  }

  fs::path folder_;
  std::set<fs::path> taken_;
};

class RecordedGame : public ::testing::Test {
 protected:
  void SetUp() override {
    if (testsupport::displaySkipped()) GTEST_SKIP() << "ZORVANT_NO_DISPLAY=1: skipped";
    // The player's folders of this test alone: the settings, the window's place.
    setenv("XDG_CONFIG_HOME", (home.path() / "config").c_str(), 1);
    setenv("XDG_STATE_HOME", (home.path() / "state").c_str(), 1);
    // Print Screen saves one picture, the game's own pixels, for the player to compare.
    fs::create_directories(home.path() / "config" / "zorvant");
    std::ofstream(home.path() / "config" / "zorvant" / "zorvant.conf") << "screenshot = raw\n";
    for (const auto& entry : fs::directory_iterator(kRunFolder)) {
      fs::create_symlink(entry.path(), game.path() / entry.path().filename());
    }
    fs::current_path(game.path());
  }

  // ZORVANT_II with these words after its name; its exit code.
  int run(std::vector<std::string> words) {
    words.insert(words.begin(), "ZORVANT_II");
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    return GameMain(static_cast<int>(argv.size()), argv.data(), RunZorvant);
  }

  testsupport::TestDirectory home;
  testsupport::TestDirectory game;
};

// A regular game at level 1 for BOB, without music: the pieces are moved,
// turned and dropped, the game is left with Escape (and saved), and the
// window is closed at the menu.
const std::vector<Stroke> kSession = {
    {SDL_SCANCODE_UP, nullptr, true, 0ms},         // to "Start New Game"
    {SDL_SCANCODE_RETURN, nullptr, false, 300ms},  // Start Game!
    {SDL_SCANCODE_RETURN, nullptr, true, 0ms},     // level 1
    {SDL_SCANCODE_RETURN, nullptr, true, 0ms},
    {SDL_SCANCODE_DOWN, nullptr, true, 0ms},  // not the name shown: another
    {SDL_SCANCODE_RETURN, nullptr, false, 300ms},
    {SDL_SCANCODE_B, "B", true, 0ms},
    {SDL_SCANCODE_O, "O", false, 100ms},
    {SDL_SCANCODE_B, "B", false, 100ms},
    {SDL_SCANCODE_RETURN, nullptr, false, 300ms},
    {SDL_SCANCODE_RETURN, nullptr, true, 0ms},  // the keys as they are
    {SDL_SCANCODE_RETURN, nullptr, true, 0ms},  // after the robot's entrance
    {SDL_SCANCODE_RETURN, nullptr, true, 0ms},  // no music
    {SDL_SCANCODE_LEFT, nullptr, false, 1000ms},
    {SDL_SCANCODE_SPACE, " ", false, 300ms},
    {SDL_SCANCODE_PAGEDOWN, nullptr, false, 300ms},
    {SDL_SCANCODE_RIGHT, nullptr, false, 1200ms},
    {SDL_SCANCODE_RIGHT, nullptr, false, 200ms},
    {SDL_SCANCODE_PAGEDOWN, nullptr, false, 300ms},
    {SDL_SCANCODE_SPACE, " ", false, 1200ms},
    {SDL_SCANCODE_LEFT, nullptr, false, 200ms},
    {SDL_SCANCODE_LEFT, nullptr, false, 200ms},
    {SDL_SCANCODE_LEFT, nullptr, false, 200ms},
    {SDL_SCANCODE_PAGEDOWN, nullptr, false, 300ms},
    {SDL_SCANCODE_ESCAPE, nullptr, false, 1500ms},
};

TEST_F(RecordedGame, RecordedInAWindowItReplaysHeadlessToTheSameState) {
  const fs::path recording = home.path() / "game.rec";
  const fs::path inWindow = home.path() / "window.state", headless = home.path() / "headless.state";
  Player player(game.path());
  std::thread playing([&] { player.play(kSession); });
  const int recorded = run({"--record", recording, "--dump-state", inWindow, "/T", "zorvant"});
  playing.join();
  ASSERT_EQ(recorded, 0);
  ASSERT_TRUE(fs::exists(game.path() / "BOB.SAV")) << "the game was played and left";
  ASSERT_TRUE(fs::exists(home.path() / "config" / "zorvant" / "zorvant.conf"));
  const std::string stateInWindow = readAll(inWindow);
  const size_t well = stateInWindow.find("\nwell\n");
  ASSERT_NE(well, std::string::npos) << stateInWindow;
  EXPECT_NE(stateInWindow.find_first_of("0123456789abc", well + 6), std::string::npos)
      << "no piece came to rest:\n"
      << stateInWindow;

  // The player's files have moved on since; the replay finds them as they were.
  fs::remove(game.path() / "BOB.SAV");
  EXPECT_EQ(run({"--replay", recording, "--headless", "--dump-state", headless}), 0);
  EXPECT_EQ(readAll(headless), stateInWindow);
  EXPECT_FALSE(fs::exists(game.path() / "BOB.SAV")) << "the replay saved into the player's folder";

  // The first move to the left becomes one to the right, in a recording
  // written plain.
  std::istringstream lines(testsupport::RecordingText(readAll(recording)));
  std::ostringstream changed;
  std::string line;
  int number = 0, changedLine = 0;
  while (std::getline(lines, line)) {
    ++number;
    if (!changedLine && line.starts_with("k 4b g")) {
      line.replace(0, 6, "k 4d g");
      changedLine = number;
    }
    changed << line << '\n';
  }
  ASSERT_GT(changedLine, 0) << "no left arrow in the recording";
  const fs::path changedRecording = home.path() / "changed.rec";
  std::ofstream(changedRecording) << changed.str();
  ::testing::internal::CaptureStderr();
  const int code = run({"--replay", changedRecording, "--headless"});
  const std::string complaint = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, 1);
  std::smatch m;
  ASSERT_TRUE(
      std::regex_search(complaint, m, std::regex(R"(changed\.rec:(\d+): the replay diverged)")))
      << complaint;
  EXPECT_GT(std::stoi(m[1]), changedLine) << complaint;
}

}  // namespace
}  // namespace game
