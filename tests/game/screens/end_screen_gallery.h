#pragma once

#include <filesystem>

namespace game::test {

// Pictures of the end screen with its jumping robots and of its note, as PNG
// files in `directory`. The pictures come from `gameDirectory` when it holds
// them, else from stand-ins. False when a file was not written.
bool WriteEndScreenGallery(const std::filesystem::path& directory,
                           const std::filesystem::path& gameDirectory = {});

}  // namespace game::test
