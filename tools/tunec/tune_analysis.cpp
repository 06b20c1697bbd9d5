#include "tools/tunec/tune_analysis.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>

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

// Phrase positions are counted in these steps of a quarter note, fine enough
// for 64th notes and triplets.
constexpr int kStepsPerQuarter = 96;
constexpr size_t kFewestPhraseNotes = 8;

// Reads a big-endian number or a variable-length quantity from SMF bytes;
// false once the bytes run out.
class SmfBytes {
 public:
  explicit SmfBytes(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  bool has(size_t count) const { return bytes_.size() - at_ >= count; }
  std::optional<uint32_t> bigEndian(size_t width) {
    if (!has(width)) return std::nullopt;
    uint32_t value = 0;
    for (size_t i = 0; i < width; ++i) value = value << 8 | bytes_[at_++];
    return value;
  }
  std::optional<uint32_t> quantity() {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      const auto byte = bigEndian(1);
      if (!byte) return std::nullopt;
      value = value << 7 | (*byte & 0x7F);
      if (!(*byte & 0x80)) return value;
    }
    return std::nullopt;
  }
  std::optional<std::span<const uint8_t>> take(size_t count) {
    if (!has(count)) return std::nullopt;
    const auto taken = bytes_.subspan(at_, count);
    at_ += count;
    return taken;
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
};

// One channel's notes in a run of bars, as the phrase comparison sees them:
// each note's start in steps from the run's start and its key, pitched keys
// taken from the run's lowest first key.
using PhraseKey = std::vector<int32_t>;

struct NoteStart {
  int64_t step;
  int key;
};

// The note starts of each channel, in steps from the tune's start.
std::array<std::vector<NoteStart>, 16> noteStarts(const TuneScore& tune) {
  std::array<std::vector<NoteStart>, 16> starts;
  const double quarter = tune.meter.quarterFrames();
  for (const platform::MidiEvent& e : tune.sequence.events) {
    if ((e.status & 0xF0) != 0x90 || e.data2 == 0) continue;
    const auto step = std::llround(static_cast<double>(e.frame) * kStepsPerQuarter / quarter);
    starts[e.status & 0x0F].push_back({step, e.data1});
  }
  for (auto& channel : starts) {
    std::sort(channel.begin(), channel.end(), [](const NoteStart& a, const NoteStart& b) {
      return std::pair{a.step, a.key} < std::pair{b.step, b.key};
    });
  }
  return starts;
}

std::optional<PhraseKey> phraseAt(std::span<const NoteStart> notes, int64_t start, int64_t bar,
                                  int bars, bool drums) {
  const auto first = std::lower_bound(notes.begin(), notes.end(), start,
                                      [](const NoteStart& n, int64_t s) { return n.step < s; });
  const auto last = std::lower_bound(first, notes.end(), start + bars * bar,
                                     [](const NoteStart& n, int64_t s) { return n.step < s; });
  if (static_cast<size_t>(last - first) < kFewestPhraseNotes) return std::nullopt;
  std::vector<bool> barHasNote(static_cast<size_t>(bars), false);
  for (auto n = first; n != last; ++n)
    barHasNote[static_cast<size_t>((n->step - start) / bar)] = true;
  if (std::count(barHasNote.begin(), barHasNote.end(), false) > 1) return std::nullopt;
  const int base = drums ? 0 : first->key;  // the lowest of the first notes: they are sorted
  PhraseKey key{drums ? 1 : 0};
  for (auto n = first; n != last; ++n) {
    key.push_back(static_cast<int32_t>(n->step - start));
    key.push_back(n->key - base);
  }
  return key;
}

}  // namespace

double Meter::quarterFrames() const {
  return microsPerQuarter * kFrameRate / 1e6;
}

double Meter::barFrames() const {
  return quarterFrames() * beats * 4 / beatValue;
}

std::optional<Meter> meterOf(std::span<const uint8_t> smf) {
  constexpr uint8_t kMeta = 0xFF;
  constexpr uint8_t kTempo = 0x51;
  constexpr uint8_t kTimeSignature = 0x58;
  SmfBytes file(smf);
  const auto header = file.take(4);
  const auto headerLength = file.bigEndian(4);
  if (!header || !std::equal(header->begin(), header->end(), "MThd") || !headerLength ||
      !file.take(*headerLength) || !file.take(4) || !file.bigEndian(4)) {
    return std::nullopt;
  }
  // The tempo track's opening meta events, up to the first later event.
  Meter meter;
  while (file.has(1)) {
    const auto delta = file.quantity();
    const auto status = file.bigEndian(1);
    if (!delta || *delta != 0 || status != kMeta) break;
    const auto type = file.bigEndian(1);
    const auto length = file.quantity();
    if (!type || !length) return std::nullopt;
    const auto body = file.take(*length);
    if (!body) return std::nullopt;
    if (*type == kTempo && body->size() == 3) {
      meter.microsPerQuarter = (*body)[0] << 16 | (*body)[1] << 8 | (*body)[2];
    } else if (*type == kTimeSignature && body->size() == 4 && (*body)[1] < 5) {
      meter.beats = (*body)[0];
      meter.beatValue = 1 << (*body)[1];
    }
  }
  if (meter.microsPerQuarter == 0 || meter.beats == 0) return std::nullopt;
  return meter;
}

