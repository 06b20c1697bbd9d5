// The game's sound through a real sound server: a PulseAudio of the test's
// own (a null sink, in the test's folder, ended by its process id), the
// game on SDL's pulseaudio driver, the sink's monitor recorded with parec.
// In the menu the tune plays; choosing the sound item clicks (C6 to the tick's
// end, 20 ms of silence, E6 to the next tick's end) and silences the game;
// choosing it again clicks once more. The clicks sound where the recording
// of the run (--record) has the keys. The recordings are kept in the build
// folder's sound-server/. Skipped with one line where PulseAudio
// cannot start; without a display it fails (ZORVANT_NO_DISPLAY=1 skips it).

#include <fcntl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/sound/muzix.h"
#include "tests/game/shell/x_window.h"
#include "tests/support/child_process.h"
#include "tests/support/recording_text.h"
#include "tests/support/test_directory.h"
#include "tests/support/ticks.h"

namespace game::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::ChildProcess;
using testsupport::RecordingText;

const fs::path kBuild = ZORVANT_BUILD_DIR;
constexpr int kRate = 48'000;
// The click's notes, as the game's note table has them.
const double kC6 = NoteTable[Muzix::C6], kE6 = NoteTable[Muzix::E6];
constexpr uint8_t kReturnKey = 0x1C, kDownKey = 0x50;

// The key presses of a recorded run: machine time in microseconds, make code.
std::vector<std::pair<double, int>> KeyPresses(const fs::path& recording) {
  std::ifstream file(recording, std::ios::binary);
  std::istringstream in(RecordingText(std::string(std::istreambuf_iterator<char>(file), {})));
  std::vector<std::pair<double, int>> keys;
  double clock = 0;
  bool begun = false;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (!begun) {
      begun = kind == "begin";
      continue;
    }
    if (kind == "c") {
      double delta = 0;
      words >> delta;
      clock += delta;
    } else if (kind == "k") {
      std::string make;
      words >> make;
      keys.emplace_back(clock, std::stoi(make, nullptr, 16));
    }
  }
  return keys;
}

// The monitor's recording, one mono sample a frame.
struct Sound {
  std::vector<double> samples;

  explicit Sound(const fs::path& raw) {
    std::ifstream in(raw, std::ios::binary);
    int16_t frame[2];
    while (in.read(reinterpret_cast<char*>(frame), sizeof frame)) {
      samples.push_back((frame[0] + frame[1]) / 2.0);
    }
  }
  size_t at(double micros) const {
    return static_cast<size_t>(std::max(0.0, micros) * kRate / 1e6);
  }
  double micros(size_t sample) const { return sample * 1e6 / kRate; }
  double rms(size_t from, size_t n) const {
    double sum = 0;
    for (size_t i = from; i < from + n && i < samples.size(); ++i) sum += samples[i] * samples[i];
    return std::sqrt(sum / static_cast<double>(n));
  }
  // The share of the window's energy at `hertz` (Goertzel).
  double share(size_t from, size_t n, double hertz) const {
    const double w = 2 * std::numbers::pi * hertz / kRate;
    double s1 = 0, s2 = 0, energy = 0;
    for (size_t i = from; i < from + n && i < samples.size(); ++i) {
      const double s0 = samples[i] + 2 * std::cos(w) * s1 - s2;
      s2 = s1;
      s1 = s0;
      energy += samples[i] * samples[i];
    }
    const double power = s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2;
    return energy > 0 ? 2 * power / (static_cast<double>(n) * energy) : 0;
  }
};

constexpr size_t kStep = kRate / 1000;      // 1 ms
constexpr size_t kWindow = 2 * kStep;       // a note's pitch is told over 2 ms
constexpr double kLoud = 300, kQuiet = 50;  // RMS of the speaker's tone, of silence

// A stretch of one note: where it starts and ends, in samples.
struct Stretch {
  size_t from = 0, end = 0;
  double length(const Sound& sound) const { return sound.micros(end - from); }
};

