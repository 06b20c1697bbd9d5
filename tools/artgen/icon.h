#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace artgen {

// The program's icon, the robot of the title program on a clear ground, as
// a square PNG of `size` pixels. Sizes from 28 up that a whole multiple of
// the robot fills well show it crisp; the others are filtered to fit.
std::vector<uint8_t> robotIcon(const std::filesystem::path& artFolder, int size);

}  // namespace artgen
