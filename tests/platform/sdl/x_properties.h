#pragma once

#include <chrono>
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

// Where the window's picture area is on the X screen, asked of the server.
struct XCorner {
  int x = 0;
  int y = 0;
  bool operator==(const XCorner&) const = default;
};
std::optional<XCorner> XCornerOf(SDL_Window* window);

// Another program's window on the X display `name`, mapped and given the
// keyboard's focus while it lives.
class XOtherWindow {
 public:
  explicit XOtherWindow(const std::string& name);
  ~XOtherWindow();
  XOtherWindow(const XOtherWindow&) = delete;
  XOtherWindow& operator=(const XOtherWindow&) = delete;
  bool focused() const { return focused_; }

 private:
  void* display_;
  unsigned long window_ = 0;
  bool focused_ = false;
};

// A window manager has taken the X display `name` (":5") and maps the
// windows asked for, as it shows by mapping one within `patience`.
bool XWindowManagerMaps(const std::string& name, std::chrono::milliseconds patience);

}  // namespace platform::test
