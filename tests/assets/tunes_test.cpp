#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <future>
#include <iterator>
#include <optional>
#include <span>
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
// What the card's output coupling would remove, kept negligible.
constexpr double kLargestDcOffset = 0.005;
// Sides this alike sound as one: the parts must be spread.
constexpr double kMostStereoCorrelation = 0.85;
// Sides with nothing in common lose 3 dB in mono; more would mean they cancel.
constexpr double kMostMonoLoss = 3.5;
// Neither side louder than the other over a tune by more than this.
constexpr double kMostSideBalanceDb = 1.0;
// Every stretch of this long is spread as the whole tune is, and no stretch
// leans to one side by more than the bound.
constexpr size_t kStretch = 4 * kRate;
constexpr double kMostStretchLeanDb = 3.0;
constexpr size_t kSeamFrames = kRate;
// A seam no sharper than the tune's busiest moments.
constexpr double kSharpestSeamDb = 0.0;
constexpr int kPhraseBars = 4;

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
  double seamDb = 0.0;
  double dcOffset = 0.0;
  double correlation = 1.0;
  double mostAlikeStretch = 1.0;
  double balanceDb = 0.0;
  double furthestLeanDb = 0.0;
  double monoLoss = 0.0;
};

// One pass of the tune on the music device, measured.
Heard listen(const std::string& name, platform::OplEmulator emulator) {
  Heard heard{name + (emulator == platform::OplEmulator::Nuked ? " on nuked" : " on woody")};
  const auto smf = readTune(name);
  heard.bytes = smf.size();
  const auto parsed = platform::parseSmf(smf);
  const auto* sequence = std::get_if<platform::Sequence>(&parsed);
  if (!sequence) return heard;
  heard.parsed = true;
  heard.seconds = static_cast<double>(sequence->endFrame) / kRate;
  heard.voices = tunec::mostVoices(*sequence);
  const auto stereo = tunec::renderLooping(smf, sequence->endFrame + kSeamFrames, emulator);
  if (!stereo) return heard;
  heard.played = true;
  const std::span<const int16_t> pass(stereo->data(), 2 * sequence->endFrame);
  heard.peakDbfs = tunec::dbfs(tunec::peak(pass));
  size_t quiet = 0;
  for (const double level : tunec::blockLevels(pass, kBlock)) {
    quiet = level < kQuietBelowDbfs ? quiet + kBlock : 0;
    heard.longestQuietFrames = std::max(heard.longestQuietFrames, quiet);
  }
  heard.seamDb = tunec::abruptnessAt(*stereo, sequence->endFrame);
  heard.dcOffset = tunec::dcOffset(pass);
  heard.correlation = tunec::stereoCorrelation(pass);
  heard.monoLoss = tunec::monoLoss(pass);
  heard.balanceDb = tunec::sideBalance(pass);
  heard.mostAlikeStretch = 0.0;
  for (const auto stretch : tunec::blocksOf(pass, kStretch)) {
    heard.mostAlikeStretch = std::max(heard.mostAlikeStretch, tunec::stereoCorrelation(stretch));
    heard.furthestLeanDb = std::max(heard.furthestLeanDb, std::abs(tunec::sideBalance(stretch)));
  }
  return heard;
}

// Each tune renders on its own device, all at once.
std::vector<Heard> listenToAll(platform::OplEmulator emulator) {
  std::vector<std::future<Heard>> pending;
  for (const auto& name : kTunes) {
    pending.push_back(std::async(std::launch::async, listen, name, emulator));
  }
  std::vector<Heard> heard;
  for (auto& p : pending) heard.push_back(p.get());
  return heard;
}

// The tunes on the emulation players hear by default and on the exact one,
// once for every test.
const std::vector<Heard>& onBothChips() {
  static const std::vector<Heard> heard = [] {
    std::vector<Heard> both = listenToAll(platform::OplEmulator::Woody);
    std::ranges::copy(listenToAll(platform::OplEmulator::Nuked), std::back_inserter(both));
    return both;
  }();
  return heard;
}

TEST(Tunes, EveryTuneIsSmallPlaysAMinuteToTwoSoundsThroughoutAndNeverClips) {
  for (const Heard& tune : onBothChips()) {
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
    EXPECT_LT(tune.seamDb, kSharpestSeamDb) << "the loop clicks";
    EXPECT_LT(tune.dcOffset, kLargestDcOffset);
  }
}

TEST(Tunes, EveryTuneSpreadsItsPartsEvenlyAcrossTheSidesAndStaysWholeInMono) {
  for (const Heard& tune : onBothChips()) {
    SCOPED_TRACE(tune.name);
    ASSERT_TRUE(tune.played);
    EXPECT_LT(tune.correlation, kMostStereoCorrelation);
    EXPECT_LT(tune.mostAlikeStretch, kMostStereoCorrelation) << "a stretch sounds mono";
    EXPECT_LE(std::abs(tune.balanceDb), kMostSideBalanceDb) << "the tune leans to a side";
    EXPECT_LE(tune.furthestLeanDb, kMostStretchLeanDb) << "a stretch leans to a side";
    EXPECT_LT(tune.monoLoss, kMostMonoLoss);
  }
}

