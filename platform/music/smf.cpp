#include "platform/music/smf.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace platform {
namespace {

// Tracks of a valid file are far shorter; the bound keeps the time sums exact.
constexpr uint64_t kMaxTrackTicks = uint64_t{1} << 32;
constexpr uint32_t kDefaultTempo = 500'000;  // microseconds per quarter: 120 beats per minute

// Reads big-endian fields; running past the end throws SmfError::Truncated.
class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  bool atEnd() const { return position_ == bytes_.size(); }

  uint8_t peek() const {
    require(1);
    return bytes_[position_];
  }

  uint8_t byte() {
    require(1);
    return bytes_[position_++];
  }

  uint32_t bigEndian(int width) {
    uint32_t value = 0;
    for (int i = 0; i < width; ++i) value = value << 8 | byte();
    return value;
  }

  // A variable-length quantity: at most four bytes, seven bits each.
  uint32_t quantity() {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      const uint8_t b = byte();
      value = value << 7 | (b & 0x7F);
      if (!(b & 0x80)) return value;
    }
    throw SmfError::BadEvent;
  }

  std::span<const uint8_t> take(size_t count) {
    require(count);
    const auto taken = bytes_.subspan(position_, count);
    position_ += count;
    return taken;
  }

 private:
  void require(size_t count) const {
    if (bytes_.size() - position_ < count) throw SmfError::Truncated;
  }

  std::span<const uint8_t> bytes_;
  size_t position_ = 0;
};

struct Chunk {
  std::string_view id;
  ByteReader body;
};

Chunk readChunk(ByteReader& file) {
  const auto id = file.take(4);
  const uint32_t length = file.bigEndian(4);
  return {std::string_view(reinterpret_cast<const char*>(id.data()), id.size()),
          ByteReader(file.take(length))};
}

// Frames = units * numerator / denominator. A tick lasts the current tempo in
// microseconds with a ticks-per-quarter division, or one unit with an SMPTE
// division (where tempo changes do not apply).
struct TickClock {
  bool followsTempo;
  uint64_t numerator;
  uint64_t denominator;
};

struct SmpteRate {
  int code;  // frames per second as written; 29 is 29.97 drop-frame
  uint64_t framesPerSecondNumerator;
  uint64_t framesPerSecondDenominator;
};

constexpr std::array kSmpteRates{
    SmpteRate{24, 24, 1},
    SmpteRate{25, 25, 1},
    SmpteRate{29, 30000, 1001},
    SmpteRate{30, 30, 1},
};

TickClock clockFor(uint16_t division) {
  if (!(division & 0x8000)) {
    if (division == 0) throw SmfError::UnsupportedFormat;
    // microseconds * 48000 / 1000000 == microseconds * 6 / 125
    return {true, 6, uint64_t{125} * division};
  }
  const int code = -static_cast<int8_t>(division >> 8);
  const uint64_t ticksPerFrame = division & 0xFF;
  const auto* rate = std::find_if(kSmpteRates.begin(), kSmpteRates.end(),
                                  [code](const SmpteRate& r) { return r.code == code; });
  if (rate == kSmpteRates.end() || ticksPerFrame == 0) throw SmfError::UnsupportedFormat;
  return {false, uint64_t{kSmfSampleRate} * rate->framesPerSecondDenominator,
          rate->framesPerSecondNumerator * ticksPerFrame};
}

struct TempoChange {
  uint64_t tick;
  uint32_t microsPerQuarter;
};

// Turns ticks, visited in ascending order, into frames.
class TempoMap {
 public:
  TempoMap(TickClock clock, std::span<const TempoChange> changes)
      : clock_(clock),
        changes_(changes),
        maxUnits_(kMaxSmfFrames * clock.denominator / clock.numerator) {}

  uint64_t frameAt(uint64_t tick) {
    for (; next_ < changes_.size() && changes_[next_].tick <= tick; ++next_) {
      accumulateTo(changes_[next_].tick);
      tempo_ = changes_[next_].microsPerQuarter;
    }
    accumulateTo(tick);
    return units_ * clock_.numerator / clock_.denominator;
  }

 private:
  void accumulateTo(uint64_t tick) {
    units_ += (tick - tick_) * (clock_.followsTempo ? tempo_ : 1);
    tick_ = tick;
    if (units_ > maxUnits_) throw SmfError::TooLong;
  }

  TickClock clock_;
  std::span<const TempoChange> changes_;
  uint64_t maxUnits_;
  size_t next_ = 0;
  uint64_t tick_ = 0;
  uint64_t units_ = 0;
  uint64_t tempo_ = kDefaultTempo;
};

