#pragma once

#include <filesystem>

namespace game::test {

// Pictures of the whole game as a player meets it: the main menu, the rest
// hint with its bomb page, the robot's announcement, the end of world one,
// the final sequence and the closing box, as PNG files in `directory`.
// False when one was not written.
bool WriteShellGallery(const std::filesystem::path& directory);

}  // namespace game::test
