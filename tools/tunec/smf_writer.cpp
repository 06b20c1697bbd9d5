#include "tools/tunec/smf_writer.h"

#include <stdexcept>

namespace tunec {
namespace {

constexpr uint8_t kMetaStatus = 0xFF;
constexpr uint8_t kEndOfTrack = 0x2F;

void bigEndian(std::vector<uint8_t>& out, uint32_t value, int width) {
  for (int shift = 8 * (width - 1); shift >= 0; shift -= 8) out.push_back(value >> shift & 0xFF);
}

void chunk(std::vector<uint8_t>& out, const char (&id)[5], std::span<const uint8_t> body) {
  out.insert(out.end(), id, id + 4);
  bigEndian(out, static_cast<uint32_t>(body.size()), 4);
  out.insert(out.end(), body.begin(), body.end());
}

}  // namespace

void TrackWriter::delta(uint32_t tick) {
  if (tick < tick_) throw std::logic_error("track events out of order");
  quantity(tick - tick_);
  tick_ = tick;
}

// Seven bits a byte, most significant first, the high bit set on all but the last.
void TrackWriter::quantity(uint32_t value) {
  uint8_t groups[5];
  int count = 0;
  do {
    groups[count++] = value & 0x7F;
    value >>= 7;
  } while (value != 0);
  while (count-- > 0) bytes_.push_back(groups[count] | (count > 0 ? 0x80 : 0));
}

void TrackWriter::meta(uint32_t tick, uint8_t type, std::span<const uint8_t> body) {
  delta(tick);
  bytes_.insert(bytes_.end(), {kMetaStatus, type});
  quantity(static_cast<uint32_t>(body.size()));
  bytes_.insert(bytes_.end(), body.begin(), body.end());
  runningStatus_ = 0;  // not every reader keeps it across meta events
}

void TrackWriter::channelMessage(uint32_t tick, uint8_t status, uint8_t data1, uint8_t data2) {
  delta(tick);
  if (status != runningStatus_) bytes_.push_back(status);
  runningStatus_ = status;
  bytes_.insert(bytes_.end(), {data1, data2});
}

void TrackWriter::programChange(uint32_t tick, uint8_t channel, uint8_t program) {
  delta(tick);
  const uint8_t status = 0xC0 | channel;
  if (status != runningStatus_) bytes_.push_back(status);
  runningStatus_ = status;
  bytes_.push_back(program);
}

void TrackWriter::end(uint32_t tick) {
  meta(tick, kEndOfTrack, {});
}

std::vector<uint8_t> smfFormat1(uint16_t ticksPerQuarter, std::span<const TrackWriter> tracks) {
  std::vector<uint8_t> header;
  bigEndian(header, 1, 2);
  bigEndian(header, static_cast<uint32_t>(tracks.size()), 2);
  bigEndian(header, ticksPerQuarter, 2);
  std::vector<uint8_t> file;
  chunk(file, "MThd", header);
  for (const TrackWriter& track : tracks) chunk(file, "MTrk", track.bytes());
  return file;
}

}  // namespace tunec
