#pragma once

#include <string>
#include <string_view>

namespace testsupport {

// A recording's text: its bytes inflated when they are in the gzip format
// (as `zcat` would show them), else the bytes themselves. Throws
// std::runtime_error for a damaged gzip stream.
std::string RecordingText(std::string_view bytes);

}  // namespace testsupport
