// music_bench [TUNE ...] [benchmark flags]: what the music costs, for each
// whole tune (by default every *.SQC of the game's run folder) on each
// emulation of the FM chip, as seconds of music per second of CPU:
//   mix_x    the machine's mix of speaker and music card, in the audio
//            device's buffers: sequencer, voice allocation, chip, mixing
//   chip_x   the emulator alone as AdPlug drives it (CWemuopl, CNemuopl)
//            given the same register writes at the same frames
//   added_%  how much more the mix costs than the bare chip
// The two run buffer by buffer in turn, so that a busy host slows both
// alike. Where the music falls silent the machine's chip rests, which the
// bare chip cannot: rests_% is the share of such buffers.
#include <adplug/nemuopl.h>
#include <adplug/wemuopl.h>
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/machine/headless_machine.h"
#include "platform/music/music_device.h"

namespace {

namespace fs = std::filesystem;
using platform::MusicDevice;
using platform::OplEmulator;

struct Emulator {
  const char* name;
  OplEmulator emulator;
};
constexpr Emulator kEmulators[] = {{"woody", OplEmulator::Woody}, {"nuked", OplEmulator::Nuked}};

constexpr size_t kBufferFrames = 960;  // the audio device's buffer
constexpr double kRate = MusicDevice::kSampleRate;

struct TimedWrite {
  uint64_t frame;
  uint16_t reg;
  uint8_t value;
};

// A whole tune, played once, and the register writes it makes.
struct Tune {
  std::string name;
  std::vector<uint8_t> bytes;
  size_t frames = 0;
  size_t restingFrames = 0;  // in buffers the chip made no sound for
  std::vector<TimedWrite> writes;
};

bool record(Tune& tune) {
  MusicDevice device;
  device.observeChipWrites([&](uint64_t frame, uint16_t reg, uint8_t value) {
    tune.writes.push_back({frame, reg, value});
  });
  if (!device.play(tune.bytes)) return false;
  std::vector<int16_t> buffer(2 * kBufferFrames);
  while (device.playing()) {
    if (!device.render(buffer.data(), kBufferFrames)) tune.restingFrames += kBufferFrames;
    tune.frames += kBufferFrames;
  }
  return true;
}

double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::unique_ptr<Copl> AdplugChip(OplEmulator emulator) {
  constexpr int rate = MusicDevice::kSampleRate;
  if (emulator == OplEmulator::Nuked) return std::make_unique<CNemuopl>(rate);
  return std::make_unique<CWemuopl>(rate, true, true);
}

// The bare chip, replaying a tune's register writes at their frames.
class BareChip {
 public:
  BareChip(const Tune& tune, OplEmulator emulator) : tune_(tune), chip_(AdplugChip(emulator)) {}

  void restart() {
    chip_->init();
    frame_ = 0;
    next_ = 0;
  }
  // Generates the next `frames` into `stereo`, writing registers as they fall due.
  void generate(int16_t* stereo, size_t frames) {
    const uint64_t end = frame_ + frames;
    while (frame_ < end) {
      for (; next_ < tune_.writes.size() && tune_.writes[next_].frame <= frame_; ++next_) {
        chip_->write(tune_.writes[next_].reg, tune_.writes[next_].value);
      }
      const uint64_t due = next_ < tune_.writes.size() ? tune_.writes[next_].frame : end;
      const auto span = static_cast<int>(std::min(due, end) - frame_);
      chip_->update(stereo, span);
      stereo += 2 * span;
      frame_ += static_cast<uint64_t>(span);
    }
  }