std::vector<tunec::TuneScore> scoresOfAll() {
  std::vector<tunec::TuneScore> scores;
  for (const auto& name : kTunes) {
    const auto smf = readTune(name);
    const auto meter = tunec::meterOf(smf);
    auto parsed = platform::parseSmf(smf);
    auto* sequence = std::get_if<platform::Sequence>(&parsed);
    if (!meter || !sequence) {
      ADD_FAILURE() << name << " is not a tune";
      continue;
    }
    scores.push_back({name, *meter, std::move(*sequence)});
  }
  return scores;
}

TEST(Tunes, NoTwoTunesShareAPhrase) {
  const auto scores = scoresOfAll();
  const auto shared = tunec::sharedPhrase(scores, kPhraseBars);
  ASSERT_FALSE(shared) << shared->first.tune << " channel " << shared->first.channel + 1 << " bar "
                       << shared->first.bar + 1 << " and " << shared->second.tune << " channel "
                       << shared->second.channel + 1 << " bar " << shared->second.bar + 1;
}

// A tune that plays its sections over unchanged wears thin on a long level;
// and two tunes of one tempo and length would sound like one.
TEST(Tunes, EveryTuneVariesItsRepeatsAndNoTwoShareTempoAndLength) {
  const auto scores = scoresOfAll();
  for (const auto& tune : scores) {
    EXPECT_LE(tunec::repeatedBarShare(tune), 0.5) << tune.name;
    for (const auto& other : scores) {
      if (&other == &tune) break;
      EXPECT_FALSE(other.meter.microsPerQuarter == tune.meter.microsPerQuarter &&
                   other.sequence.endFrame == tune.sequence.endFrame)
          << other.name << " and " << tune.name;
    }
  }
}