std::optional<std::pair<PhrasePlace, PhrasePlace>> sharedPhrase(std::span<const TuneScore> tunes,
                                                                int bars) {
  std::map<PhraseKey, PhrasePlace> heard;
  for (const TuneScore& tune : tunes) {
    const auto bar =
        std::llround(tune.meter.barFrames() * kStepsPerQuarter / tune.meter.quarterFrames());
    const auto starts = noteStarts(tune);
    std::map<PhraseKey, PhrasePlace> own;
    for (int channel = 0; channel < 16; ++channel) {
      const auto& notes = starts[channel];
      if (notes.empty()) continue;
      for (int64_t b = 0; b * bar <= notes.back().step; ++b) {
        const auto phrase = phraseAt(notes, b * bar, bar, bars, channel == kPercussionChannel);
        if (!phrase) continue;
        if (const auto before = heard.find(*phrase); before != heard.end()) {
          return std::pair{before->second, PhrasePlace{tune.name, channel, static_cast<int>(b)}};
        }
        own.try_emplace(*phrase, PhrasePlace{tune.name, channel, static_cast<int>(b)});
      }
    }
    heard.merge(own);
  }
  return std::nullopt;
}

double repeatedBarShare(const TuneScore& tune) {
  const auto bar =
      std::llround(tune.meter.barFrames() * kStepsPerQuarter / tune.meter.quarterFrames());
  const auto starts = noteStarts(tune);
  // Each bar's notes: channel, step within the bar and key.
  std::map<int64_t, std::vector<std::array<int64_t, 3>>> bars;
  for (int channel = 0; channel < 16; ++channel) {
    for (const NoteStart& n : starts[channel]) {
      bars[n.step / bar].push_back({channel, n.step % bar, n.key});
    }
  }
  const auto length = std::llround(static_cast<double>(tune.sequence.endFrame) * kStepsPerQuarter /
                                   tune.meter.quarterFrames());
  const int64_t barCount = (length + bar - 1) / bar;
  if (barCount == 0) return 0.0;
  std::vector<std::vector<std::array<int64_t, 3>>> heard;
  int64_t repeated = 0;
  for (auto& [index, notes] : bars) {
    std::sort(notes.begin(), notes.end());
    if (std::find(heard.begin(), heard.end(), notes) != heard.end()) {
      ++repeated;
    } else {
      heard.push_back(notes);
    }
  }
  return static_cast<double>(repeated) / static_cast<double>(barCount);
}

std::optional<std::vector<int16_t>> renderLooping(std::span<const uint8_t> smf, size_t frames,
                                                  platform::OplEmulator emulator) {
  platform::MusicDevice device(emulator);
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

std::vector<std::span<const int16_t>> blocksOf(std::span<const int16_t> stereo,
                                               size_t framesPerBlock) {
  std::vector<std::span<const int16_t>> blocks;
  for (size_t start = 0; start + 2 * framesPerBlock <= stereo.size(); start += 2 * framesPerBlock) {
    blocks.push_back(stereo.subspan(start, 2 * framesPerBlock));
  }
  return blocks;
}

std::vector<double> blockLevels(std::span<const int16_t> stereo, size_t framesPerBlock) {
  std::vector<double> levels;
  for (const auto block : blocksOf(stereo, framesPerBlock)) levels.push_back(dbfs(rms(block)));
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

double dcOffset(std::span<const int16_t> stereo) {
  const size_t frames = stereo.size() / 2;
  if (frames == 0) return 0.0;
  std::array<double, 2> sums{};
  for (size_t f = 0; f < frames; ++f) {
    sums[0] += stereo[2 * f];
    sums[1] += stereo[2 * f + 1];
  }
  return std::max(std::abs(sums[0]), std::abs(sums[1])) / static_cast<double>(frames) / kFullScale;
}

double stereoCorrelation(std::span<const int16_t> stereo) {
  const size_t frames = stereo.size() / 2;
  if (frames == 0) return 1.0;
  double left = 0.0, right = 0.0;
  for (size_t f = 0; f < frames; ++f) {
    left += stereo[2 * f];
    right += stereo[2 * f + 1];
  }
  left /= static_cast<double>(frames);
  right /= static_cast<double>(frames);
  double both = 0.0, leftSquares = 0.0, rightSquares = 0.0;
  for (size_t f = 0; f < frames; ++f) {
    const double l = stereo[2 * f] - left;
    const double r = stereo[2 * f + 1] - right;
    both += l * r;
    leftSquares += l * l;
    rightSquares += r * r;
  }
  if (leftSquares == 0.0 || rightSquares == 0.0) return leftSquares == rightSquares ? 1.0 : 0.0;
  return both / std::sqrt(leftSquares * rightSquares);
}

double sideBalance(std::span<const int16_t> stereo) {
  std::array<double, 2> squares{};
  for (size_t i = 0; i < stereo.size(); ++i)
    squares[i % 2] += static_cast<double>(stereo[i]) * stereo[i];
  return 10.0 * std::log10(std::max(squares[0], 1.0) / std::max(squares[1], 1.0));
}

double brightness(std::span<const int16_t> stereo) {
  double changes = 0.0, levels = 0.0;
  for (size_t i = 2; i < stereo.size(); ++i) {
    const double change = stereo[i] - stereo[i - 2];
    changes += change * change;
    levels += static_cast<double>(stereo[i]) * stereo[i];
  }
  if (levels == 0.0) return 0.0;
  // A sine of frequency f changes by 2 sin(pi f / rate) of its level a sample.
  const double ratio = std::min(std::sqrt(changes / levels) / 2.0, 1.0);
  return std::asin(ratio) * kFrameRate / std::numbers::pi;
}

double monoLoss(std::span<const int16_t> stereo) {
  const size_t frames = stereo.size() / 2;
  std::vector<int16_t> mono(2 * frames);
  for (size_t f = 0; f < frames; ++f) {
    const auto mean = static_cast<int16_t>((stereo[2 * f] + stereo[2 * f + 1]) / 2);
    mono[2 * f] = mono[2 * f + 1] = mean;
  }
  return dbfs(rms(stereo)) - dbfs(rms(mono));
}

}  // namespace tunec
