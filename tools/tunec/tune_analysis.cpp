#include "tools/tunec/tune_analysis.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/music/fm_bank.h"
#include "platform/music/music_device.h"

namespace tunec {
namespace {

constexpr double kFullScale = 32768.0;
constexpr double kFrameRate = platform::MusicDevice::kSampleRate;
constexpr uint8_t kPercussionChannel = 9;
// Frames of one abruptness window: 2 ms.
constexpr size_t kAbruptWindow = 96;

// The chip's envelope falls 96 dB in 2.4 ms at rate 15, twice as long for
// each rate below; rate 0 holds.
double framesToFall(int rate, double decibels) {
  if (rate == 0) return std::numeric_limits<double>::infinity();
  return 0.0024 * std::exp2(15 - rate) * decibels / 96.0 * kFrameRate;
}

constexpr double kInaudible = 48.0;

// When an operator's sound has fallen out of hearing, for a note keyed at
// `on` and let go at `off`.
double operatorFallsSilent(const platform::FmOperator& op, double on, double off) {
  const double afterRelease = off + framesToFall(op.release, kInaudible);
  const double decayed = framesToFall(op.decay, 3.0 * op.sustainLevel);
  if (!op.sustained)
    return std::min(afterRelease, on + decayed + framesToFall(op.release, kInaudible));
  if (op.sustainLevel == 15) return std::min(afterRelease, on + decayed);
  return afterRelease;
}

double fallsSilent(const platform::FmPatch& patch, double on, double off) {
  const double carrier = operatorFallsSilent(patch.carrier, on, off);
  return patch.additive ? std::max(carrier, operatorFallsSilent(patch.modulator, on, off))
                        : carrier;
}

struct SoundingNote {
  uint8_t channel;
  uint8_t key;
  const platform::FmPatch* patch;
  double on;
  bool held;
  double silentAt;
};

class VoiceCounter {
 public:
  void noteOn(double frame, uint8_t channel, uint8_t key) {
    const platform::FmPatch* patch = &platform::kFmBank.programs[programs_[channel]];
    if (channel == kPercussionChannel) {
      if (!platform::kFmBank.drums[key].mapped) return;
      patch = &platform::kFmBank.drums[key].patch;
    }
    noteOff(frame, channel, key);
    std::erase_if(notes_,
                  [frame](const SoundingNote& n) { return !n.held && n.silentAt <= frame; });
    notes_.push_back({channel, key, patch, frame, true, 0.0});
    most_ = std::max(most_, static_cast<int>(notes_.size()));
  }

  void noteOff(double frame, uint8_t channel, uint8_t key) {
    for (SoundingNote& n : notes_) {
      if (n.held && n.channel == channel && n.key == key) letGo(n, frame);
    }
  }

  void releaseAll(double frame) {
    for (SoundingNote& n : notes_) {
      if (n.held) letGo(n, frame);
    }
  }

  void programChange(uint8_t channel, uint8_t program) { programs_[channel] = program; }
  int most() const { return most_; }

 private:
  static void letGo(SoundingNote& n, double frame) {
    n.held = false;
    n.silentAt = fallsSilent(*n.patch, n.on, frame);
  }

  std::vector<SoundingNote> notes_;
  std::array<uint8_t, 16> programs_{};
  int most_ = 0;
};

}  // namespace

std::optional<std::vector<int16_t>> renderLooping(std::span<const uint8_t> smf, size_t frames) {
  platform::MusicDevice device;
  device.setLoop(true);
  if (!device.play(smf)) return std::nullopt;
  std::vector<int16_t> stereo(2 * frames);
  device.render(stereo.data(), frames);
  return stereo;
}

double dbfs(double amplitude) {
  return 20.0 * std::log10(std::max(amplitude, 1e-3) / kFullScale);
}

int peak(std::span<const int16_t> stereo) {
  int largest = 0;
  for (const int16_t s : stereo) largest = std::max(largest, std::abs(int{s}));
  return largest;
}

double rms(std::span<const int16_t> stereo) {
  if (stereo.empty()) return 0.0;
  double sum = 0.0;
  for (const int16_t s : stereo) sum += static_cast<double>(s) * s;
  return std::sqrt(sum / static_cast<double>(stereo.size()));
}

std::vector<double> blockLevels(std::span<const int16_t> stereo, size_t framesPerBlock) {
  std::vector<double> levels;
  for (size_t start = 0; start + 2 * framesPerBlock <= stereo.size(); start += 2 * framesPerBlock) {
    levels.push_back(dbfs(rms(stereo.subspan(start, 2 * framesPerBlock))));
  }
  return levels;
}

int mostVoices(const platform::Sequence& sequence) {
  VoiceCounter counter;
  const auto length = static_cast<double>(sequence.endFrame);
  for (const int pass : {0, 1}) {
    for (const platform::MidiEvent& e : sequence.events) {
      const double frame = static_cast<double>(e.frame) + pass * length;
      const uint8_t channel = e.status & 0x0F;
      switch (e.status & 0xF0) {
        case 0x90:
          if (e.data2 > 0) {
            counter.noteOn(frame, channel, e.data1);
            break;
          }
          [[fallthrough]];
        case 0x80:
          counter.noteOff(frame, channel, e.data1);
          break;
        case 0xC0:
          counter.programChange(channel, e.data1);
          break;
        default:
          break;
      }
    }
    counter.releaseAll((pass + 1) * length);
  }
  return counter.most();
}

double abruptnessAt(std::span<const int16_t> stereo, size_t frame) {
  // The RMS of the sample-to-sample change in each window.
  const size_t frames = stereo.size() / 2;
  std::vector<double> windows;
  for (size_t start = 1; start + kAbruptWindow <= frames; start += kAbruptWindow / 2) {
    double sum = 0.0;
    for (size_t f = start; f < start + kAbruptWindow; ++f) {
      for (size_t side = 0; side < 2; ++side) {
        const double step = stereo[2 * f + side] - stereo[2 * (f - 1) + side];
        sum += step * step;
      }
    }
    windows.push_back(std::sqrt(sum / (2 * kAbruptWindow)));
  }
  if (windows.empty()) return 0.0;
  const size_t atSeam = std::min(frame / (kAbruptWindow / 2), windows.size() - 1);
  // The seam window and its neighbours, so the change cannot fall between two.
  double seam = 0.0;
  for (size_t w = atSeam > 0 ? atSeam - 1 : 0; w <= std::min(atSeam + 1, windows.size() - 1); ++w) {
    seam = std::max(seam, windows[w]);
  }
  std::vector<double> sorted = windows;
  const auto percentile = sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() * 99 / 100);
  std::nth_element(sorted.begin(), percentile, sorted.end());
  return 20.0 * std::log10(std::max(seam, 1e-3) / std::max(*percentile, 1e-3));
}

}  // namespace tunec
