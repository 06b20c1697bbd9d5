#pragma once

#include <cstdint>
#include <string_view>

#include "platform/graph/picture_kit.h"

namespace game {

// Results 0..26 of a picture load are success.
bool PictureLoaded(int result);

// Loads a picture file into a new image buffer of its size and of the kit's
// current display type: in conventional memory; failing that, in expanded
// memory when present; failing that too, in the disk store when installed.
// Returns the last result. On failure the header is left invalid; nothing is
// reported, so users see the failure when they show the picture.
int16_t LoadGXH(platform::PictureKit& kit, std::string_view fileName, platform::GXHEADER& header);

}  // namespace game
