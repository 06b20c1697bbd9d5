#include "intro/intro.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "platform/codecs/flic.h"
#include "platform/graph/graphics_kit.h"
#include "platform/machine/program_exit.h"
#include "tests/intro/intro_rig.h"
#include "tests/platform/codecs/test_samples.h"
#include "tests/support/test_directory.h"

namespace {

namespace fs = std::filesystem;
using platform::Rgb6;
using platform::VideoMode;
using Shown = testsupport::RecordingMachine::Shown;
using namespace intro_test;

constexpr uint64_t kFadeInStepMicros = 5 * platform::GraphicsKit::kStallUnitMicros;
constexpr uint64_t kFadeOutStepMicros = 20'000;
constexpr uint64_t kFadeOutMicros = 25 * kFadeOutStepMicros;
constexpr platform::PcKey kKeyA{0x1E};

// The sequence's times with no key pressed, worked out from its steps.
constexpr uint64_t kTitleFadeOut = 64 * kFadeInStepMicros + 950'000;  // after the pause
constexpr uint64_t kAnimationMode = kTitleFadeOut + kFadeOutMicros;
constexpr uint64_t kMainStarts = kAnimationMode + kFirstFrames * kFirstFrameMicros;
constexpr uint64_t kMainEnds = kMainStarts + kMainFrames * kMainFrameMicros;
constexpr uint64_t kRepeatStarts = kMainEnds + 300'000 + 250'000;
constexpr uint64_t kRepeatEnds = kRepeatStarts + kMainFrames * kMainFrameMicros;
constexpr uint64_t kAnimationFadeOut = kRepeatEnds + 1'250'000;
constexpr uint64_t kPublisher = kAnimationFadeOut + kFadeOutMicros;
constexpr uint64_t kPublisherFadeOut = kPublisher + 500'000 + 750'000;
constexpr uint64_t kEnd = kPublisherFadeOut + kFadeOutMicros;

// A frame of the animation mode: when it was shown and its top-left colour.
struct Frame {
  uint64_t at;
  int colour;
  bool operator==(const Frame&) const = default;
  friend void PrintTo(const Frame& f, std::ostream* out) { *out << f.colour << "@" << f.at; }
};

// The sequence's frames without keys: the cleared screen, both animations,
// the main one again, the cleared screen, the publisher's picture.
std::vector<Frame> wholeSequence() {
  std::vector<Frame> frames{{kAnimationMode, 0}};
  for (int i = 0; i < kFirstFrames; ++i)
    frames.push_back({kAnimationMode + i * kFirstFrameMicros, kFirstColour + i});
  for (uint64_t start : {kMainStarts, kRepeatStarts}) {
    for (int i = 0; i < kMainFrames; ++i)
      frames.push_back({start + i * kMainFrameMicros, kMainColour + i});
  }
  frames.push_back({kPublisher, 0});
  frames.push_back({kPublisher, kPublisherColour});
  return frames;
}

class IntroTest : public ::testing::Test {
 public:
  IntroTest() { writeSampleFiles(dir_); }

  int run() { return intro_.run(); }
  testsupport::RecordingMachine& machine() { return intro_.machine; }
  void remove(std::string_view file) { fs::remove(dir_.path() / file); }
  void replace(std::string_view file, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(intro_.dos.writeFile(file, bytes));
  }
  const Shown& shownAt(uint64_t micros) {
    const Shown* shown = machine().shownAt(micros);
    if (!shown) throw std::runtime_error("nothing shown yet at " + std::to_string(micros));
    return *shown;
  }

  // The pictures of the 320x200 one-page mode that differ from the one before.
  std::vector<Frame> animationModeFrames() {
    std::vector<Frame> frames;
    const Shown* previous = nullptr;
    for (const Shown& shown : machine().shown()) {
      if (shown.mode != VideoMode::Mcga320x200) continue;
      if (!previous || previous->pixels != shown.pixels)
        frames.push_back({shown.atMicros, shown.at(0, 0)});
      previous = &shown;
    }
    return frames;
  }
  // When each fade-out began: the first of a run of pictures that only darken.
  std::vector<uint64_t> fadeOutStarts() {
    std::vector<uint64_t> starts;
    const auto& shown = machine().shown();
    bool fading = false;
    for (size_t i = 1; i < shown.size(); ++i) {
      const bool darker = shown[i].mode == shown[i - 1].mode &&
                          shown[i].pixels == shown[i - 1].pixels &&
                          shown[i].dac != shown[i - 1].dac && darkens(shown[i - 1], shown[i]);
      if (darker && !fading) starts.push_back(shown[i].atMicros);
      fading = darker;
    }
    return starts;
  }
  static bool darkens(const Shown& before, const Shown& after) {
    for (size_t i = 0; i < before.dac.size(); ++i) {
      for (size_t c = 0; c < 3; ++c) {
        if (after.dac[i][c] > before.dac[i][c]) return false;
      }
    }
    return true;
  }
  static bool allBlack(const Shown& shown) {
    return std::ranges::all_of(shown.dac, [](const Rgb6& c) { return c == Rgb6{0, 0, 0}; });
  }
  void expectEndedCleanly() {
    EXPECT_EQ(machine().video().mode(), VideoMode::Text80x25) << "the mode found at the start";
    EXPECT_FALSE(machine().keyboard().waiting());
    EXPECT_EQ(intro_.output.str(), "") << "nothing is reported";
  }

