#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tunec {

// Builds one MTrk chunk from events given in time order, with running status.
class TrackWriter {
 public:
  void meta(uint32_t tick, uint8_t type, std::span<const uint8_t> body);
  void channelMessage(uint32_t tick, uint8_t status, uint8_t data1, uint8_t data2);
  void programChange(uint32_t tick, uint8_t channel, uint8_t program);
  // Ends the track; no event may follow.
  void end(uint32_t tick);
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  void delta(uint32_t tick);
  void quantity(uint32_t value);

  std::vector<uint8_t> bytes_;
  uint32_t tick_ = 0;
  uint8_t runningStatus_ = 0;
};

// A format 1 file: the header chunk, then each track as its chunk.
std::vector<uint8_t> smfFormat1(uint16_t ticksPerQuarter, std::span<const TrackWriter> tracks);

}  // namespace tunec
