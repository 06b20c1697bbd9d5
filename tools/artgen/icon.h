#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace artgen {

// The program's icon, the robot of the title program on a clear ground, as
// a square PNG of `size` pixels. A size that robot.txt draws by hand (a
// sprite "icon<size>") is that sprite pixel for pixel; sizes from 28 up that
// a whole multiple of the robot fills well show it crisp; the others are
// filtered to fit.
std::vector<uint8_t> robotIcon(const std::filesystem::path& artFolder, int size);

}  // namespace artgen