struct TickEvent {
  uint64_t tick;
  uint8_t status;
  uint8_t data1;
  uint8_t data2;
};

int dataBytes(uint8_t status) {
  const uint8_t kind = status & 0xF0;
  return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

// Polyphonic and channel pressure are read and dropped.
bool kept(uint8_t status) {
  const uint8_t kind = status & 0xF0;
  return kind != 0xA0 && kind != 0xD0;
}

// Collects the tracks' messages and tempo changes, then merges them in time.
class TrackMerger {
 public:
  void addTrack(ByteReader track) {
    uint64_t tick = 0;
    // Kept across meta and sysex events, as common players do.
    uint8_t runningStatus = 0;
    bool ended = false;
    while (!ended && !track.atEnd()) {
      tick += track.quantity();
      if (tick > kMaxTrackTicks) throw SmfError::TooLong;
      uint8_t status = track.peek();
      if (status & 0x80) {
        track.byte();
      } else if (runningStatus) {
        status = runningStatus;
      } else {
        throw SmfError::BadEvent;
      }
      if (status < 0xF0) {
        runningStatus = status;
        readChannelMessage(track, tick, status);
      } else if (status == 0xFF) {
        ended = readMeta(track, tick);
      } else if (status == 0xF0 || status == 0xF7) {
        track.take(track.quantity());
      } else {
        throw SmfError::BadEvent;
      }
    }
    endTick_ = std::max(endTick_, tick);
  }

  Sequence merge(TickClock clock) {
    const auto byTick = [](const auto& a, const auto& b) { return a.tick < b.tick; };
    std::stable_sort(events_.begin(), events_.end(), byTick);
    std::stable_sort(tempos_.begin(), tempos_.end(), byTick);
    TempoMap map(clock, tempos_);
    Sequence sequence;
    sequence.events.reserve(events_.size());
    for (const TickEvent& e : events_) {
      sequence.events.push_back({map.frameAt(e.tick), e.status, e.data1, e.data2});
    }
    sequence.endFrame = map.frameAt(endTick_);
    return sequence;
  }

 private:
  void readChannelMessage(ByteReader& track, uint64_t tick, uint8_t status) {
    std::array<uint8_t, 2> data{};
    for (int i = 0; i < dataBytes(status); ++i) {
      data[i] = track.byte();
      if (data[i] & 0x80) throw SmfError::BadEvent;
    }
    if (!kept(status)) return;
    claimSlot();
    events_.push_back({tick, status, data[0], data[1]});
  }

  // Returns true at the end of the track.
  bool readMeta(ByteReader& track, uint64_t tick) {
    const uint8_t type = track.byte();
    const auto body = track.take(track.quantity());
    if (type == 0x2F) return true;
    if (type == 0x51) {
      if (body.size() != 3) throw SmfError::BadEvent;
      const uint32_t tempo = uint32_t{body[0]} << 16 | body[1] << 8 | body[2];
      if (tempo == 0) throw SmfError::BadEvent;
      claimSlot();
      tempos_.push_back({tick, tempo});
    }
    return false;
  }

  void claimSlot() const {
    if (events_.size() + tempos_.size() >= kMaxSmfEvents) throw SmfError::TooManyEvents;
  }

  std::vector<TickEvent> events_;
  std::vector<TempoChange> tempos_;
  uint64_t endTick_ = 0;
};

Sequence readFile(std::span<const uint8_t> bytes) {
  constexpr std::string_view kHeaderId = "MThd";
  if (bytes.size() < kHeaderId.size() ||
      !std::equal(kHeaderId.begin(), kHeaderId.end(), bytes.begin())) {
    throw SmfError::NotMidi;
  }
  ByteReader file(bytes);
  ByteReader header = readChunk(file).body;
  const uint32_t format = header.bigEndian(2);
  const uint32_t tracks = header.bigEndian(2);
  const auto division = static_cast<uint16_t>(header.bigEndian(2));
  if (format > 1 || tracks == 0 || (format == 0 && tracks != 1)) {
    throw SmfError::UnsupportedFormat;
  }
  const TickClock clock = clockFor(division);
  TrackMerger merger;
  // Chunks of other types may sit between the tracks; they are skipped.
  for (uint32_t found = 0; found < tracks;) {
    Chunk chunk = readChunk(file);
    if (chunk.id == "MTrk") {
      merger.addTrack(chunk.body);
      ++found;
    }
  }
  return merger.merge(clock);
}

}  // namespace

std::variant<Sequence, SmfError> parseSmf(std::span<const uint8_t> bytes) {
  try {
    return readFile(bytes);
  } catch (SmfError error) {
    return error;
  }
}

}  // namespace platform