// The first stretch of at least `shortest` in [from, end) where `hertz` holds
// most of the sound.
std::optional<Stretch> NoteIn(const Sound& sound, size_t from, size_t end, double hertz,
                              double shortest) {
  end = std::min(end, sound.samples.size() - kWindow);
  const auto holds = [&](size_t at) {
    return sound.rms(at, kWindow) > kLoud && sound.share(at, kWindow, hertz) > 0.5;
  };
  for (size_t at = from; at < end; at += kStep) {
    if (!holds(at)) continue;
    size_t last = at;
    while (last + kStep < end && holds(last + kStep)) last += kStep;
    // A window holds the note while most of it is in it: half a window each side.
    const Stretch note{at + kWindow / 2, last + kWindow / 2};
    if (note.length(sound) >= shortest) return note;
    at = last;
  }
  return std::nullopt;
}

bool Installed(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null").c_str()) == 0;
}

TEST(SoundServer, TheMenuTuneAndTheSoundItemsClicksArriveAndTheGameFallsSilent) {
  if (std::getenv("ZORVANT_NO_DISPLAY")) GTEST_SKIP() << "ZORVANT_NO_DISPLAY is set";
  for (const char* program : {"pulseaudio", "parec"}) {
    if (!Installed(program)) GTEST_SKIP() << program << " is not installed (install-deps.sh)";
  }
  XWindow window;
  ASSERT_TRUE(window.connected()) << "no display: run under xvfb-run";
  testsupport::TestDirectory folder;
  const fs::path& dir = folder.path();
  const std::string server = "unix:" + (dir / "native").string();
  const ChildProcess::Environment own = {{"HOME", dir.string()},
                                         {"XDG_RUNTIME_DIR", (dir / "runtime").string()},
                                         {"XDG_CONFIG_HOME", (dir / "config").string()},
                                         {"XDG_STATE_HOME", (dir / "state").string()},
                                         {"XDG_DATA_HOME", (dir / "data").string()},
                                         {"PULSE_SERVER", server}};
  fs::create_directories(dir / "runtime");
  ChildProcess pulse(
      {"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
       "--system=no", "-L", "module-null-sink sink_name=zorvant rate=48000 channels=2", "-L",
       "module-native-protocol-unix auth-anonymous=1 socket=" + (dir / "native").string()},
      dir, own);
  for (const auto until = std::chrono::steady_clock::now() + 15s; !fs::exists(dir / "native");) {
    if (!pulse.running() || std::chrono::steady_clock::now() > until) {
      std::ifstream log(dir / "pulseaudio.log");
      std::string last, line;
      while (std::getline(log, line)) last = line;
      GTEST_SKIP() << "PulseAudio cannot start here: " << last;
    }
    std::this_thread::sleep_for(20ms);
  }
  const int raw = open((dir / "monitor.raw").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ChildProcess parec({"parec", "--device=zorvant.monitor", "--raw", "--format=s16le",
                      "--rate=48000", "--channels=2", "--latency-msec=20"},
                     dir, own, raw);
  close(raw);

  ChildProcess::Environment game = own;
  game.emplace_back("SDL_AUDIODRIVER", "pulseaudio");
  const fs::path recording = dir / "run.rec";
  ChildProcess zorvant({(kBuild / "zorvant").string(), "/T", "--record", recording.string()}, dir,
                       game);
  ASSERT_TRUE(window.find("Zorvant II", 60s)) << "no window named Zorvant II";
  std::this_thread::sleep_for(4s);  // the menu, and its tune a while
  // From Continue down to the sound item; it silences the game, and again
  // sounds it; then down to Exit, Yes, and the closing box.
  for (const auto& [key, pause] : {std::pair{"Down", 700ms},
                                   {"Down", 700ms},
                                   {"Return", 2s},
                                   {"Return", 2s},
                                   {"Down", 700ms},
                                   {"Return", 1500ms},
                                   {"Return", 1500ms},
                                   {"Return", 0ms}}) {
    window.press(key);
    std::this_thread::sleep_for(pause);
  }
  EXPECT_EQ(zorvant.wait(30s), 0) << "see " << (dir / "zorvant.log");
  std::this_thread::sleep_for(300ms);
  parec.stop();

  // Kept for a look or a listen (raw 48 kHz stereo s16le).
  const fs::path kept = kBuild / "sound-server";
  fs::create_directories(kept);
  for (const char* file : {"monitor.raw", "run.rec", "pulseaudio.log", "zorvant.log"}) {
    fs::copy_file(dir / file, kept / file, fs::copy_options::overwrite_existing);
  }

  std::vector<double> returns, downs;
  for (const auto& [at, key] : KeyPresses(recording)) {
    if (key == kReturnKey) returns.push_back(at);
    if (key == kDownKey) downs.push_back(at);
  }
  ASSERT_EQ(returns.size(), 5u) << "the recording's Return presses";
  ASSERT_EQ(downs.size(), 3u);
  const Sound sound(dir / "monitor.raw");
  ASSERT_GT(sound.samples.size(), static_cast<size_t>(8 * kRate)) << "the monitor recorded little";

  // Each click: C6 from the key to a tick's end, 20 ms quiet, E6 to the next
  // tick's end. The first sounds over the tune, the others in silence.
  constexpr double kGap = 20'000;
  std::vector<Stretch> e6s;
  int c6sHeard = 0;
  for (size_t from = 0; e6s.size() < 3;) {
    SCOPED_TRACE("click " + std::to_string(e6s.size() + 1));
    const auto e6 = NoteIn(sound, from, sound.samples.size(), kE6, 20'000);
    ASSERT_TRUE(e6) << "no E6";
    EXPECT_NEAR(e6->length(sound), testsupport::kTickMicrosExact - kGap, 3'000)
        << "E6 to the tick's end";
    const size_t gapFrom = e6->from - sound.at(kGap);
    EXPECT_FALSE(NoteIn(sound, gapFrom + kStep, e6->from - kStep, kE6, 0) ||
                 NoteIn(sound, gapFrom + kStep, e6->from - kStep, kC6, 0))
        << "quiet between the notes";
    if (!e6s.empty()) {
      EXPECT_LT(sound.rms(gapFrom + 2 * kStep, sound.at(kGap) - 4 * kStep), kQuiet);
      // The C6 sounds from the key to the tick's end: from nothing to a tick.
      const size_t tickBefore = gapFrom - sound.at(testsupport::kTickMicrosExact);
      if (const auto c6 = NoteIn(sound, tickBefore, gapFrom + 2 * kStep, kC6, 2'000)) {
        EXPECT_NEAR(sound.micros(c6->end), sound.micros(gapFrom), 2'000) << "C6 to the gap";
        ++c6sHeard;
      }
    }
    e6s.push_back(*e6);
    from = e6->end;
  }
  EXPECT_GE(c6sHeard, 1) << "C6 came before neither click in silence";
  // The second click comes as long after the first as the keys that made it;
  // each sounds from the tick after its key.
  EXPECT_NEAR(sound.micros(e6s[1].from - e6s[0].from), returns[1] - returns[0],
              testsupport::kTickMicrosExact + 3'000)
      << "the clicks are where the game played them, within a tick";

  // The audio's time of a machine time, by the first click.
  const auto audio = [&](double machine) {
    return sound.micros(e6s[0].from) + machine - returns[0];
  };
  // The tune plays before the keys: sound in most 50 ms windows.
  const size_t window50 = kRate / 20;
  int sounding = 0, windows = 0;
  for (double t = audio(downs[0]) - 2.5e6; t < audio(downs[0]) - 1e5; t += 5e4, ++windows) {
    sounding += sound.rms(sound.at(t), window50) > 100;
  }
  EXPECT_GE(sounding, windows * 8 / 10) << "the menu tune";
  // Silence once the sound is off, and after the second click until the
  // highlight moves to Exit.
  const auto silent = [&](double fromMicros, double endMicros) {
    double loudest = 0;
    for (size_t i = sound.at(fromMicros); i < sound.at(endMicros) && i < sound.samples.size();
         ++i) {
      loudest = std::max(loudest, std::abs(sound.samples[i]));
    }
    return loudest;
  };
  EXPECT_LT(silent(audio(returns[0]) + 6e5, audio(returns[1]) - 1e5), kQuiet) << "the sound is off";
  EXPECT_LT(silent(sound.micros(e6s[1].end) + 3e5, audio(downs[2]) - 1e5), kQuiet)
      << "sound on again, but the tune is not played again";
}

}  // namespace
}  // namespace game::test
