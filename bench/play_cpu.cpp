// play-cpu [--launcher] [--menu] [SECONDS [OPTION...]]: ZORVANT_II in a
// window, as a player meets it, measured from outside; the options given
// ("--opl nuked", "/S", "--record FILE") go to the game. The program starts
// with /T in a folder of its own holding the run folder's data files, or with
// --launcher through the build folder's launcher `zorvant`, the way the desktop
// entry starts it, after a first start that brought the data files (so the
// start measured is one with nothing changed). A second connection to the X
// server watches the window and sends it keys as a window manager would. The
// lines give:
//  - start to the window, and to its first frame that shows anything;
//  - start to the main menu: the last change of the picture before it stays
//    still for two seconds (the game's own waits before the menu are
//    headless-level's first line);
//  - with --menu: the menu as it waits for the player, with its tune unless
//    /S is given, over SECONDS (default 20) after a 3 s warm-up: the CPU time
//    of all the program's threads over the wall time (and of SDL's audio
//    thread alone, where the FM chip plays), and its resident memory then,
//    all of it and its own part;
//  - otherwise in play with music (a new game at level 1, "Play Music?" Yes):
//    the same figures over SECONDS from 3 s into play while a player reads
//    the well from the picture and plays: each piece turned and moved where
//    it fits best, then dropped, so rows are cleared and levels finished (the
//    pages between levels answered, music again). Then how many pieces it
//    dropped and rows it cleared, and for its moves, from the key event's
//    sending to the first picture that differs. In play the game looks at the
//    keyboard once a BIOS tick (54.9 ms), so the median and the maximum hold
//    its own pace; the moves fall at uneven phases of the tick, and the
//    smallest is the nearest to a key read at once: the program's read to the
//    frame, plus the host's key event to the read (key-latency's figure).
// The window is closed at the end, as a player closes it, so that a
// recording made meanwhile ends as the game's do.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

struct Options {
  bool launcher = false;
  bool menu = false;
  double seconds = 20;
  std::vector<char*> gameOptions;
};

// The run folder's data files in a fresh folder, where the game may write;
// through the launcher the folder is its XDG_DATA_HOME, and the launcher
// brings the files into zorvant/ there.
fs::path GameFolder(bool launcher) {
  const fs::path folder = fs::temp_directory_path() / ("play-cpu-" + std::to_string(getpid()));
  fs::create_directories(folder);
  if (launcher) return folder;
  for (const auto& entry : fs::directory_iterator(ZORVANT_GAME_DIR)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && name != "ZORVANT_II" && name != "ZINTRO")
      fs::copy_file(entry.path(), folder / name, fs::copy_options::overwrite_existing);
  }
  return folder;
}

pid_t StartGame(const fs::path& folder, const Options& options, std::vector<char*> extra,
                bool quiet = false) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (chdir(folder.c_str()) != 0) _exit(127);
  if (quiet && !std::freopen("/dev/null", "w", stdout)) _exit(127);
  // The port's own settings at their defaults, whatever the host's are.
  setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  setenv("XDG_STATE_HOME", folder.c_str(), 1);
  setenv("XDG_DATA_HOME", folder.c_str(), 1);
  std::string program = options.launcher ? std::string(ZORVANT_LAUNCHER)
                                         : (fs::path(ZORVANT_GAME_DIR) / "ZORVANT_II").string();
  char play[] = "PLAY";
  std::vector<char*> argv = {program.data()};
  if (!options.launcher) argv.push_back(play);  // the launcher gives it
  argv.insert(argv.end(), extra.begin(), extra.end());
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  _exit(127);
}

