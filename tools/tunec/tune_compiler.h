#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tunec {

// What is wrong with a tune source and on which line (1-based).
struct TuneError {
  int line;
  std::string message;
};

// The game reads music files of under 64 KB.
inline constexpr size_t kMaxMidiBytes = 65535;
// A source is text a person writes; anything larger is refused unread.
inline constexpr size_t kMaxSourceBytes = size_t{1} << 20;

// Compiles the tune notation (documented in assets/tunes/README.md) into a
// Standard MIDI File of format 1: a tempo track, then one track per part.
std::variant<std::vector<uint8_t>, TuneError> compileTune(std::string_view source);

}  // namespace tunec
