#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <vector>

#include "platform/music/music_device.h"
#include "platform/music/smf.h"
#include "tools/tunec/tune_analysis.h"
#include "tools/tunec/tune_compiler.h"

namespace {

constexpr size_t kRate = platform::MusicDevice::kSampleRate;
constexpr size_t kBlock = kRate / 4;
// A tune pauses for breath, never for longer than this.
constexpr size_t kLongestQuiet = 2 * kRate;
// Well under the mix and well above the chip's idle hum.
constexpr double kQuietBelowDbfs = -50.0;
// Headroom kept below full scale, so no sample ever clips.
constexpr double kLoudestDbfs = -1.0;
constexpr int kChipVoices = 18;

const std::vector<std::string> kTunes{"GMENU", "ZM1", "ZM2", "ZM3", "ZM4",
                                      "ZM5",   "ZM6", "ZM7", "ZM8"};

std::vector<uint8_t> readTune(const std::string& name) {
  std::ifstream in(std::string(ZORVANT_GAME_DIR) + "/" + name + ".SQC", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Heard {
  std::string name;
  size_t bytes = 0;
  bool parsed = false;
  double seconds = 0.0;
  int voices = 0;
  bool played = false;
  double peakDbfs = 0.0;
  size_t longestQuietFrames = 0;
};

// One pass of the tune on the music device, measured.
Heard listen(const std::string& name) {
  Heard heard{name};
  const auto smf = readTune(name);
  heard.bytes = smf.size();
  const auto parsed = platform::parseSmf(smf);
  const auto* sequence = std::get_if<platform::Sequence>(&parsed);
  if (!sequence) return heard;
  heard.parsed = true;
  heard.seconds = static_cast<double>(sequence->endFrame) / kRate;
  heard.voices = tunec::mostVoices(*sequence);
  const auto stereo = tunec::renderLooping(smf, sequence->endFrame);
  if (!stereo) return heard;
  heard.played = true;
  heard.peakDbfs = tunec::dbfs(tunec::peak(*stereo));
  size_t quiet = 0;
  for (const double level : tunec::blockLevels(*stereo, kBlock)) {
    quiet = level < kQuietBelowDbfs ? quiet + kBlock : 0;
    heard.longestQuietFrames = std::max(heard.longestQuietFrames, quiet);
  }
  return heard;
}

// Each tune renders on its own device, all at once.
std::vector<Heard> listenToAll() {
  std::vector<std::future<Heard>> pending;
  for (const auto& name : kTunes) pending.push_back(std::async(std::launch::async, listen, name));
  std::vector<Heard> all;
  for (auto& p : pending) all.push_back(p.get());
  return all;
}

TEST(Tunes, EveryTuneIsSmallPlaysAMinuteToTwoSoundsThroughoutAndNeverClips) {
  for (const Heard& tune : listenToAll()) {
    SCOPED_TRACE(tune.name);
    ASSERT_GT(tune.bytes, 0u) << "missing";
    EXPECT_LT(tune.bytes, 65536u);
    ASSERT_TRUE(tune.parsed);
    EXPECT_GE(tune.seconds, 60.0);
    EXPECT_LE(tune.seconds, 120.0);
    ASSERT_TRUE(tune.played);
    EXPECT_LE(tune.longestQuietFrames, kLongestQuiet) << "a silent stretch";
    EXPECT_LT(tune.peakDbfs, kLoudestDbfs);
    EXPECT_LE(tune.voices, kChipVoices) << "a ringing voice would be taken";
  }
}

struct BadTune {
  const char* source;
  int line;
  const char* message;
};

constexpr const char* kHeader =
    "tempo 120\n"
    "part lead channel 1 program 80\n"
    "part drums channel 10\n"
    "section A\n";

TEST(TuneCompiler, NamesTheLineAndTheFault) {
  const BadTune kCases[] = {
      {"lead: c4 d e |\n", 5, "bar line 3/4 into a 4/4 bar"},
      {"lead: c1 |\ndrums: kick2\nsong A\n", 6, "drums lasts 1/2 where section A lasts 1/1"},
      {"lead: h4 r2. |\n", 5, "'h4' is not a note"},
      {"lead: c3 r2. |\n", 5, "a length is 1, 2, 4, 8, 16, 32 or 64: 'c3'"},
      {"drums: bongos4 r2. |\n", 5, "'bongos4' is not a drum"},
      {"lead: (c4 d)*2 (e f\n", 5, "'(' is never closed"},
      {"lead: c4 d e f)*2\n", 5, "')' without '('"},
      {"lead: (c4 d e f)*65\n", 5, "a repeat count must be 1..64, not '65'"},
      {"lead: c2~ d2 |\n", 5, "a tied note is not continued by the next sound"},
      {"lead: [c e c]1 |\n", 5, "a chord holds a note twice"},
      {"lead: o9 g'1 |\n", 5, "'g'1' is out of the MIDI range"},
      {"lead: v0 c1 |\n", 5, "a velocity must be 1..127, not '0'"},
      {"bass: c1 |\n", 5, "no part named 'bass'"},
      {"lead: c1 |\nsong A B\n", 6, "no section named 'B' above"},
      {"lead: c1 |\nsong A+30\n", 6, "a transposition must be 0..24, not '30'"},
      {"lead: c1 |\n", 5, "no song line says which sections play"},
      {"lead: c1 |\ntempo 90\n", 6, "the tempo comes before the sections"},
      {"lead: c1 |\nchorus\n", 6, "unknown statement 'chorus'"},
      {"lead: c1 |\nsong A\npart pad channel 2\n", 7, "each part comes before the sections"},
      {"lead: (((((((((c1\n", 5, "repeats nest too deep"},
  };
  for (const BadTune& bad : kCases) {
    SCOPED_TRACE(bad.source);
    const auto result = tunec::compileTune(std::string(kHeader) + bad.source);
    const auto* error = std::get_if<tunec::TuneError>(&result);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->line, bad.line);
    EXPECT_NE(error->message.find(bad.message), std::string::npos) << error->message;
  }
}

TEST(TuneCompiler, RepeatsAndTransposedSectionsComeOutAsTheyAreWritten) {
  const auto result = tunec::compileTune(std::string(kHeader) +
                                         "lead: (c4 e)*2 |\n"
                                         "drums: kick1 |\n"
                                         "song A A+2\n");
  const auto* midi = std::get_if<std::vector<uint8_t>>(&result);
  ASSERT_NE(midi, nullptr);
  const auto parsed = platform::parseSmf(*midi);
  const auto* sequence = std::get_if<platform::Sequence>(&parsed);
  ASSERT_NE(sequence, nullptr);
  EXPECT_EQ(sequence->endFrame, 4 * kRate) << "two bars of 4/4 at 120";
  std::vector<int> leadKeys, drumKeys;
  for (const auto& e : sequence->events) {
    if ((e.status & 0xF0) != 0x90 || e.data2 == 0) continue;
    ((e.status & 0x0F) == 9 ? drumKeys : leadKeys).push_back(e.data1);
  }
  EXPECT_EQ(leadKeys, (std::vector<int>{60, 64, 60, 64, 62, 66, 62, 66}));
  EXPECT_EQ(drumKeys, (std::vector<int>{36, 36})) << "drums are not transposed";
}

}  // namespace
