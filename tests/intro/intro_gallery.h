#pragma once

#include <filesystem>

namespace intro_test {

// Writes intro_strip.png into `directory`: the title picture at four steps of
// its fade-in, frames of both animations and the publisher's picture, as the
// title program shows them with the files of `gameDirectory` (made up ones
// when it is empty). False when a file cannot be written.
bool WriteIntroGallery(const std::filesystem::path& directory,
                       const std::filesystem::path& gameDirectory);

}  // namespace intro_test
