/*
 * Checks the speaker as a function of machine time: tone changes stamped in microseconds go in
 * through change, and render fills the samples of a span that starts at a given time. Most tests
 * render consecutive 10 ms spans and judge them by zero crossings, by exact zeros or by exact
 * comparison with a reference tone. The last two use the speaker inside a HeadlessMachine, one
 * through the stereo mix and one through the sound call, which costs emulated time.
 */
#include "platform/machine/speaker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/machine/headless_machine.h"

namespace platform {
namespace {

constexpr size_t kBufferFrames = 480;  // 10 ms
// Must describe the same span as kBufferFrames: 480 frames in 10,000 microseconds are 48,000 a
// second. If the two disagreed, consecutive spans would overlap or leave gaps.
constexpr uint64_t kBufferMicros = 10'000;

// Renders `buffers` consecutive 10 ms spans from machine time `fromMicros`.
std::vector<float> renderSpans(Speaker& speaker, uint64_t fromMicros, size_t buffers) {
  std::vector<float> out(buffers * kBufferFrames);
  for (size_t b = 0; b < buffers; ++b)
    speaker.render(out.data() + b * kBufferFrames, kBufferFrames, fromMicros + b * kBufferMicros);
  return out;
}

// Counts sign changes between neighbours in [from, to). Zero counts as positive, so silence has no
// crossings and a fall from +1 to 0 is none either.
int zeroCrossings(const std::vector<float>& s, size_t from, size_t to) {
  int n = 0;
  for (size_t i = from + 1; i < to; ++i) n += (s[i - 1] < 0) != (s[i] < 0);
  return n;
}

// The reference for exact comparisons: a tone from time 0 without the low pass, whose output would
// also depend on the samples before. Comparing a later tone with its beginning requires that a
// tone starts at the same phase wherever it is placed.
std::vector<float> rawTone(uint32_t hertz, size_t buffers) {
  Speaker s;
  s.setLowPass(false);
  s.change({0, hertz});
  return renderSpans(s, 0, buffers);
}

TEST(Speaker, TimelineOfTonesPlaysEachAtItsFrequency) {
  struct Step {
    uint64_t atMicros;
    uint32_t hertz;
  };
  const std::vector<Step> timeline = {{0, 440}, {250'000, 1000}, {500'000, 3000}, {750'000, 150}};
  for (bool lowPass : {true, false}) {
    SCOPED_TRACE(lowPass ? "filtered" : "raw");
    Speaker s;
    s.setLowPass(lowPass);
    for (const Step& step : timeline) s.change({step.atMicros, step.hertz});
    const auto out = renderSpans(s, 0, 100);
    for (const Step& step : timeline) {
      // The step at 250,000 microseconds starts at frame 12,000 and its window ends at 24,000,
      // where the next step begins. 1000 Hz should cross zero 500 times in it; the tolerance of 2
      // covers the edges of the window.
      const size_t from = step.atMicros * Speaker::kSampleRate / 1'000'000;
      const size_t to = from + Speaker::kSampleRate / 4;
      // Two crossings a period, a quarter of a second of each tone.
      EXPECT_NEAR(zeroCrossings(out, from, to), step.hertz / 2, 2) << step.hertz << " Hz";
    }
  }
}

TEST(Speaker, SilentOutsideTheAudibleRange) {
  // 19 and 24,000 probe the limits, the latter being half the sample rate. The output must be
  // exactly zero, with the low pass left as the constructor sets it.
  for (uint32_t hertz : {0u, 1u, 19u, 24'000u, 100'000u}) {
    Speaker s;
    s.change({0, hertz});
    const auto out = renderSpans(s, 0, 5);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0.0f; }))
        << hertz << " Hz";
  }
}

TEST(Speaker, ChangeInsideABufferTakesEffectAtItsFrame) {
  constexpr size_t kFrame = 120;  // 2.5 ms into the buffer
  const auto tone = rawTone(1000, 1);
  {
    Speaker s;
    s.setLowPass(false);
    s.change({0, 1000});
    s.change({2'500, 0});
    const auto out = renderSpans(s, 0, 1);
    // Frame 120 is the first that obeys the change: the 120 frames before it equal the unbroken
    // tone, and from it on there is silence.
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + kFrame, tone.begin()));
    EXPECT_TRUE(std::all_of(out.begin() + kFrame, out.end(), [](float v) { return v == 0.0f; }));
  }
  {
    Speaker s;
    s.setLowPass(false);
    s.change({2'500, 1000});
    const auto out = renderSpans(s, 0, 1);
    EXPECT_TRUE(std::all_of(out.begin(), out.begin() + kFrame, [](float v) { return v == 0.0f; }));
    // Compared with the start of the reference, not with its frame 120: a tone begins its wave
    // when it is switched on.
    EXPECT_TRUE(std::equal(out.begin() + kFrame, out.end(), tone.begin()));
  }
}

TEST(Speaker, ChangesAfterTheSpanWaitAndLateChangesApplyAtOnce) {
  const auto tone = rawTone(1000, 1);
  auto silent = [](const std::vector<float>& s) {
    return std::all_of(s.begin(), s.end(), [](float v) { return v == 0.0f; });
  };
  Speaker s;
  s.setLowPass(false);
  s.change({25'000, 1000});
  EXPECT_TRUE(silent(renderSpans(s, 0, 2))) << "0..20 ms: the tone is still to come";
  const auto next = renderSpans(s, 20'000, 1);
  // 25 ms lies 5 ms into the span that starts at 20 ms, which is frame 240.
  EXPECT_TRUE(std::equal(next.begin() + 240, next.end(), tone.begin()));

  Speaker late;
  late.setLowPass(false);
  EXPECT_TRUE(silent(renderSpans(late, 0, 1)));
  late.change({5'000, 1000});  // arrives after its time; its length is lost
  EXPECT_EQ(renderSpans(late, 10'000, 1), tone);
}

TEST(Speaker, LowPassSoftensTheSquare) {
  Speaker raw, filtered;
  raw.setLowPass(false);
  for (Speaker* s : {&raw, &filtered}) s->change({0, 2000});
  const auto r = renderSpans(raw, 0, 10), f = renderSpans(filtered, 0, 10);
  const auto plateau =
      std::count_if(r.begin(), r.end(), [](float v) { return std::abs(v) == 1.0f; });
  // Half a period of 2000 Hz is 12 samples. At least 80 percent of all samples must be at full
  // level, which leaves about two in each half period for the edges.
  EXPECT_GT(plateau, static_cast<long>(r.size() * 8 / 10)) << "the raw square sits at +-1";
  // The energy of the sample-to-sample steps: the edges' high frequencies.
  auto edgeEnergy = [](const std::vector<float>& s) {
    double sum = 0;
    for (size_t i = 1; i < s.size(); ++i) sum += (s[i] - s[i - 1]) * (s[i] - s[i - 1]);
    return sum;
  };
  EXPECT_LT(edgeEnergy(f), 0.75 * edgeEnergy(r));
  // The filter may round the edges but must neither swallow a half wave nor add one.
  EXPECT_EQ(zeroCrossings(f, 0, f.size()), zeroCrossings(r, 0, r.size()));
}

TEST(Speaker, ASpanSaysWhetherItHoldsAnySound) {
  const struct {
    const char* name;
    std::vector<ToneChange> changes;
    bool lowPass;
  } cases[] = {
      {"silence", {}, true},
      {"a tone throughout", {{0, 1000}}, true},
      {"a tone that ends inside", {{0, 1000}, {2'500, 0}}, false},
      {"a tone that starts inside", {{7'500, 1000}}, false},
      {"a beep inside", {{4'000, 1000}, {4'500, 0}}, false},
      {"the cone coming to rest", {{0, 1000}, {9'990, 0}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Speaker s;
    s.setLowPass(c.lowPass);
    for (const ToneChange& change : c.changes) s.change(change);
    for (uint64_t at = 0; at < 3 * kBufferMicros; at += kBufferMicros) {
      // Filled with ones beforehand, so a span reported as silent passes only if render wrote zero
      // to every frame. The answer has to follow the samples, not the tone: after a tone ends at
      // 9,990 microseconds the low pass can still sound in the next span.
      std::vector<float> out(kBufferFrames, 1.0f);
      const bool sounded = s.render(out.data(), kBufferFrames, at);
      EXPECT_EQ(sounded, std::any_of(out.begin(), out.end(), [](float v) { return v != 0.0f; }))
          << "from " << at;
    }
  }
}

TEST(Speaker, ChangesTheQueueCannotTakeYetFollowInOrder) {
  constexpr uint64_t kChanges = 40'000;  // more than the queue to the audio side holds
  Speaker s;
  s.setLowPass(false);
  // One change each microsecond, so a single 10 ms span has to take in 10,000 of them.
  for (uint64_t i = 0; i < kChanges; ++i) s.change({i, i % 2 ? 1000u : 3000u});
  s.change({kChanges, 0});
  s.change({kChanges + 100'000, 1000});
  // Runs up to 140,000 microseconds, the stamp of the last change. The next span starts exactly
  // there and must equal the reference from its first frame; a lost or reordered change near the
  // end would spoil it.
  for (uint64_t at = 0; at < kChanges + 100'000; at += kBufferMicros) {
    renderSpans(s, at, 1);
    s.deliverHeldBack();  // as the machine does from every wait and poll
  }
  EXPECT_EQ(renderSpans(s, kChanges + 100'000, 1), rawTone(1000, 1)) << "the last, at its time";
}

// The machine's mix of speaker and music, as the audio device asks for it.
std::vector<int16_t> mixBuffers(Machine& m, uint64_t fromFrame, size_t buffers) {
  constexpr size_t kDeviceFrames = 512;
  std::vector<int16_t> stereo(2 * kDeviceFrames * buffers);
  for (size_t b = 0; b < buffers; ++b) {
    const uint64_t frame = fromFrame + b * kDeviceFrames;
    // The time is worked out from the absolute frame number, so rounding does not add up: 512
    // frames are 10,666.67 microseconds, and adding 10,666 for each buffer would drift. Each frame
    // takes two samples, hence the factor 2 in the offset.
    m.mixAudio(stereo.data() + 2 * b * kDeviceFrames, kDeviceFrames,
               frame * 1'000'000 / Speaker::kSampleRate);
  }
  return stereo;
}

TEST(SpeakerOnMachine, AToneAfterASilenceStartsAtItsStamp) {
  HeadlessMachine m;
  constexpr size_t kSilentBuffers = 200;  // two seconds: the music card comes to rest
  const auto silence = mixBuffers(m, 0, kSilentBuffers);
  EXPECT_TRUE(std::all_of(silence.begin(), silence.end(), [](int16_t v) { return v == 0; }));

  constexpr uint64_t kStampMicros = 2'345'625;  // inside a buffer, on a frame
  // 2,345,625 microseconds are exactly frame 112,590. The silent buffers cover 102,400 frames, so
  // the tone starts 10,190 frames into the second mix, at sample 20,380.
  constexpr size_t kStampFrame = kStampMicros * Speaker::kSampleRate / 1'000'000;
  m.speaker().change({kStampMicros, 1000});
  const auto sound = mixBuffers(m, kSilentBuffers * 512, 40);
  // The same tone on a machine where it starts with the sound.
  HeadlessMachine fromStart;
  fromStart.speaker().change({0, 1000});
  const auto tone = mixBuffers(fromStart, 0, 10);

  const auto stamp =
      sound.begin() + 2 * static_cast<std::ptrdiff_t>(kStampFrame - kSilentBuffers * 512);
  EXPECT_TRUE(std::all_of(sound.begin(), stamp, [](int16_t v) { return v == 0; }));
  EXPECT_TRUE(std::equal(tone.begin(), tone.end(), stamp)) << "from its frame on, the whole tone";
}

TEST(SpeakerOnMachine, EveryToneChangeCostsItsEmulatedTime) {
  for (uint32_t cost : {10u, 7u}) {
    MachineSettings settings = HeadlessMachine::defaultSettings();
    settings.toneChangeMicros = cost;
    HeadlessMachine m(settings);
    constexpr int kChanges = 3000;  // one of the game's noise effects
    for (int i = 0; i < kChanges; ++i) m.sound(static_cast<uint16_t>(100 + i % 700));
    EXPECT_EQ(m.micros(), uint64_t{kChanges} * cost);
    ASSERT_EQ(m.toneLog().size(), size_t{kChanges});
    for (size_t i = 0; i < m.toneLog().size(); ++i) {
      // A change is stamped before its own cost is added: at 10 microseconds each, the first is at
      // 0 and the second at 10, while the clock ends at 30,000.
      ASSERT_EQ(m.toneLog()[i].atMicros, i * cost) << "change " << i;
    }
  }
}

}  // namespace
}  // namespace platform
