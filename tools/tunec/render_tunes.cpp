// Renders each built tune through the game's music device, on each emulation
// of its FM chip, to a WAV file of one pass and the first second of the next,
// so the loop's seam can be heard, and prints the figures to judge the mix by.
// Usage: render_tunes <output directory> <tune>...

#include "tools/common/build_files.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <span>
#include <string>
#include <vector>

#include "platform/music/music_device.h"
#include "platform/music/smf.h"
#include "tools/tunec/tune_analysis.h"

namespace {

constexpr uint32_t kRate = platform::MusicDevice::kSampleRate;
constexpr uint16_t kChannels = 2;
constexpr uint16_t kBitsPerSample = 16;
constexpr size_t kSeamFrames = kRate;  // what is heard of the next pass

void littleEndian(std::vector<uint8_t>& out, uint32_t value, int width) {
  for (int i = 0; i < width; ++i) out.push_back(value >> (8 * i) & 0xFF);
}

// A RIFF WAVE file of 16-bit PCM.
std::vector<uint8_t> wav(std::span<const int16_t> stereo) {
  const auto dataBytes = static_cast<uint32_t>(stereo.size() * sizeof(int16_t));
  constexpr uint16_t kBlockAlign = kChannels * kBitsPerSample / 8;
  std::vector<uint8_t> out;
  const auto tag = [&out](const char(&id)[5]) { out.insert(out.end(), id, id + 4); };
  tag("RIFF");
  littleEndian(out, 36 + dataBytes, 4);
  tag("WAVE");
  tag("fmt ");
  littleEndian(out, 16, 4);
  littleEndian(out, 1, 2);  // PCM
  littleEndian(out, kChannels, 2);
  littleEndian(out, kRate, 4);
  littleEndian(out, kRate * kBlockAlign, 4);
  littleEndian(out, kBlockAlign, 2);
  littleEndian(out, kBitsPerSample, 2);
  tag("data");
  littleEndian(out, dataBytes, 4);
  for (const int16_t s : stereo) littleEndian(out, static_cast<uint16_t>(s), 2);
  return out;
}

struct Chip {
  platform::OplEmulator emulator;
  const char* name;
  const char* wavSuffix;
};

// Players hear the default chip; the exact one beside it.
constexpr std::array kChips{Chip{platform::OplEmulator::Woody, "woody", ""},
                            Chip{platform::OplEmulator::Nuked, "nuked", "-nuked"}};

// The stretches over which the sides are compared.
constexpr size_t kStretchSeconds = 4;

bool renderOn(const Chip& chip, const std::filesystem::path& tune, std::span<const uint8_t> smf,
              const platform::Sequence& sequence, const std::filesystem::path& outputDir) {
  const size_t passFrames = sequence.endFrame;
  const auto stereo = tunec::renderLooping(smf, passFrames + kSeamFrames, chip.emulator);
  if (!stereo) return false;
  const std::span<const int16_t> pass(stereo->data(), 2 * passFrames);
  const auto seconds = tunec::blockLevels(pass, kRate);
  const auto [quietest, loudest] = std::minmax_element(seconds.begin(), seconds.end());
  // The stretch whose sides are most alike, and the one leaning furthest.
  double mostAlike = 0.0, furthestLean = 0.0;
  for (const auto stretch : tunec::blocksOf(pass, kStretchSeconds * kRate)) {
    mostAlike = std::max(mostAlike, tunec::stereoCorrelation(stretch));
    const double lean = tunec::sideBalance(stretch);
    if (std::abs(lean) > std::abs(furthestLean)) furthestLean = lean;
  }

  const auto wavPath = outputDir / (tune.stem().string() + chip.wavSuffix + ".wav");
  const auto bytes = wav(*stereo);
  if (!buildtool::writeFile(wavPath, bytes)) {
    std::cerr << wavPath.string() << ": cannot write\n";
    return false;
  }
  std::printf(
      "%-10s %s %6.1f s %6zu B  peak %6.1f dBFS  rms %6.1f dBFS  seconds %6.1f..%5.1f  "
      "voices %2d  seam %+5.1f dB  dc %.4f  L/R correlation %.2f (a stretch %.2f)  "
      "left %+4.1f dB (a stretch %+4.1f)  mono -%.1f dB  brightness %4.0f Hz\n",
      tune.filename().string().c_str(), chip.name, passFrames / double{kRate}, smf.size(),
      tunec::dbfs(tunec::peak(pass)), tunec::dbfs(tunec::rms(pass)),
      seconds.empty() ? 0.0 : *quietest, seconds.empty() ? 0.0 : *loudest,
      tunec::mostVoices(sequence), tunec::abruptnessAt(*stereo, passFrames), tunec::dcOffset(pass),
      tunec::stereoCorrelation(pass), mostAlike, tunec::sideBalance(pass), furthestLean,
      tunec::monoLoss(pass), tunec::brightness(pass));
  return true;
}

bool renderTune(const std::filesystem::path& tune, const std::filesystem::path& outputDir) {
  const std::string file = buildtool::readFile(tune).value_or("");
  const std::vector<uint8_t> smf(file.begin(), file.end());
  const auto parsed = platform::parseSmf(smf);
  const auto* sequence = std::get_if<platform::Sequence>(&parsed);
  if (!sequence) {
    std::cerr << tune.string() << ": not a tune the music device plays\n";
    return false;
  }
  bool rendered = true;
  for (const Chip& chip : kChips) {
    rendered = renderOn(chip, tune, smf, *sequence, outputDir) && rendered;
  }
  return rendered;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: render_tunes <output directory> <tune>...\n";
    return 2;
  }
  bool rendered = true;
  for (int i = 2; i < argc; ++i) rendered = renderTune(argv[i], argv[1]) && rendered;
  return rendered ? 0 : 1;
}
