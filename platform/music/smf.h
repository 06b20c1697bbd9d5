#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <variant>
#include <vector>

namespace platform {

// A channel message of a Standard MIDI File at its time in rendered frames.
// Only the messages the sequencer acts on are kept: note off/on, control
// change, program change and pitch bend.
struct MidiEvent {
  uint64_t frame = 0;
  uint8_t status = 0;
  uint8_t data1 = 0;
  uint8_t data2 = 0;
  bool operator==(const MidiEvent&) const = default;
};

// Every track merged into one time-ordered list, the tempo map applied.
struct Sequence {
  std::vector<MidiEvent> events;
  uint64_t endFrame = 0;  // the last end of track
};

enum class SmfError {
  NotMidi,            // no MThd header
  UnsupportedFormat,  // format 2, bad track count or time division
  Truncated,          // a chunk or an event runs past the end of its data
  BadEvent,           // malformed status, data byte, length or tempo
  TooLong,            // plays longer than kMaxSmfFrames
  TooManyEvents,      // more than kMaxSmfEvents kept messages
};

inline constexpr int kSmfSampleRate = 48000;
inline constexpr size_t kMaxSmfEvents = 65536;
inline constexpr uint64_t kMaxSmfFrames = uint64_t{kSmfSampleRate} * 3600 * 4;

// Parses a format 0 or 1 file with a ticks-per-quarter or SMPTE time division.
std::variant<Sequence, SmfError> parseSmf(std::span<const uint8_t> bytes);

}  // namespace platform