 private:
  const Tune& tune_;
  std::unique_ptr<Copl> chip_;
  uint64_t frame_ = 0;
  size_t next_ = 0;
};

// The whole tune, buffer by buffer, each buffer once through the machine's mix
// and once through the bare chip: taken in turn, the two see the same host.
void music(benchmark::State& state, const Tune& tune, OplEmulator emulator) {
  platform::MachineSettings settings = platform::HeadlessMachine::defaultSettings();
  settings.oplEmulator = emulator;
  platform::HeadlessMachine machine(settings);
  BareChip bare(tune, emulator);
  std::vector<int16_t> buffer(2 * kBufferFrames);
  double mixCpu = 0, chipCpu = 0;
  for (auto _ : state) {
    machine.music().play(tune.bytes);
    bare.restart();
    for (size_t done = 0; done < tune.frames; done += kBufferFrames) {
      const double start = threadCpuSeconds();
      machine.mixAudio(buffer.data(), kBufferFrames,
                       static_cast<uint64_t>(static_cast<double>(done) * 1e6 / kRate));
      benchmark::DoNotOptimize(buffer.data());
      const double mixed = threadCpuSeconds();
      bare.generate(buffer.data(), kBufferFrames);
      benchmark::DoNotOptimize(buffer.data());
      mixCpu += mixed - start;
      chipCpu += threadCpuSeconds() - mixed;
    }
  }
  const double seconds =
      static_cast<double>(tune.frames) / kRate * static_cast<double>(state.iterations());
  state.counters["mix_x"] = seconds / mixCpu;
  state.counters["chip_x"] = seconds / chipCpu;
  state.counters["added_%"] = 100.0 * (mixCpu / chipCpu - 1.0);
  state.counters["rests_%"] =
      100.0 * static_cast<double>(tune.restingFrames) / static_cast<double>(tune.frames);
}

// The console's report, and last the mix over the bare chip for all tunes, on
// each emulator.
class OverheadReporter : public benchmark::ConsoleReporter {
 public:
  // In colour on a terminal only.
  OverheadReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (!median && run.run_type != Run::RT_Iteration) continue;
      const auto mix = run.counters.find("mix_x"), chip = run.counters.find("chip_x");
      if (mix == run.counters.end() || chip == run.counters.end()) continue;
      // "music/EMULATOR/TUNE"
      const std::string name = run.run_name.str();
      const size_t from = name.find('/') + 1;
      figures_[name.substr(from, name.find('/', from) - from)].push_back(
          {mix->second.value, chip->second.value});
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& [emulator, tunes] : figures_) {
      double mixCpu = 0, chipCpu = 0;  // per second of music, over the tunes
      for (const auto& [mix, chip] : tunes) {
        mixCpu += 1.0 / mix;
        chipCpu += 1.0 / chip;
      }
      const auto count = static_cast<double>(tunes.size());
      std::printf(
          "all tunes on %s: music %.1fx real time, bare chip %.1fx: the mix adds %+.1f %%\n",
          emulator.c_str(), count / mixCpu, count / chipCpu, 100.0 * (mixCpu / chipCpu - 1.0));
    }
  }

 private:
  // mix_x and chip_x of each tune, by emulator
  std::map<std::string, std::vector<std::pair<double, double>>> figures_;
};

std::vector<fs::path> gameTunes() {
  std::vector<fs::path> tunes;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(ZORVANT_GAME_DIR, error)) {
    if (entry.path().extension() == ".SQC") tunes.push_back(entry.path());
  }
  std::sort(tunes.begin(), tunes.end());
  return tunes;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::vector<fs::path> paths(argv + 1, argv + argc);
  if (paths.empty()) paths = gameTunes();
  // Registered benchmarks keep a reference: the tunes live until the end.
  static std::vector<Tune> tunes;
  tunes.reserve(paths.size());
  for (const fs::path& path : paths) {
    std::ifstream in(path, std::ios::binary);
    Tune tune;
    tune.name = path.stem().string();
    tune.bytes.assign(std::istreambuf_iterator<char>(in), {});
    if (!record(tune)) {
      std::fprintf(stderr, "music_bench: %s is not a tune\n", path.c_str());
      return 1;
    }
    tunes.push_back(std::move(tune));
  }
  if (tunes.empty()) {
    std::fprintf(stderr, "usage: music_bench [TUNE.SQC ...] (no tunes in %s)\n", ZORVANT_GAME_DIR);
    return 2;
  }
  for (const auto& [name, emulator] : kEmulators) {
    for (const Tune& tune : tunes) {
      benchmark::RegisterBenchmark(("music/" + std::string(name) + "/" + tune.name).c_str(), music,
                                   tune, emulator)
          ->Unit(benchmark::kMillisecond);
    }
  }
  OverheadReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
