#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// File work shared by the programs that run during the build.
namespace buildtool {

// The whole file, or nothing when it cannot be read or is larger than any
// source of ours can be.
std::optional<std::string> readFile(const std::filesystem::path& path);

// Writes the file whole: beside its place first, then moved there, so that a
// failed or interrupted run never leaves a half file that looks up to date.
// False when that fails; nothing is left behind then.
bool writeFile(const std::filesystem::path& path, std::string_view bytes);
bool writeFile(const std::filesystem::path& path, std::span<const uint8_t> bytes);

}  // namespace buildtool
