#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct SDL_Window;

namespace platform::test {

// What the X server holds of an SDL window (none where it is no X window).
// (Xlib stays out of the tests' headers: its macros clash with GoogleTest's.)
struct XWindowProperties {
  std::string windowClass;  // WM_CLASS's class
  // _NET_WM_ICON: width, height, then one 0xAARRGGBB a pixel.
  std::vector<uint32_t> icon;
};
std::optional<XWindowProperties> XPropertiesOf(SDL_Window* window);

}  // namespace platform::test
