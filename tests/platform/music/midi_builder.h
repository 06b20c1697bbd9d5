#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace platform::test {

// Seven bits a byte, most significant first; at most four bytes.
inline void appendQuantity(std::vector<uint8_t>& out, uint32_t value) {
  int shift = 21;
  while (shift > 0 && (value >> shift) == 0) shift -= 7;
  for (; shift > 0; shift -= 7) out.push_back(0x80 | (value >> shift & 0x7F));
  out.push_back(value & 0x7F);
}

inline void appendBigEndian(std::vector<uint8_t>& out, uint32_t value, int width) {
  for (int shift = 8 * (width - 1); shift >= 0; shift -= 8) out.push_back(value >> shift & 0xFF);
}

// The body of an MTrk chunk, event by event.
struct Track {
  std::vector<uint8_t> bytes;

  Track& event(uint32_t delta, std::initializer_list<uint8_t> message) {
    appendQuantity(bytes, delta);
    bytes.insert(bytes.end(), message);
    return *this;
  }
  Track& tempo(uint32_t delta, uint32_t microsPerQuarter) {
    event(delta, {0xFF, 0x51, 0x03});
    appendBigEndian(bytes, microsPerQuarter, 3);
    return *this;
  }
  Track& end(uint32_t delta = 0) { return event(delta, {0xFF, 0x2F, 0x00}); }
};

inline void appendChunk(std::vector<uint8_t>& out, const char* id,
                        const std::vector<uint8_t>& body) {
  out.insert(out.end(), id, id + 4);
  appendBigEndian(out, static_cast<uint32_t>(body.size()), 4);
  out.insert(out.end(), body.begin(), body.end());
}

inline std::vector<uint8_t> smfFile(uint16_t format, uint16_t division,
                                    const std::vector<Track>& tracks) {
  std::vector<uint8_t> header;
  appendBigEndian(header, format, 2);
  appendBigEndian(header, static_cast<uint32_t>(tracks.size()), 2);
  appendBigEndian(header, division, 2);
  std::vector<uint8_t> file;
  appendChunk(file, "MThd", header);
  for (const Track& track : tracks) appendChunk(file, "MTrk", track.bytes);
  return file;
}

// Format 1, 96 ticks per quarter note. Track 1 holds the tempo map (120, then
// 240 beats per minute from tick 192) and a note on channel 0; track 2 a note
// on channel 1.
//   frame      0  note 60 on, channel 0
//   frame  24000  note 60 off              (tick 96 at 500000 us per quarter)
//   frame  48000  tempo 250000 us          (tick 192)
//   frame  84000  note 64 on, channel 1    (tick 480)
//   frame  96000  note 64 at velocity 0   (tick 576, running status)
//   frame 120000  end of track 2           (tick 768)
struct TwoTrackTune {
  static constexpr uint64_t kFirstOff = 24000;
  static constexpr uint64_t kSecondOn = 84000;
  static constexpr uint64_t kSecondOff = 96000;
  static constexpr uint64_t kEnd = 120000;

  static std::vector<uint8_t> bytes() {
    Track conductor;
    conductor.tempo(0, 500'000)
        .event(0, {0x90, 60, 100})
        .event(96, {0x80, 60, 0})
        .tempo(96, 250'000)
        .end(192);
    Track second;
    second.event(480, {0x91, 64, 100}).event(96, {64, 0}).end(192);  // running status
    return smfFile(1, 96, {conductor, second});
  }
};

}  // namespace platform::test
