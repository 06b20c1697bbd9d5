#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

#include "platform/codecs/pcx.h"

namespace testsupport {

// A picture of width x height whose pixel (x, y) is colour(x, y).
platform::PcxImage PictureOf(int width, int height, const std::function<uint8_t(int, int)>& colour,
                             int colours = 16);

// Writes `image` as a PCX file; false when the file could not be written.
bool WritePcx(const std::filesystem::path& file, const platform::PcxImage& image);

// Both at once; throws when the file could not be written, for fixtures whose
// test cannot go on without them.
void WritePicture(const std::filesystem::path& file, int width, int height,
                  const std::function<uint8_t(int, int)>& colour);

}  // namespace testsupport
