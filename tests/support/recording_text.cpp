/*
 * Turns a recording's bytes into text: bytes without the two-byte gzip mark come back unchanged,
 * the others are inflated by zlib in pieces of 16 KiB.
 */
#include "tests/support/recording_text.h"

#include <zlib.h>

#include <array>
#include <stdexcept>

namespace testsupport {

std::string RecordingText(std::string_view bytes) {
  if (bytes.size() < 2 || bytes[0] != '\x1f' || bytes[1] != '\x8b') return std::string(bytes);
  z_stream stream{};
  // 15 allows the largest window; the added 16 makes zlib expect a gzip header and trailer.
  if (inflateInit2(&stream, 15 + 16) != Z_OK) throw std::runtime_error("inflateInit2");
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  std::string text;
  int result = Z_OK;
  while (result == Z_OK) {
    std::array<char, 16384> out;
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    result = inflate(&stream, Z_NO_FLUSH);
    text.append(out.data(), out.size() - stream.avail_out);
  }
  inflateEnd(&stream);
  // A stream cut short makes no more progress and ends the loop with Z_BUF_ERROR, so it throws
  // here as well.
  if (result != Z_STREAM_END) throw std::runtime_error("not a whole gzip stream");
  return text;
}

}  // namespace testsupport
