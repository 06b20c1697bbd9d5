#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/music/opl_emulator.h"
#include "platform/music/smf.h"

namespace tunec {

// Measurements of tunes as the game plays them, so that what was written can
// be checked against what is heard.

// The first `frames` of a tune looping on the game's music device, as
// interleaved stereo; nothing when the device refuses the file.
std::optional<std::vector<int16_t>> renderLooping(
    std::span<const uint8_t> smf, size_t frames,
    platform::OplEmulator emulator = platform::kDefaultOplEmulator);

// Level of a 16-bit amplitude against full scale.
double dbfs(double amplitude);
int peak(std::span<const int16_t> stereo);
double rms(std::span<const int16_t> stereo);
// Each whole block of `framesPerBlock` frames, in order.
std::vector<std::span<const int16_t>> blocksOf(std::span<const int16_t> stereo,
                                               size_t framesPerBlock);
// The RMS of each whole block of `framesPerBlock` frames, in dBFS.
std::vector<double> blockLevels(std::span<const int16_t> stereo, size_t framesPerBlock);

// The most voices in use at once, counting notes held and released notes
// still ringing (until they fall 48 dB), over two passes of the loop so that
// the end ringing into the start counts. Above the chip's 18 a voice that is
// still heard is taken for a new note.
int mostVoices(const platform::Sequence& sequence);

// How abrupt the sound is at `frame` against the rest of the render: the
// change between neighbouring samples over a few milliseconds there, in dB
// above the level this measure exceeds only 1 % of the time. A click stands
// out well above zero; a downbeat is near it.
double abruptnessAt(std::span<const int16_t> stereo, size_t frame);

// The mean of each side against full scale, the larger of the two: what the
// card's output coupling would take away.
double dcOffset(std::span<const int16_t> stereo);
// The correlation of the left and right sides: 1 when both carry the same
// sound, near 0 when they carry different parts.
double stereoCorrelation(std::span<const int16_t> stereo);
// How much quieter the mono mix (the mean of the sides) is than the sides,
// in dB: 0 for a mono tune, 3 for sides that have nothing in common, more
// where they cancel.
double monoLoss(std::span<const int16_t> stereo);
// How much louder the left side is than the right, in dB (negative: the right).
double sideBalance(std::span<const int16_t> stereo);
// Where the sound's energy sits, in Hz: the RMS of its rate of change against
// its own RMS, as a frequency. A tune of plain low sines sits low; bright
// harmonics and cymbals raise it.
double brightness(std::span<const int16_t> stereo);

// A tune's tempo and bar as its tempo track gives them at its start.
struct Meter {
  uint32_t microsPerQuarter = 500000;
  int beats = 4;
  int beatValue = 4;
  // Rendered frames of a quarter note and of a bar.
  double quarterFrames() const;
  double barFrames() const;
};
std::optional<Meter> meterOf(std::span<const uint8_t> smf);

// Where a phrase is: a tune, a MIDI channel (0-based) and the bar it starts in
// (0-based).
struct PhrasePlace {
  std::string tune;
  int channel = 0;
  int bar = 0;
};

// A named tune's notes with its meter, to compare phrases by.
struct TuneScore {
  std::string name;
  Meter meter;
  platform::Sequence sequence;
};

// The first run of `bars` bars that one channel of one tune and a channel of
// another play alike: the same rhythm counted in beats, and for pitched parts
// the same intervals in any key (drums must match sound for sound). Runs with
// too few notes to be a phrase (fewer than 8, or bars without a new note in
// more than one of its bars) are not compared. Nothing when the tunes share no such phrase.
std::optional<std::pair<PhrasePlace, PhrasePlace>> sharedPhrase(std::span<const TuneScore> tunes,
                                                                int bars);

// The share of a tune's bars (0 to 1) that play exactly what an earlier bar
// played, every channel alike; bars are counted at the tune's opening tempo.
double repeatedBarShare(const TuneScore& tune);

}  // namespace tunec
