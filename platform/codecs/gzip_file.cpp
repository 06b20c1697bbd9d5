#include "platform/codecs/gzip_file.h"

#include <zlib.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>

namespace platform {

Expected<std::vector<uint8_t>, std::string> readGzipFile(const std::string& path, size_t maxBytes) {
  const std::unique_ptr<gzFile_s, decltype(&gzclose)> file(gzopen(path.c_str(), "rb"), gzclose);
  if (!file) return path + ": cannot open: " + std::strerror(errno);
  std::vector<uint8_t> bytes;
  std::array<uint8_t, 16384> buffer;
  for (;;) {
    const int count = gzread(file.get(), buffer.data(), buffer.size());
    if (count < 0) return path + ": cannot decompress";
    if (count == 0) return bytes;
    bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + count);
    if (bytes.size() > maxBytes) return path + ": larger than expected";
  }
}

}  // namespace platform
