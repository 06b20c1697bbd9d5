// play-cpu [SECONDS [OPTION...]]: ZORVANT_II in a window, with the options given
// ("--opl nuked"), measured from outside as a
// player meets it. The program starts with /T in a folder of its own holding
// the run folder's data files; a second connection to the X server watches
// its window and sends it keys as a window manager would. The lines give:
//  - start to the window, and to its first frame that shows anything;
//  - start to the main menu: the last change of the picture before it stays
//    still for two seconds (the game's own waits before the menu are
//    headless-level's first line);
//  - in play with music (a new game at level 1, "Play Music?" Yes), over
//    SECONDS (default 20) from 3 s into play while the player moves the
//    piece every half second: the CPU time of all the program's threads over
//    the wall time (and of SDL's audio thread alone, where the FM chip plays
//    the tune), and its resident memory then, all of it and its own part;
//  - for each of those moves, from the key event's sending to the first
//    picture that differs. In play the game looks at the keyboard once a
//    BIOS tick (54.9 ms), so the median and the maximum hold its own pace;
//    the moves fall at uneven phases of the tick, and the smallest is the
//    nearest to a key read at once: the program's read to the frame, plus
//    the host's key event to the read (key-latency's figure).

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// The run folder's data files in a fresh folder, where the game may write.
fs::path GameFolder() {
  const fs::path folder = fs::temp_directory_path() / ("play-cpu-" + std::to_string(getpid()));
  fs::create_directories(folder);
  for (const auto& entry : fs::directory_iterator(ZORVANT_GAME_DIR)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && name != "ZORVANT_II" && name != "ZINTRO")
      fs::copy_file(entry.path(), folder / name, fs::copy_options::overwrite_existing);
  }
  return folder;
}

pid_t StartGame(const fs::path& folder, std::vector<char*> options) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (chdir(folder.c_str()) != 0) _exit(127);
  // The port's own settings at their defaults, whatever the host's are.
  setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  setenv("XDG_STATE_HOME", folder.c_str(), 1);
  std::string program = (fs::path(ZORVANT_GAME_DIR) / "ZORVANT_II").string();
  char play[] = "PLAY", quick[] = "/T";
  options.insert(options.begin(), {program.data(), play, quick});
  options.push_back(nullptr);
  execv(program.c_str(), options.data());
  _exit(127);
}

// The CPU time of the threads of `pid`, in nanoseconds: all of them, and
// SDL's audio thread, where the FM chip is emulated.
struct CpuTime {
  double all = 0;
  double audio = 0;
};

CpuTime CpuNs(pid_t pid) {
  CpuTime time;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
    std::ifstream in(task.path() / "schedstat");
    std::string name;
    std::getline(std::ifstream(task.path() / "comm"), name);
    double run = 0;
    if (!(in >> run)) continue;
    time.all += run;
    if (name.starts_with("SDLAudio")) time.audio += run;
  }
  return time;
}

// Resident memory, all of it and the part no other process shares, in MB.
std::pair<double, double> Memory(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
  double rss = 0, own = 0;
  for (std::string line; std::getline(in, line);) {
    char key[32];
    double kb = 0;
    if (std::sscanf(line.c_str(), "%31s %lf", key, &kb) != 2) continue;
    if (std::strcmp(key, "Rss:") == 0) rss = kb;
    if (std::strcmp(key, "Private_Clean:") == 0 || std::strcmp(key, "Private_Dirty:") == 0)
      own += kb;
  }
  return {rss / 1024, own / 1024};
}

int IgnoreXErrors(Display*, XErrorEvent*) {
  return 0;
}

// The game's window: found by its title, its picture read back, keys sent.
class GameWindow {
 public:
  GameWindow() : display_(XOpenDisplay(nullptr)) { XSetErrorHandler(IgnoreXErrors); }
  ~GameWindow() {
    if (display_) XCloseDisplay(display_);
  }
  bool connected() const { return display_ != nullptr; }

