#include "platform/music/smf.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/music/music_device.h"
#include "tests/platform/music/audio_probe.h"
#include "tests/platform/music/midi_builder.h"

namespace platform {
namespace {

using test::smfFile;
using test::Track;

Sequence parsed(const std::vector<uint8_t>& bytes) {
  auto result = parseSmf(bytes);
  if (const auto* error = std::get_if<SmfError>(&result)) {
    ADD_FAILURE() << "refused with error " << static_cast<int>(*error);
    return {};
  }
  return std::get<Sequence>(std::move(result));
}

TEST(SmfParser, MergesEveryTrackInTimeThroughTheTempoMap) {
  const Sequence s = parsed(test::TwoTrackTune::bytes());
  const std::vector<MidiEvent> expected{
      {0, 0x90, 60, 100},
      {test::TwoTrackTune::kFirstOff, 0x80, 60, 0},
      {test::TwoTrackTune::kSecondOn, 0x91, 64, 100},
      {test::TwoTrackTune::kSecondOff, 0x91, 64, 0},
  };
  EXPECT_EQ(s.events, expected);
  EXPECT_EQ(s.endFrame, test::TwoTrackTune::kEnd);
}

TEST(SmfParser, TempoChangesInAnyTrackApplyToAllTracks) {
  Track first;
  first.event(0, {0x90, 60, 1}).event(200, {0x80, 60, 0}).end();
  Track tempoLater;
  tempoLater.tempo(100, 1'000'000).end();
  const Sequence s = parsed(smfFile(1, 100, {first, tempoLater}));
  ASSERT_EQ(s.events.size(), 2u);
  // 100 ticks at half a second per quarter, then 100 at a second.
  EXPECT_EQ(s.events[1].frame, 24000u + 48000u);
}

TEST(SmfParser, EventsAtTheSameTimeKeepTrackOrder) {
  Track a;
  a.event(10, {0xC0, 5}).end();
  Track b;
  b.event(10, {0xC1, 6}).event(0, {0xC2, 7}).end();
  const Sequence s = parsed(smfFile(1, 96, {b, a}));
  ASSERT_EQ(s.events.size(), 3u);
  EXPECT_EQ(s.events[0].status, 0xC1);
  EXPECT_EQ(s.events[1].status, 0xC2);
  EXPECT_EQ(s.events[2].status, 0xC0);
}

TEST(SmfParser, SmpteDivisionCountsRealTimeAndIgnoresTempo) {
  struct Case {
    uint16_t division;
    uint32_t ticks;
    uint64_t frame;
  };
  for (const Case& c : {Case{0xE728, 1000, 48000},  // 25 fps, 40 ticks a frame
                        Case{0xE304, 30, 12012},    // 29.97 fps, 4 ticks a frame
                        Case{0xE801, 24, 48000}}) {
    SCOPED_TRACE(c.division);
    Track t;
    t.tempo(0, 123'456).event(c.ticks, {0xC0, 1}).end();
    const Sequence s = parsed(smfFile(0, c.division, {t}));
    ASSERT_EQ(s.events.size(), 1u);
    EXPECT_EQ(s.events[0].frame, c.frame);
  }
}

TEST(SmfParser, KeepsOnlyWhatTheSequencerPlays) {
  Track t;
  t.event(0, {0xF0, 0x03, 0x7E, 0x09, 0xF7})   // sysex
      .event(0, {0xFF, 0x01, 0x02, 'h', 'i'})  // text
      .event(0, {0xA0, 60, 10})                // polyphonic pressure
      .event(0, {0xD0, 20})                    // channel pressure
      .event(0, {0xB3, 7, 90})
      .event(0, {10, 30})  // running status over the control change
      .event(0, {0xF7, 0x01, 0x00})
      .event(0, {0xE3, 0x00, 0x50})
      .end()
      .event(0, {0xC0, 1});  // after the end of track
  std::vector<uint8_t> file;
  test::appendChunk(file, "MThd", {0, 0, 0, 1, 0, 96});
  test::appendChunk(file, "XYZW", {1, 2, 3});  // an unknown chunk is skipped
  test::appendChunk(file, "MTrk", t.bytes);
  const std::vector<MidiEvent> expected{{0, 0xB3, 7, 90}, {0, 0xB3, 10, 30}, {0, 0xE3, 0, 0x50}};
  EXPECT_EQ(parsed(file).events, expected);
}

TEST(SmfParser, ATrackMayEndWithoutItsEndMarker) {
  Track t;
  t.event(0, {0x90, 60, 1}).event(96, {0x80, 60, 0});
  const Sequence s = parsed(smfFile(0, 96, {t}));
  EXPECT_EQ(s.events.size(), 2u);
  EXPECT_EQ(s.endFrame, 24000u);
}

struct DamagedFile {
  std::string name;
  std::vector<uint8_t> bytes;
  SmfError error;
};

std::vector<uint8_t> withHeader(std::vector<uint8_t> header, const std::vector<uint8_t>& track) {
  std::vector<uint8_t> file;
  test::appendChunk(file, "MThd", header);
  test::appendChunk(file, "MTrk", track);
  return file;
}

std::vector<uint8_t> withTrack(const std::vector<uint8_t>& track) {
  return withHeader({0, 0, 0, 1, 0, 96}, track);
}

std::vector<DamagedFile> damagedFiles() {
  const auto tune = test::TwoTrackTune::bytes();
  std::vector<uint8_t> cut(tune.begin(), tune.end() - 1);
  std::vector<uint8_t> missingTrack = tune;
  missingTrack[11] = 3;
  Track tooLong;
  tooLong.event(0x0FFFFFFF, {0xC0, 1}).end();
  Track tooManyTicks;
  for (int i = 0; i < 17; ++i) tooManyTicks.event(0x0FFFFFFF, {0xFF, 0x01, 0x00});
  Track tooMany;
  tooMany.event(0, {0xB0, 7, 100});
  for (size_t i = 0; i < kMaxSmfEvents; ++i) tooMany.event(0, {7, 100});
  return {
      {"empty", {}, SmfError::NotMidi},
      {"other format", {'R', 'I', 'F', 'F', 0, 0, 0, 4, 'M', 'I', 'D', 'I'}, SmfError::NotMidi},
      {"short header chunk", withHeader({0, 1, 0, 1}, {0xFF, 0x2F, 0}), SmfError::Truncated},
      {"header cut", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1}, SmfError::Truncated},
      {"format 2", withHeader({0, 2, 0, 1, 0, 96}, {0, 0xFF, 0x2F, 0}),
       SmfError::UnsupportedFormat},
      {"format 0 with two tracks", withHeader({0, 0, 0, 2, 0, 96}, {0, 0xFF, 0x2F, 0}),
       SmfError::UnsupportedFormat},
      {"no tracks", withHeader({0, 1, 0, 0, 0, 96}, {}), SmfError::UnsupportedFormat},
      {"no ticks per quarter", withHeader({0, 0, 0, 1, 0, 0}, {0, 0xFF, 0x2F, 0}),
       SmfError::UnsupportedFormat},
      {"23 frames a second", withHeader({0, 0, 0, 1, 0xE9, 4}, {0, 0xFF, 0x2F, 0}),
       SmfError::UnsupportedFormat},
      {"no ticks per frame", withHeader({0, 0, 0, 1, 0xE7, 0}, {0, 0xFF, 0x2F, 0}),
       SmfError::UnsupportedFormat},
      {"last byte cut", cut, SmfError::Truncated},
      {"a track missing", missingTrack, SmfError::Truncated},
      {"five-byte quantity", withTrack({0x81, 0x81, 0x81, 0x81, 0x00, 0xC0, 1}),
       SmfError::BadEvent},
      {"data without a status", withTrack({0, 60, 100}), SmfError::BadEvent},
      {"note cut at the track end", withTrack({0, 0x90, 60}), SmfError::Truncated},
      {"status in place of data", withTrack({0, 0x90, 60, 0x90, 0, 0xFF, 0x2F, 0}),
       SmfError::BadEvent},
      {"meta longer than its track", withTrack({0, 0xFF, 0x01, 0x10, 'a'}), SmfError::Truncated},
      {"sysex longer than its track", withTrack({0, 0xF0, 0x05, 0x01}), SmfError::Truncated},
      {"tempo of two bytes", withTrack({0, 0xFF, 0x51, 0x02, 0x07, 0xA1}), SmfError::BadEvent},
      {"tempo zero", withTrack({0, 0xFF, 0x51, 0x03, 0, 0, 0}), SmfError::BadEvent},
      {"system common status", withTrack({0, 0xF4}), SmfError::BadEvent},
      {"plays for days", smfFile(0, 1, {tooLong}), SmfError::TooLong},
      {"ticks past the bound", smfFile(0, 0xE801, {tooManyTicks}), SmfError::TooLong},
      {"too many events", smfFile(0, 96, {tooMany}), SmfError::TooManyEvents},
  };
}

TEST(SmfParser, RefusesDamagedFilesAndTheDeviceFallsSilent) {
  MusicDevice device;
  test::Stereo out(2400);
  for (const DamagedFile& file : damagedFiles()) {
    SCOPED_TRACE(file.name);
    const auto result = parseSmf(file.bytes);
    ASSERT_TRUE(std::holds_alternative<SmfError>(result));
    EXPECT_EQ(std::get<SmfError>(result), file.error);

    ASSERT_TRUE(device.play(test::TwoTrackTune::bytes()));
    device.render(out.samples.data(), out.frames());
    ASSERT_GT(out.peak(), test::kAudible);
    EXPECT_FALSE(device.play(file.bytes));
    EXPECT_FALSE(device.playing());
    device.render(out.samples.data(), 1200);
    device.render(out.samples.data(), out.frames());
    EXPECT_TRUE(out.silent());
  }
}

}  // namespace
}  // namespace platform
