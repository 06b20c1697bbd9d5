#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/codecs/expected.h"

namespace platform {

// The decompressed contents of a gzip file (a file that is not compressed
// reads as it is), or why it could not be read. Files that inflate to more
// than maxBytes are refused.
Expected<std::vector<uint8_t>, std::string> readGzipFile(const std::string& path, size_t maxBytes);

}  // namespace platform