 protected:
  testsupport::TestDirectory dir_;
  IntroRun intro_{dir_.path()};
};

struct FadeInCase {
  int step;
  int colour;
  Rgb6 expected;
};

TEST_F(IntroTest, FadeInRaisesEachComponentFromStep65MinusItsTarget) {
  EXPECT_EQ(run(), 0);
  const Shown& before = shownAt(0);
  EXPECT_EQ(before.mode, VideoMode::ModeX320x200);
  EXPECT_EQ(before.at(0, 0), 1) << "the picture is drawn";
  EXPECT_EQ(before.at(319, 199), 2);
  EXPECT_TRUE(allBlack(before)) << "and invisible";

  // Targets (63, 32, 1) and (10, 0, 5). Step i's colours are written when its
  // stall ends, i + 1 steps in.
  const FadeInCase cases[] = {
      {1, 1, {0, 0, 0}},   {2, 1, {1, 0, 0}},    {32, 1, {31, 0, 0}},
      {33, 1, {32, 1, 0}}, {63, 1, {62, 31, 0}}, {54, 2, {0, 0, 0}},
      {55, 2, {1, 0, 0}},  {60, 2, {6, 0, 1}},   {63, 2, {9, 0, 4}},
  };
  for (const FadeInCase& c : cases) {
    const Shown& shown = shownAt((c.step + 1) * kFadeInStepMicros);
    EXPECT_EQ(shown.dac[c.colour], c.expected) << "step " << c.step << ", colour " << c.colour;
    EXPECT_EQ(shown.dac[3], (Rgb6{0, 0, 0}));
  }

  // Every step is seen: 64 pictures a step apart, the last at one second.
  std::vector<uint64_t> steps;
  for (const Shown& shown : machine().shown()) {
    if (shown.mode == VideoMode::ModeX320x200 && shown.atMicros > 0 && shown.atMicros <= 1'000'000)
      steps.push_back(shown.atMicros);
  }
  ASSERT_EQ(steps.size(), 64u);
  for (size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(steps[i], (i + 1) * kFadeInStepMicros);
}

struct FadeOutCase {
  int step;
  Rgb6 colour1;
  Rgb6 colour2;
};

TEST_F(IntroTest, FadeOutTakesEachComponentVToVMinusVDiv25MinusStep) {
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(fadeOutStarts(),
            (std::vector<uint64_t>{kTitleFadeOut, kAnimationFadeOut, kPublisherFadeOut}));

  // From the fade-in's last colours, (62, 31, 0) and (9, 0, 4).
  const FadeOutCase cases[] = {
      {0, {60, 30, 0}, {9, 0, 4}}, {13, {33, 17, 0}, {9, 0, 4}}, {16, {24, 14, 0}, {8, 0, 4}},
      {21, {9, 6, 0}, {3, 0, 3}},  {23, {3, 2, 0}, {1, 0, 1}},   {24, {0, 0, 0}, {0, 0, 0}},
  };
  for (const FadeOutCase& c : cases) {
    const Shown& shown = shownAt(kTitleFadeOut + c.step * kFadeOutStepMicros);
    EXPECT_EQ(shown.dac[1], c.colour1) << "step " << c.step;
    EXPECT_EQ(shown.dac[2], c.colour2) << "step " << c.step;
    EXPECT_EQ(shown.mode, VideoMode::ModeX320x200);
  }
  for (uint64_t start : fadeOutStarts()) EXPECT_TRUE(allBlack(shownAt(start + kFadeOutMicros - 1)));
  EXPECT_EQ(machine().micros(), kEnd) << "each fade-out ends with its last 20 ms";
}

TEST_F(IntroTest, AnimationsPlayAtTheirFilesDelaysAndThePublisherPictureInItsColours) {
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(animationModeFrames(), wholeSequence());
  const Shown& publisher = shownAt(kPublisher);
  EXPECT_EQ(publisher.dac[kPublisherColour], kPublisherGreen) << "at once, no fade";
  EXPECT_EQ(publisher.at(319, 199), kPublisherColour);
  expectEndedCleanly();
}

TEST_F(IntroTest, KeyDuringTheFadeInCutsThePauseAndIsDroppedBeforeTheAnimation) {
  machine().pressKey(500'000, kKeyA);
  EXPECT_EQ(run(), 0);
  constexpr uint64_t kEarlier = 950'000 - 5'000;  // the pause ends after one step
  ASSERT_FALSE(fadeOutStarts().empty());
  EXPECT_EQ(fadeOutStarts()[0], kTitleFadeOut - kEarlier);
  std::vector<Frame> expected = wholeSequence();
  for (Frame& f : expected) f.at -= kEarlier;
  EXPECT_EQ(animationModeFrames(), expected) << "played once, and again";
  expectEndedCleanly();
}

TEST_F(IntroTest, KeyDuringTheAnimationSkipsTheRepeatButNotThePublisherPicture) {
  ASSERT_LT(kMainStarts, 2'700'000u);
  ASSERT_GT(kMainEnds, 2'700'000u);
  machine().pressKey(2'700'000, kKeyA);
  EXPECT_EQ(run(), 0);
  // One step of Pause(300), then no repeat and no 1250 ms.
  constexpr uint64_t kFadeOut = kMainEnds + 5'000;
  constexpr uint64_t kPicture = kFadeOut + kFadeOutMicros;
  std::vector<Frame> expected = wholeSequence();
  expected.erase(expected.begin() + 1 + kFirstFrames + kMainFrames, expected.end());
  expected.push_back({kPicture, 0});
  expected.push_back({kPicture, kPublisherColour});
  EXPECT_EQ(animationModeFrames(), expected);
  EXPECT_EQ(shownAt(kPicture).dac[kPublisherColour], kPublisherGreen);
  // The publisher's waits in full: the key was dropped before it.
  EXPECT_EQ(fadeOutStarts(),
            (std::vector<uint64_t>{kTitleFadeOut, kFadeOut, kPicture + 500'000 + 750'000}));
  expectEndedCleanly();
}

TEST_F(IntroTest, KeysDoNotShortenThePlainWaits) {
  // During the 1250 ms after the repeat, and the 500 ms of the publisher's
  // picture; the second key cuts the Pause(750) after it.
  machine().pressKey(kRepeatEnds + 100'000, kKeyA);
  machine().pressKey(kPublisher + 100'000, kKeyA);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(animationModeFrames(), wholeSequence());
  EXPECT_EQ(fadeOutStarts(), (std::vector<uint64_t>{kTitleFadeOut, kAnimationFadeOut,
                                                    kPublisher + 500'000 + 5'000}));
  EXPECT_EQ(machine().video().mode(), VideoMode::Text80x25);
}

TEST_F(IntroTest, DamagedFrameEndsItsAnimationAndTheSequenceGoesOn) {
  const auto frame = codecs_test::solidByteRun(16, 10, kFirstColour);
  const codecs_test::FlicChunk damaged{15, {1, 16, 99, 0}, {}};  // a line, then the chunk ends
  replace(intro::kFirstAnimation,
          codecs_test::buildFlic(0xAF11, 16, 10, 5, {{frame}, {damaged}, {frame}}));
  EXPECT_EQ(run(), 0);
  constexpr uint64_t kEarlier = (kFirstFrames - 1) * kFirstFrameMicros;
  std::vector<Frame> expected = wholeSequence();
  expected.erase(expected.begin() + 2, expected.begin() + 1 + kFirstFrames);
  for (size_t i = 2; i < expected.size(); ++i) expected[i].at -= kEarlier;
  EXPECT_EQ(animationModeFrames(), expected) << "the first frame alone, for its delay";
  expectEndedCleanly();
}

// A file taken away: its step shows nothing and the sequence goes on.
struct MissingFile {
  std::string name;
  std::string_view file;
  std::function<std::vector<Frame>()> expectedFrames;
  friend void PrintTo(const MissingFile& m, std::ostream* out) { *out << m.name; }
};

// The whole sequence's frames without those in [first, last), the later ones
// `earlier` sooner.
std::vector<Frame> without(size_t first, size_t last, uint64_t earlier) {
  std::vector<Frame> frames = wholeSequence();
  frames.erase(frames.begin() + static_cast<std::ptrdiff_t>(first),
               frames.begin() + static_cast<std::ptrdiff_t>(last));
  for (size_t i = first; i < frames.size(); ++i) frames[i].at -= earlier;
  return frames;
}

std::vector<MissingFile> missingFiles() {
  const size_t first = 1, main = first + kFirstFrames, repeat = main + kMainFrames;
  const size_t blank = repeat + kMainFrames;
  return {
      // A black screen for the fade, at the fade's pace.
      {"TitlePicture", intro::kTitlePicture, [] { return wholeSequence(); }},
      {"FirstAnimation", intro::kFirstAnimation,
       [=] { return without(first, main, kFirstFrames * kFirstFrameMicros); }},
      // The repeat's waits are kept.
      {"MainAnimation", intro::kMainAnimation,
       [=] { return without(main, blank, 2 * kMainFrames * kMainFrameMicros); }},
      {"PublisherPicture", intro::kPublisherPicture,
       [=] { return without(blank + 1, blank + 2, 0); }},
  };
}

class IntroMissingFile : public IntroTest, public testing::WithParamInterface<MissingFile> {};

TEST_P(IntroMissingFile, ShowsNothingForItsStepAndGoesOn) {
  remove(GetParam().file);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(animationModeFrames(), GetParam().expectedFrames());
  const bool titleMissing = GetParam().file == intro::kTitlePicture;
  for (const Shown& shown : machine().shown()) {
    if (shown.mode == VideoMode::ModeX320x200) {
      EXPECT_EQ(std::ranges::count(shown.pixels, 0) == 320 * 200, titleMissing);
    }
  }
  expectEndedCleanly();
}

INSTANTIATE_TEST_SUITE_P(Files, IntroMissingFile, testing::ValuesIn(missingFiles()),
                         [](const auto& test) { return test.param.name; });

TEST_F(IntroTest, WithoutMode20ItSaysSoAndEnds) {
  machine().faults().noModeX320x200 = true;
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(intro_.output.str(),
            "\nYour system does not support graphics mode 20.\nProgram cannot continue.\n");
  EXPECT_TRUE(machine().shown().empty());
  EXPECT_EQ(machine().micros(), 0u);
  EXPECT_EQ(machine().video().mode(), VideoMode::Text80x25);
}

TEST_F(IntroTest, WithoutMode19ItSaysSoAfterTheTitleAndSetsTheModeBack) {
  machine().faults().noMcga320x200 = true;
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(intro_.output.str(),
            "\nYour system does not support graphics mode 19.\nProgram cannot continue.\n");
  EXPECT_EQ(shownAt(1'000'000).dac[1], (Rgb6{62, 31, 0})) << "the title was shown";
  EXPECT_EQ(fadeOutStarts(), (std::vector<uint64_t>{kTitleFadeOut}));
  EXPECT_TRUE(animationModeFrames().empty());
  EXPECT_EQ(machine().micros(), kAnimationMode);
  EXPECT_EQ(machine().video().mode(), VideoMode::Text80x25);
}

TEST_F(IntroTest, TheModeFoundAtTheStartIsSetAgain) {
  machine().video().setMode(VideoMode::Ega640x350);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(machine().video().mode(), VideoMode::Ega640x350);
}

TEST_F(IntroTest, ClosingTheWindowEndsTheSequenceInTheModeFoundAtTheStart) {
  machine().schedule({.atMicros = 2'700'000, .kind = platform::ScriptedInput::Kind::Quit});
  EXPECT_THROW(run(), platform::ProgramExit);
  EXPECT_EQ(machine().micros(), 2'700'000u);
  EXPECT_EQ(machine().video().mode(), VideoMode::Text80x25);
}

// The title program's own files, as the build makes them.
uint64_t animationMicros(std::string_view file) {
  std::ifstream in(fs::path(ZORVANT_GAME_DIR) / file, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  const auto reader = platform::FlicReader::open(bytes);
  if (!reader) throw std::runtime_error(std::string(file) + " does not open");
  return uint64_t{reader->frameDelayMicros()} * static_cast<uint64_t>(reader->frameCount());
}

TEST(IntroGameFiles, PlayWholeWithoutDamage) {
  IntroRun intro(ZORVANT_GAME_DIR);
  EXPECT_EQ(intro.run(), 0);
  EXPECT_TRUE(std::ranges::any_of(intro.machine.shown(), [](const Shown& s) {
    return s.mode == VideoMode::ModeX320x200 && s.dac[s.at(160, 100)] != Rgb6{0, 0, 0};
  })) << "the title picture";
  // Every frame of both animations, the main one twice, with the waits.
  const uint64_t first = animationMicros(intro::kFirstAnimation);
  const uint64_t main = animationMicros(intro::kMainAnimation);
  EXPECT_EQ(intro.machine.micros(), kEnd + (first - kFirstFrames * kFirstFrameMicros) +
                                        2 * (main - kMainFrames * kMainFrameMicros));
  const Shown& publisher = *intro.machine.shownAt(intro.machine.micros() - kFadeOutMicros - 1);
  EXPECT_FALSE(IntroTest::allBlack(publisher)) << "the publisher's picture";
  EXPECT_EQ(intro.output.str(), "");
}

}  // namespace