  bool find(Clock::time_point until) {
    while (Clock::now() < until) {
      window_ = search(DefaultRootWindow(display_));
      if (window_) return true;
      std::this_thread::sleep_for(1ms);
    }
    return false;
  }
  // The window's pixels, none while it is not on the screen.
  std::vector<char> picture() {
    XWindowAttributes a;
    if (!XGetWindowAttributes(display_, window_, &a) || a.map_state != IsViewable) return {};
    XImage* image = XGetImage(display_, window_, 0, 0, static_cast<unsigned>(a.width),
                              static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
    if (!image) return {};
    width_ = a.width;
    height_ = a.height;
    bytesPerLine_ = image->bytes_per_line;
    std::vector<char> pixels(image->data,
                             image->data + static_cast<size_t>(image->bytes_per_line) * a.height);
    XDestroyImage(image);
    return pixels;
  }
  // The game's pixel (x, y) of its 640x350 picture, scaled to the window,
  // shows the EGA's green.
  bool greenAt(int x, int y) {
    const std::vector<char> pixels = picture();
    const size_t at = static_cast<size_t>((2 * y + 1) * height_ / 700) * bytesPerLine_ +
                      static_cast<size_t>((2 * x + 1) * width_ / 1280) * 4;
    return at + 2 < pixels.size() && pixels[at] == 0 && pixels[at + 1] == char(0xAA) &&
           pixels[at + 2] == 0;
  }
  void send(const char* key, int type) {
    XKeyEvent event{};
    event.type = type;
    event.display = display_;
    event.window = window_;
    event.root = DefaultRootWindow(display_);
    event.time = CurrentTime;
    event.same_screen = True;
    event.keycode = XKeysymToKeycode(display_, XStringToKeysym(key));
    XSendEvent(display_, window_, True, type == KeyPress ? KeyPressMask : KeyReleaseMask,
               reinterpret_cast<XEvent*>(&event));
    XFlush(display_);
  }
  void press(const char* key) {
    send(key, KeyPress);
    std::this_thread::sleep_for(40ms);
    send(key, KeyRelease);
  }

  // Polls the picture until it has stayed the same for `still`; the time of
  // its last change, none if it never settles before `until`.
  std::optional<Clock::time_point> settle(Clock::duration still, Clock::time_point until) {
    std::vector<char> last = picture();
    Clock::time_point changed = Clock::now();
    while (Clock::now() < until) {
      std::this_thread::sleep_for(2ms);
      std::vector<char> now = picture();
      if (now != last) {
        last = std::move(now);
        changed = Clock::now();
      } else if (!last.empty() && Clock::now() - changed >= still) {
        return changed;
      }
    }
    return std::nullopt;
  }

 private:
  Window search(Window under) {
    char* name = nullptr;
    if (XFetchName(display_, under, &name) && name) {
      const bool found = std::strcmp(name, "Zorvant II") == 0;
      XFree(name);
      if (found) return under;
    }
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, under, &root, &parent, &children, &count)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) found = search(children[i]);
    if (children) XFree(children);
    return found;
  }

  Display* display_;
  Window window_ = 0;
  int width_ = 0, height_ = 0;
  size_t bytesPerLine_ = 0;
};

bool ShowsAnything(const std::vector<char>& picture) {
  return std::ranges::any_of(picture, [](char byte) { return byte != 0; });
}

// Start to the window, its first frame and the settled menu.
bool MeasureStart(GameWindow& window, Clock::time_point start) {
  if (!window.find(start + 30s)) return false;
  const auto mapped = Clock::now();
  // SDL may replace the window it first made by another of the same title
  // as the renderer starts: a window that shows nothing is looked for again.
  for (std::vector<char> picture; !ShowsAnything(picture = window.picture());) {
    if (Clock::now() > start + 30s) return false;
    if (picture.empty()) window.find(start + 30s);
    std::this_thread::sleep_for(1ms);
  }
  const auto firstFrame = Clock::now();
  const auto menu = window.settle(2s, start + 60s);
  if (!menu) return false;
  std::printf("start to the window %.1f ms, to its first frame %.1f ms, to the menu %.1f ms\n",
              Ms(mapped - start), Ms(firstFrame - start), Ms(*menu - start));
  return true;
}