// Levels 1 to 7 play tunes 1 to 7 (and again from level 9 and level 17):
// each drives harder than the one before, counted in drum hits a second.
TEST(Tunes, TheLevelTunesDriveHarderLevelByLevel) {
  const auto scores = scoresOfAll();
  ASSERT_EQ(scores.size(), kTunes.size());
  double before = -1.0;
  for (int level = 1; level <= 7; ++level) {
    const auto& tune = scores[static_cast<size_t>(level)];
    const auto hits = std::ranges::count_if(
        tune.sequence.events, [](const auto& e) { return e.status == 0x99 && e.data2 > 0; });
    const double perSecond =
        static_cast<double>(hits) * kRate / static_cast<double>(tune.sequence.endFrame);
    EXPECT_GT(perSecond, before) << tune.name;
    before = perSecond;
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
      {"tempo: 90 100 |\nlead: c1 |\n", 5, "a bar line is missing before '100'"},
      {"tempo: 400 |\nlead: c1 |\n", 5, "the tempo must be 20..300, not '400'"},
      {"tempo: | 90 |\nlead: c1 |\n", 5, "a bar of the tempo line has no tempo"},
      {"tempo: 90 | 100 |\nlead: c1 |\nsong A\n", 4,
       "section A gives more tempos than it has bars"},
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

std::vector<uint8_t> compiled(const std::string& source) {
  const auto result = tunec::compileTune(source);
  const auto* midi = std::get_if<std::vector<uint8_t>>(&result);
  if (!midi) ADD_FAILURE() << std::get<tunec::TuneError>(result).message;
  return midi ? *midi : std::vector<uint8_t>{};
}

// The compiled tune as the music device reads it; nothing when either fails.
std::optional<platform::Sequence> sequenceOf(const std::string& source) {
  const auto parsed = platform::parseSmf(compiled(source));
  const auto* sequence = std::get_if<platform::Sequence>(&parsed);
  if (!sequence) return std::nullopt;
  return *sequence;
}

TEST(TuneCompiler, RepeatsAndTransposedSectionsComeOutAsTheyAreWritten) {
  const auto sequence = sequenceOf(std::string(kHeader) +
                                   "lead: (c4 e)*2 |\n"
                                   "drums: kick1 |\n"
                                   "song A A+2\n");
  ASSERT_TRUE(sequence);
  EXPECT_EQ(sequence->endFrame, 4 * kRate) << "two bars of 4/4 at 120";
  std::vector<int> leadKeys, drumKeys;
  for (const auto& e : sequence->events) {
    if ((e.status & 0xF0) != 0x90 || e.data2 == 0) continue;
    ((e.status & 0x0F) == 9 ? drumKeys : leadKeys).push_back(e.data1);
  }
  EXPECT_EQ(leadKeys, (std::vector<int>{60, 64, 60, 64, 62, 66, 62, 66}));
  EXPECT_EQ(drumKeys, (std::vector<int>{36, 36})) << "drums are not transposed";
}

TEST(TuneCompiler, ATempoLineSetsItsSectionsBarsAndOtherSectionsKeepTheTunesTempo) {
  const auto sequence = sequenceOf(std::string(kHeader) +
                                   "tempo: 120 | 60 |\n"
                                   "lead: c1 | d1 | e1 |\n"
                                   "section B\n"
                                   "lead: f1 |\n"
                                   "song A B\n");
  ASSERT_TRUE(sequence);
  std::vector<uint64_t> starts;
  for (const auto& e : sequence->events) {
    if ((e.status & 0xF0) == 0x90 && e.data2 > 0) starts.push_back(e.frame);
  }
  EXPECT_EQ(starts, (std::vector<uint64_t>{0, 2 * kRate, 6 * kRate, 10 * kRate}))
      << "a bar at 120, two at 60 (the last tempo holds), then B at 120 again";
  EXPECT_EQ(sequence->endFrame, 12 * kRate);
}

tunec::TuneScore scoreOf(const std::string& name, const std::string& source) {
  const auto smf = compiled(source);
  auto parsed = platform::parseSmf(smf);
  return {name, tunec::meterOf(smf).value_or(tunec::Meter{}),
          std::get_if<platform::Sequence>(&parsed) ? std::get<platform::Sequence>(parsed)
                                                   : platform::Sequence{}};
}

TEST(TuneAnalysis, APhraseIsKnownInAnyKeyAndTempoButOnlyOverAllItsBars) {
  const std::string phrase = "c8 d e f g4 e | d8 e f g a4 f | e8 f g a b4 g | c'1 |";
  const std::string otherBar = "c8 c c c c4 c |";
  const auto tune = [](int tempo, const std::string& lead) {
    return "tempo " + std::to_string(tempo) +
           "\npart lead channel 1\npart drums channel 10\nsection A\nlead: " + lead + "\nsong A\n";
  };
  const auto first = scoreOf("ONE", tune(120, "o4 r1 | " + phrase));
  const auto transposed = scoreOf("TWO", tune(90,
                                              "o5 eb8 f g ab bb4 g | f8 g ab bb c'4 ab | "
                                              "g8 ab bb c' d'4 bb | eb'1 |"));
  const auto shorter = scoreOf("THREE", tune(120,
                                             "o4 c8 d e f g4 e | d8 e f g a4 f | "
                                             "e8 f g a b4 g | " +
                                                 otherBar));
  const std::vector<tunec::TuneScore> alike{first, transposed};
  const auto shared = tunec::sharedPhrase(alike, 4);
  ASSERT_TRUE(shared);
  EXPECT_EQ(shared->first.tune, "ONE");
  EXPECT_EQ(shared->first.bar, 1);
  EXPECT_EQ(shared->second.tune, "TWO");
  EXPECT_EQ(shared->second.bar, 0);
  EXPECT_EQ(shared->second.channel, 0);

  const std::vector<tunec::TuneScore> threeBars{first, shorter};
  EXPECT_FALSE(tunec::sharedPhrase(threeBars, 4));
  EXPECT_TRUE(tunec::sharedPhrase(threeBars, 3));
}

TEST(TuneAnalysis, DrumPhrasesMatchSoundForSound) {
  const auto groove = [](int tempo, const std::string& drums) {
    return scoreOf("T" + std::to_string(tempo),
                   "tempo " + std::to_string(tempo) +
                       "\npart drums channel 10\nsection A\ndrums: " + drums + "\nsong A\n");
  };
  const auto rock = groove(120, "(kick4 snare kick8 kick snare4)*4 |");
  const auto sameAtAnotherTempo = groove(150, "(kick4 snare kick8 kick snare4)*4 |");
  const auto clapped = groove(150, "(kick4 clap kick8 kick clap4)*4 |");
  const std::vector<tunec::TuneScore> same{rock, sameAtAnotherTempo};
  const auto shared = tunec::sharedPhrase(same, 4);
  ASSERT_TRUE(shared);
  EXPECT_EQ(shared->second.channel, 9);
  const std::vector<tunec::TuneScore> different{rock, clapped};
  EXPECT_FALSE(tunec::sharedPhrase(different, 4));
}

TEST(TuneAnalysis, APartPannedToOneSidePlaysThereOnly) {
  const auto smf = compiled(
      "tempo 120\npart left channel 1 program 80 pan 0\npart right channel 2 program 80 pan 127\n"
      "section A\nleft: o4 c1 | r1 |\nright: o4 r1 | e1 |\nsong A\n");
  const auto stereo = tunec::renderLooping(smf, 4 * kRate);
  ASSERT_TRUE(stereo);
  const auto side = [&](size_t from, size_t frames, int channel) {
    std::vector<int16_t> one;
    for (size_t f = from; f < from + frames; ++f) one.push_back((*stereo)[2 * f + channel]);
    return tunec::dbfs(tunec::rms(one));
  };
  // Each bar's second half: the note before has rung out by then.
  const size_t half = kRate;
  EXPECT_GT(side(half, half, 0), kQuietBelowDbfs);
  EXPECT_LT(side(half, half, 1), kQuietBelowDbfs);
  EXPECT_LT(side(2 * kRate + half, half, 0), kQuietBelowDbfs);
  EXPECT_GT(side(2 * kRate + half, half, 1), kQuietBelowDbfs);
  EXPECT_LT(tunec::stereoCorrelation(*stereo), 0.1);
  EXPECT_NEAR(tunec::monoLoss(*stereo), 3.0, 0.5);
}

}  // namespace
