#pragma once

#include <filesystem>
#include <span>

#include "pictures.h"

namespace artgen {

// PNGs for people to look at, shown at the display's proportions and
// scaled up: a picture whole, an animation as a sheet of every n-th frame.
void writePicturePreview(const Picture& picture, const std::filesystem::path& png);
void writeAnimationPreview(const Animation& animation, int everyNth,
                           const std::filesystem::path& png);
// The title picture's fade from black, a few of its steps side by side.
void writeFadePreview(const Picture& picture, const std::filesystem::path& png);

}  // namespace artgen
