#pragma once

#include <optional>
#include <span>

namespace platform {

// What a window manager draws around a window: its title bar and borders.
struct WindowFrame {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const WindowFrame&) const = default;
};

// Where the window is on the desktop. x and y are where SDL_CreateWindow
// puts it: the frame's outer corner under a window manager (which places
// the frame there), the picture area's corner without one. w and h are the
// picture area's size, in desktop coordinates; the frame is kept beside it
// so that the whole window can be kept on a display.
struct WindowPlace {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  WindowFrame frame;
  bool operator==(const WindowPlace&) const = default;
};

// A rectangle of the desktop: a display's usable area.
struct DesktopRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};

// A window smaller than this is neither opened nor remembered.
inline constexpr int kSmallestWindowW = 320, kSmallestWindowH = 240;

// `place`, moved and, when `mayShrink`, made smaller so that the whole
// window, frame and all, lies on the display it shows most of; none when it
// shows nothing of any display (it was on one that is gone).
std::optional<WindowPlace> KeepOnDisplays(const WindowPlace& place,
                                          std::span<const DesktopRect> displays, bool mayShrink);

}  // namespace platform