// From the menu: "Start New Game", level 1, a name, the keys kept, music.
bool StartPlaying(GameWindow& window) {
  const auto settled = [&] { return window.settle(500ms, Clock::now() + 20s).has_value(); };
  for (const char* key : {"Up", "Return", "Return", "Return", "Down", "Return"}) {
    window.press(key);
    if (!settled()) return false;
  }
  for (const char* key : {"b", "e", "n", "c", "h", "Return"}) window.press(key);
  if (!settled()) return false;
  window.press("Return");
  // The doors open and the level is announced before the question comes,
  // with its "No" highlighted.
  for (const auto until = Clock::now() + 60s; !window.greenAt(150, 78);) {
    if (Clock::now() > until) return false;
    std::this_thread::sleep_for(10ms);
  }
  window.press("Up");
  window.press("Return");
  return true;
}

// One move of the piece: from the key's sending to the first picture that
// differs, none if none comes within 200 ms.
std::optional<double> KeyToFrame(GameWindow& window, const char* key) {
  const std::vector<char> before = window.picture();
  const auto sent = Clock::now();
  window.send(key, KeyPress);
  std::optional<double> ms;
  while (!ms && Clock::now() - sent < 200ms) {
    if (window.picture() != before) ms = Ms(Clock::now() - sent);
  }
  std::this_thread::sleep_for(30ms);
  window.send(key, KeyRelease);
  return ms;
}

// The measure starts 3 s into play.
constexpr auto kIntoPlay = 3s;

void MeasurePlay(GameWindow& window, pid_t pid, double seconds) {
  std::this_thread::sleep_for(kIntoPlay);
  std::vector<double> latencies;
  int unseen = 0;
  const CpuTime cpuBefore = CpuNs(pid);
  const auto from = Clock::now();
  for (int move = 0; Clock::now() - from < std::chrono::duration<double>(seconds); ++move) {
    const auto next = Clock::now() + 500ms;
    if (const auto ms = KeyToFrame(window, move % 2 ? "Left" : "Right")) {
      latencies.push_back(*ms);
    } else {
      ++unseen;
    }
    std::this_thread::sleep_until(next);
  }
  const double wall = std::chrono::duration<double>(Clock::now() - from).count();
  const CpuTime cpuAfter = CpuNs(pid);
  const double cpu = (cpuAfter.all - cpuBefore.all) / 1e9;
  const double audio = (cpuAfter.audio - cpuBefore.audio) / 1e9;
  const auto [rss, own] = Memory(pid);
  std::printf(
      "in play with music: cpu %.2f %% over %.1f s (the audio thread %.2f %%, the rest %.2f %%), "
      "resident %.1f MB (its own %.1f MB)\n",
      100 * cpu / wall, wall, 100 * audio / wall, 100 * (cpu - audio) / wall, rss, own);
  std::ranges::sort(latencies);
  if (latencies.empty()) return;
  std::printf(
      "key sent to the frame that shows it: min %.1f ms, median %.1f ms, max %.1f ms "
      "(%zu moves, %d unseen)\n",
      latencies.front(), latencies[latencies.size() / 2], latencies.back(), latencies.size(),
      unseen);
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc >= 2 ? std::atof(argv[1]) : 20.0;
  if (seconds <= 0) {
    std::fprintf(stderr, "usage: play-cpu [SECONDS [OPTION...]]\n");
    return 2;
  }
  GameWindow window;
  if (!window.connected()) {
    std::fprintf(stderr, "play-cpu: no display (run it under xvfb-run)\n");
    return 2;
  }
  const fs::path folder = GameFolder();
  const auto start = Clock::now();
  const pid_t pid = StartGame(folder, {argv + std::min(argc, 2), argv + argc});
  bool measured = MeasureStart(window, start) && StartPlaying(window);
  if (measured)
    MeasurePlay(window, pid, seconds);
  else
    std::fprintf(stderr, "play-cpu: the game did not reach play\n");
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  fs::remove_all(folder);
  return measured ? 0 : 1;
}
