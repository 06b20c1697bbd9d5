#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/music/smf.h"

namespace tunec {

// Measurements of tunes as the game plays them, so that what was written can
// be checked against what is heard.

// The first `frames` of a tune looping on the game's music device, as
// interleaved stereo; nothing when the device refuses the file.
std::optional<std::vector<int16_t>> renderLooping(std::span<const uint8_t> smf, size_t frames);

// Level of a 16-bit amplitude against full scale.
double dbfs(double amplitude);
int peak(std::span<const int16_t> stereo);
double rms(std::span<const int16_t> stereo);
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

}  // namespace tunec
