#pragma once

#include <cstdint>
#include <span>

namespace platform {

// The programs' icon, the PNG file the installation ships for the desktop,
// built into the program from that file.
std::span<const uint8_t> WindowIconPng();

}  // namespace platform