// The launcher's first start, which brings the data files into the folder.
bool BringDataFiles(const fs::path& folder, const Options& options) {
  char version[] = "--version";
  std::fflush(stdout);
  const pid_t pid = StartGame(folder, options, {version}, /*quiet=*/true);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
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

// The window's pixels, 32 bits each, and the game's 640x350 picture in them.
struct Picture {
  std::vector<char> pixels;
  int width = 0, height = 0;
  size_t bytesPerLine = 0;

  bool empty() const { return pixels.empty(); }
  bool operator==(const Picture& other) const { return pixels == other.pixels; }
  // The game's pixel (x, y), scaled to the window: blue, green, red.
  const char* at(int x, int y) const {
    const size_t offset = static_cast<size_t>((2 * y + 1) * height / 700) * bytesPerLine +
                          static_cast<size_t>((2 * x + 1) * width / 1280) * 4;
    return offset + 2 < pixels.size() ? pixels.data() + offset : nullptr;
  }
  bool black(int x, int y) const {
    const char* p = at(x, y);
    return p && p[0] == 0 && p[1] == 0 && p[2] == 0;
  }
  // The EGA's green.
  bool green(int x, int y) const {
    const char* p = at(x, y);
    return p && p[0] == 0 && p[1] == char(0xAA) && p[2] == 0;
  }
};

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
  // None while the window is not on the screen.
  Picture picture() {
    XWindowAttributes a;
    if (!XGetWindowAttributes(display_, window_, &a) || a.map_state != IsViewable) return {};
    XImage* image = XGetImage(display_, window_, 0, 0, static_cast<unsigned>(a.width),
                              static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
    if (!image) return {};
    Picture picture{.pixels = {image->data,
                               image->data + static_cast<size_t>(image->bytes_per_line) * a.height},
                    .width = a.width,
                    .height = a.height,
                    .bytesPerLine = static_cast<size_t>(image->bytes_per_line)};
    XDestroyImage(image);
    return picture;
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
  // The window manager's close: what the player's click on the close box sends.
  void close() {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window_;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window_, False, NoEventMask, &event);
    XFlush(display_);
  }

  // Polls the picture until it has stayed the same for `still`; the time of
  // its last change, none if it never settles before `until`.
  std::optional<Clock::time_point> settle(Clock::duration still, Clock::time_point until) {
    Picture last = picture();
    Clock::time_point changed = Clock::now();
    while (Clock::now() < until) {
      std::this_thread::sleep_for(2ms);
      Picture now = picture();
      if (!(now == last)) {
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
};

bool ShowsAnything(const Picture& picture) {
  return std::ranges::any_of(picture.pixels, [](char byte) { return byte != 0; });
}

// Start to the window, its first frame and the settled menu.
bool MeasureStart(GameWindow& window, Clock::time_point start) {
  if (!window.find(start + 30s)) return false;
  const auto mapped = Clock::now();
  // SDL may replace the window it first made by another of the same title
  // as the renderer starts: a window that shows nothing is looked for again.
  for (Picture picture; !ShowsAnything(picture = window.picture());) {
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

// "Play Music?" is up, its "No" highlighted.
bool AsksForMusic(const Picture& picture) {
  return picture.green(150, 78);
}

void AnswerMusicYes(GameWindow& window) {
  window.press("Up");
  window.press("Return");
}

// The main menu with "Start New Game" highlighted, as a game over leaves it.
bool OffersNewGame(const Picture& picture) {
  return picture.green(230, 148);
}

// From the menu: "Start New Game", level 1, a name, the keys kept, music.
bool StartPlaying(GameWindow& window) {
  const auto settled = [&] { return window.settle(500ms, Clock::now() + 20s).has_value(); };
  if (!OffersNewGame(window.picture())) window.press("Up");
  for (const char* key : {"Return", "Return", "Return", "Down", "Return"}) {
    if (!settled()) return false;
    window.press(key);
  }
  if (!settled()) return false;
  for (const char* key : {"b", "e", "n", "c", "h", "Return"}) window.press(key);
  if (!settled()) return false;
  window.press("Return");
  // The doors open and the level is announced before the question comes.
  for (const auto until = Clock::now() + 60s; !AsksForMusic(window.picture());) {
    if (Clock::now() > until) return false;
    std::this_thread::sleep_for(10ms);
  }
  AnswerMusicYes(window);
  return true;
}

// --- The player

// The well as the picture shows it: the viewport from (11, 11), cell (x, y)
// the 12x12 square from (13x + 1, 13y + 1) in it, rows 0 to 23 in sight.
constexpr int kRows = 24;
constexpr int kMaxColumns = 26;
using Row = std::bitset<kMaxColumns>;

struct Grid {
  int width = 0;
  std::array<Row, kRows> rows{};

  bool at(int x, int y) const { return rows[static_cast<size_t>(y)][static_cast<size_t>(x)]; }
  void set(int x, int y) { rows[static_cast<size_t>(y)].set(static_cast<size_t>(x)); }
  bool operator==(const Grid&) const = default;
};

bool CellShown(const Picture& picture, int x, int y) {
  const int left = 11 + 13 * x + 1, top = 11 + 13 * y + 1;
  for (const int d : {2, 6, 9}) {
    if (!picture.black(left + d, top + d)) return true;
  }
  return false;
}

// The well's width: the columns left of the grey wall, which fills every row.
int WellWidth(const Picture& picture) {
  int width = 0;
  while (width < kMaxColumns) {
    bool emptySomewhere = false;
    for (int y = 0; y < kRows && !emptySomewhere; ++y)
      emptySomewhere = !CellShown(picture, width, y);
    if (!emptySomewhere) break;
    ++width;
  }
  return width;
}

Grid ReadWell(const Picture& picture, int width) {
  Grid grid;
  grid.width = width;
  for (int y = 0; y < kRows; ++y) {
    for (int x = 0; x < width; ++x) {
      if (CellShown(picture, x, y)) grid.set(x, y);
    }
  }
  return grid;
}

// The cells of `now` that are not in `settled`.
std::vector<std::pair<int, int>> Difference(const Grid& now, const Grid& settled) {
  std::vector<std::pair<int, int>> cells;
  for (int y = 0; y < kRows; ++y) {
    for (int x = 0; x < now.width; ++x) {
      if (now.at(x, y) && !settled.at(x, y)) cells.emplace_back(x, y);
    }
  }
  return cells;
}

// Every cell of `part` is in `whole`.
bool Contains(const Grid& whole, const Grid& part) {
  for (int y = 0; y < kRows; ++y) {
    if ((whole.rows[static_cast<size_t>(y)] & part.rows[static_cast<size_t>(y)]) !=
        part.rows[static_cast<size_t>(y)])
      return false;
  }
  return true;
}

// A piece's cells from its leftmost column and top row.
struct Shape {
  std::vector<std::pair<int, int>> cells;
  int left = 0, top = 0;  // where it was seen
  int width = 0;

  static Shape of(const std::vector<std::pair<int, int>>& cells) {
    Shape s;
    if (cells.empty()) return s;
    s.left = kMaxColumns, s.top = kRows;
    for (const auto& [x, y] : cells) s.left = std::min(s.left, x), s.top = std::min(s.top, y);
    for (const auto& [x, y] : cells) {
      s.cells.emplace_back(x - s.left, y - s.top);
      s.width = std::max(s.width, x - s.left + 1);
    }
    return s;
  }
  bool sameAs(const Shape& other) const { return cells == other.cells; }
  // A piece fits a box of 4x4 in every turn.
  bool plausible() const {
    return width <= 4 && std::ranges::all_of(cells, [](const auto& c) { return c.second < 4; });
  }
};

// Where a shape comes to rest dropped in column x, and the well then.
struct Landing {
  Grid well;
  int rowsCleared = 0;
  int restRow = 0;  // the shape's top row as it rests
};

std::optional<Landing> Drop(const Grid& well, const Shape& shape, int x, int fromRow) {
  const auto fits = [&](int top) {
    return std::ranges::all_of(shape.cells, [&](const auto& cell) {
      const int cx = x + cell.first, cy = top + cell.second;
      return cx >= 0 && cx < well.width && cy < kRows && (cy < 0 || !well.at(cx, cy));
    });
  };
  if (!fits(fromRow)) return std::nullopt;
  int top = fromRow;
  while (fits(top + 1)) ++top;
  Landing landing{.well = well, .restRow = top};
  for (const auto& [dx, dy] : shape.cells) {
    if (top + dy < 0) return std::nullopt;  // out of the well: lost
    landing.well.set(x + dx, top + dy);
  }
  // Full rows go; the rows above come down.
  Grid cleared{.width = well.width};
  int to = kRows - 1;
  for (int y = kRows - 1; y >= 0; --y) {
    if (static_cast<int>(landing.well.rows[static_cast<size_t>(y)].count()) == well.width) {
      ++landing.rowsCleared;
      continue;
    }
    cleared.rows[static_cast<size_t>(to--)] = landing.well.rows[static_cast<size_t>(y)];
  }
  landing.well = cleared;
  return landing;
}

// The usual measure of a well for a player who plans one piece ahead: low
// pieces, cleared rows, few holes and a smooth surface.
double Merit(const Landing& landing, const Shape& shape) {
  const Grid& w = landing.well;
  int holes = 0, rowTransitions = 0, columnTransitions = 0, wells = 0;
  for (int y = 0; y < kRows; ++y) {
    bool last = true;  // the walls count as filled
    for (int x = 0; x < w.width; ++x) {
      rowTransitions += w.at(x, y) != last;
      last = w.at(x, y);
    }
    rowTransitions += !last;
  }
  for (int x = 0; x < w.width; ++x) {
    bool last = false, covered = false;
    for (int y = 0; y < kRows; ++y) {
      columnTransitions += w.at(x, y) != last;
      last = w.at(x, y);
      covered |= last;
      holes += covered && !last;
    }
    columnTransitions += !last;
    for (int y = 0; y < kRows; ++y) {
      if (w.at(x, y)) break;
      const bool leftFull = x == 0 || w.at(x - 1, y),
                 rightFull = x == w.width - 1 || w.at(x + 1, y);
      if (leftFull && rightFull) ++wells;
    }
  }
  int shapeHeight = 0;
  for (const auto& cell : shape.cells) shapeHeight = std::max(shapeHeight, cell.second + 1);
  const double height = kRows - landing.restRow - (shapeHeight - 1) / 2.0;
  return -4.5 * height + 3.4 * landing.rowsCleared * shapeHeight - 3.2 * rowTransitions -
         9.3 * columnTransitions - 7.9 * holes - 3.4 * wells;
}

// A player who reads the well from the picture: for each new piece it looks
// at the piece in each of its turns, chooses the turn and column where it
// fits best, moves it there and drops it. It keeps the well as it expects it
// after each landing, and reads it again when the picture shows otherwise
// (a level's new well, rows the game added).
class WellPlayer {
 public:
  explicit WellPlayer(GameWindow& window) : window_(window) {}

  // Plays until `until`; the times from each move's key to the frame that showed it.
  void play(Clock::time_point until) {
    while (Clock::now() < until) {
      if (!playPiece()) betweenPieces();
    }
  }
  int pieces() const { return pieces_; }
  int rowsCleared() const { return rowsCleared_; }
  int levels() const { return levels_; }
  int gamesLost() const { return gamesLost_; }
  const std::vector<double>& moveLatencies() const { return latencies_; }
  int unseenMoves() const { return unseen_; }

 private:
  // The falling piece fully in sight (its top below the first row, where
  // pieces come in), as two looks agree on it.
  std::optional<Shape> fallingPiece() {
    std::optional<Shape> last;
    for (const auto until = Clock::now() + 2s; Clock::now() < until;) {
      const Picture picture = window_.picture();
      if (AsksForMusic(picture)) return std::nullopt;
      const int width = WellWidth(picture);
      if (width < 4) return std::nullopt;  // no well on the screen
      const Grid now = ReadWell(picture, width);
      if (width != settled_.width || !Contains(now, settled_)) {
        if (!resync(picture)) return std::nullopt;
        continue;
      }
      const Shape piece = Shape::of(Difference(now, settled_));
      if (piece.cells.empty() || piece.top < 1) {
        last.reset();
      } else if (!piece.plausible()) {
        if (!resync(picture)) return std::nullopt;
      } else if (last && piece.sameAs(*last)) {
        return piece;
      } else {
        last = piece;
      }
      std::this_thread::sleep_for(20ms);
    }
    return std::nullopt;
  }

  // The settled cells, from the falling piece's next step down: in each
  // column the piece's cells move down by one, so the cell it leaves and the
  // cell it reaches bound them. False when the picture changed otherwise.
  bool resync(const Picture& first) {
    const int width = WellWidth(first);
    const Grid before = ReadWell(first, width);
    Grid after = before;
    for (const auto until = Clock::now() + 2s; after == before;) {
      if (Clock::now() > until) return false;
      std::this_thread::sleep_for(10ms);
      const Picture picture = window_.picture();
      if (WellWidth(picture) != width) return false;
      after = ReadWell(picture, width);
    }
    settled_ = after;
    for (int x = 0; x < width; ++x) {
      int left = -1, reached = -1, changes = 0;
      for (int y = 0; y < kRows; ++y) {
        if (before.at(x, y) == after.at(x, y)) continue;
        ++changes;
        (before.at(x, y) ? left : reached) = y;
      }
      if (changes == 0) continue;
      if (changes != 2 || left < 0 || reached <= left) {
        settled_ = Grid{};
        return false;
      }
      for (int y = left + 1; y <= reached; ++y)
        settled_.rows[static_cast<size_t>(y)].reset(static_cast<size_t>(x));
    }
    return true;
  }

  // The piece as it now shows; none when it has gone from sight.
  std::optional<Shape> look() {
    const Shape now = Shape::of(Difference(ReadWell(window_.picture(), settled_.width), settled_));
    if (now.cells.empty()) return std::nullopt;
    return now;
  }

  // A key, then the first picture that differs; the time between for a move.
  void key(const char* name, bool move) {
    const Picture before = window_.picture();
    const auto sent = Clock::now();
    window_.send(name, KeyPress);
    std::optional<double> ms;
    while (!ms && Clock::now() - sent < 200ms) {
      if (!(window_.picture() == before)) ms = Ms(Clock::now() - sent);
    }
    std::this_thread::sleep_for(15ms);
    window_.send(name, KeyRelease);
    if (!move) return;
    if (ms) {
      latencies_.push_back(*ms);
    } else {
      ++unseen_;
    }
  }

  // The dropped piece at rest and the full rows gone: the well as expected.
  void awaitLanding() {
    for (const auto until = Clock::now() + 2s; Clock::now() < until;) {
      const Picture picture = window_.picture();
      if (WellWidth(picture) == settled_.width &&
          Contains(ReadWell(picture, settled_.width), settled_))
        return;
      std::this_thread::sleep_for(10ms);
    }
  }

  bool playPiece() {
    auto piece = fallingPiece();
    if (!piece) return false;
    // The piece in each turn, as the rotation key shows it the first time
    // the piece comes.
    std::vector<Shape>& turns = turnsOf_[piece->cells];
    int turned = 0;
    if (turns.empty()) {
      turns = {*piece};
      for (turned = 1; turned < 4; ++turned) {
        key("space", false);
        const auto seen = look();
        if (!seen) {
          turns.clear();
          return false;
        }
        turns.push_back(*seen);
      }
      turned = 3;
    }
    int best = -1, bestColumn = 0;
    double bestMerit = -1e300;
    for (int turn = 0; turn < 4; ++turn) {
      for (int x = 0; x + turns[turn].width <= settled_.width; ++x) {
        const auto landing = Drop(settled_, turns[turn], x, piece->top);
        if (!landing) continue;
        const double merit = Merit(*landing, turns[turn]);
        if (merit > bestMerit) bestMerit = merit, best = turn, bestColumn = x;
      }
    }
    if (best < 0) return false;
    for (; turned != best; turned = (turned + 1) % 4) key("space", false);
    for (int tries = 0; tries < 2 * kMaxColumns; ++tries) {
      const auto seen = look();
      if (!seen) return false;
      if (seen->left == bestColumn) {
        const auto landing = Drop(settled_, *seen, seen->left, seen->top);
        if (!landing) return false;
        key("Next", false);
        settled_ = landing->well;
        rowsCleared_ += landing->rowsCleared;
        ++pieces_;
        lastPiece_ = Clock::now();
        awaitLanding();
        return true;
      }
      key(seen->left < bestColumn ? "Right" : "Left", true);
    }
    return false;
  }

  // No piece falls: the music question, or one of the pages between levels,
  // each waiting for a key, once no piece has come for a while.
  void betweenPieces() {
    const Picture picture = window_.picture();
    if (AsksForMusic(picture)) {
      AnswerMusicYes(window_);
      ++levels_;
      settled_ = Grid{};
    } else if (OffersNewGame(picture)) {
      ++gamesLost_;
      StartPlaying(window_);
      settled_ = Grid{};
    } else if (Clock::now() - lastPiece_ > 3s) {
      window_.press("space");
    } else {
      return;
    }
    lastPiece_ = Clock::now();
  }

  GameWindow& window_;
  Grid settled_;
  int pieces_ = 0, rowsCleared_ = 0, levels_ = 0, gamesLost_ = 0;
  std::vector<double> latencies_;
  int unseen_ = 0;
  Clock::time_point lastPiece_ = Clock::now();
  std::map<std::vector<std::pair<int, int>>, std::vector<Shape>> turnsOf_;
};

// The measure starts 3 s into play, or into the menu.
constexpr auto kWarmUp = 3s;

struct Usage {
  double wall = 0, cpu = 0, audio = 0;
};

Usage Measure(pid_t pid, const std::function<void(Clock::time_point)>& during, double seconds) {
  const CpuTime before = CpuNs(pid);
  const auto from = Clock::now();
  during(from +
         std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)));
  const double wall = std::chrono::duration<double>(Clock::now() - from).count();
  const CpuTime after = CpuNs(pid);
  return {wall, (after.all - before.all) / 1e9, (after.audio - before.audio) / 1e9};
}

void Report(const char* what, const Usage& u, pid_t pid) {
  const auto [rss, own] = Memory(pid);
  std::printf(
      "%s: cpu %.2f %% over %.1f s (the audio thread %.2f %%, the rest %.2f %%), "
      "resident %.1f MB (its own %.1f MB)\n",
      what, 100 * u.cpu / u.wall, u.wall, 100 * u.audio / u.wall, 100 * (u.cpu - u.audio) / u.wall,
      rss, own);
}

void MeasureMenu(pid_t pid, double seconds) {
  std::this_thread::sleep_for(kWarmUp);
  const Usage u = Measure(
      pid, [](Clock::time_point until) { std::this_thread::sleep_until(until); }, seconds);
  Report("in the menu", u, pid);
}

void MeasurePlay(GameWindow& window, pid_t pid, double seconds) {
  WellPlayer player(window);
  player.play(Clock::now() + kWarmUp);
  const int piecesBefore = player.pieces(), rowsBefore = player.rowsCleared();
  const Usage u = Measure(
      pid, [&](Clock::time_point until) { player.play(until); }, seconds);
  Report("in play with music", u, pid);
  std::printf(
      "pieces dropped %d, rows cleared %d, levels begun %d, games lost %d (from the start of "
      "play: %d pieces, %d rows)\n",
      player.pieces() - piecesBefore, player.rowsCleared() - rowsBefore, player.levels(),
      player.gamesLost(), player.pieces(), player.rowsCleared());
  std::vector<double> latencies = player.moveLatencies();
  std::ranges::sort(latencies);
  if (latencies.empty()) return;
  std::printf(
      "key sent to the frame that shows it: min %.1f ms, median %.1f ms, max %.1f ms "
      "(%zu moves, %d unseen)\n",
      latencies.front(), latencies[latencies.size() / 2], latencies.back(), latencies.size(),
      player.unseenMoves());
}

// Closes the window as a player does, and waits for the game to end.
void CloseGame(GameWindow& window, pid_t pid) {
  window.close();
  for (const auto until = Clock::now() + 10s; Clock::now() < until;) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(10ms);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

std::optional<Options> ParseOptions(int argc, char** argv) {
  Options options;
  int at = 1;
  for (; at < argc && argv[at][0] == '-' && argv[at][1] == '-'; ++at) {
    const std::string_view flag = argv[at];
    if (flag == "--launcher") {
      options.launcher = true;
    } else if (flag == "--menu") {
      options.menu = true;
    } else {
      return std::nullopt;
    }
  }
  if (at < argc) options.seconds = std::atof(argv[at++]);
  if (options.seconds <= 0) return std::nullopt;
  options.gameOptions.assign(argv + at, argv + argc);
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  const auto options = ParseOptions(argc, argv);
  if (!options) {
    std::fprintf(stderr, "usage: play-cpu [--launcher] [--menu] [SECONDS [OPTION...]]\n");
    return 2;
  }
  GameWindow window;
  if (!window.connected()) {
    std::fprintf(stderr, "play-cpu: no display (run it under xvfb-run)\n");
    return 2;
  }
  const fs::path folder = GameFolder(options->launcher);
  if (options->launcher && !BringDataFiles(folder, *options)) {
    std::fprintf(stderr, "play-cpu: the launcher's first start failed\n");
    return 1;
  }
  char quick[] = "/T";
  std::vector<char*> gameArguments = {quick};
  gameArguments.insert(gameArguments.end(), options->gameOptions.begin(),
                       options->gameOptions.end());
  const auto start = Clock::now();
  const pid_t pid = StartGame(folder, *options, gameArguments);
  bool measured = MeasureStart(window, start);
  if (measured && options->menu) {
    MeasureMenu(pid, options->seconds);
  } else if (measured && (measured = StartPlaying(window))) {
    MeasurePlay(window, pid, options->seconds);
  }
  if (!measured)
    std::fprintf(stderr, "play-cpu: the game did not reach %s\n",
                 options->menu ? "its menu" : "play");
  CloseGame(window, pid);
  fs::remove_all(folder);
  return measured ? 0 : 1;
}
