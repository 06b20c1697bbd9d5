#include <gtest/gtest.h>

#include <variant>

#include "fuzz/targets.h"
#include "platform/music/smf.h"
#include "tests/platform/music/midi_builder.h"
#include "tests/support/fuzz_corpus.h"

namespace platform {
namespace {

using test::Track;

// Most of what the sequencer handles, on one track.
std::vector<uint8_t> everythingTune() {
  Track t;
  t.tempo(0, 400'000)
      .event(0, {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7})
      .event(0, {0xFF, 0x03, 0x04, 't', 'u', 'n', 'e'})
      .event(0, {0xC0, 24})
      .event(0, {0xB0, 7, 110})
      .event(0, {10, 20})
      .event(0, {11, 90})
      .event(0, {101, 0})
      .event(0, {100, 0})
      .event(0, {6, 7})
      .event(0, {0x90, 60, 100})
      .event(0, {64, 90})
      .event(60, {0xE0, 0x00, 0x60})
      .event(0, {0xA0, 60, 30})
      .event(0, {0xD0, 40})
      .event(0, {0x99, 36, 120})
      .event(0, {38, 100})
      .event(0, {42, 90})
      .event(0, {90, 90})
      .event(0, {0xB0, 64, 127})
      .event(120, {0x80, 60, 0})
      .event(0, {0x90, 64, 0})
      .event(0, {0x89, 36, 0})
      .event(0, {0xB0, 64, 0})
      .event(60, {0xB0, 121, 0})
      .event(0, {123, 0})
      .event(0, {120, 0})
      .end(240);
  return test::smfFile(0, 480, {t});
}

std::vector<uint8_t> smpteTune() {
  Track t;
  t.event(0, {0x92, 72, 80}).event(40, {72, 0}).end(40);
  return test::smfFile(0, 0xE728, {t});
}

std::vector<std::vector<uint8_t>> corpus() {
  return {test::TwoTrackTune::bytes(), everythingTune(), smpteTune()};
}

TEST(MidiCorpus, ValidFilesPlay) {
  testsupport::KeepSeeds("midi", corpus());
  for (const auto& file : corpus()) {
    EXPECT_TRUE(std::holds_alternative<Sequence>(parseSmf(file)));
    fuzz::midiTarget(file.data(), file.size());
  }
}

TEST(MidiCorpus, EveryTruncationIsRefused) {
  for (const auto& file : corpus()) {
    for (size_t length = 0; length < file.size(); ++length) {
      const std::vector<uint8_t> prefix(file.begin(), file.begin() + length);
      EXPECT_TRUE(std::holds_alternative<SmfError>(parseSmf(prefix))) << "length " << length;
      fuzz::midiTarget(prefix.data(), prefix.size());
    }
  }
}

TEST(MidiCorpus, FlippedBytesAreSurvived) {
  for (const auto& file : corpus()) {
    for (size_t at = 0; at < file.size(); ++at) {
      for (const uint8_t mask : {0x01, 0x80, 0xFF}) {
        std::vector<uint8_t> flipped = file;
        flipped[at] ^= mask;
        fuzz::midiTarget(flipped.data(), flipped.size());
      }
    }
  }
}

}  // namespace
}  // namespace platform
