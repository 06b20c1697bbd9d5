#include "tests/platform/sdl/x_properties.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace platform::test {

std::optional<XWindowProperties> XPropertiesOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
  Display* display = info.info.x11.display;
  const Window x = info.info.x11.window;
  XWindowProperties properties;
  XClassHint hint{};
  if (XGetClassHint(display, x, &hint)) {
    properties.windowClass = hint.res_class ? hint.res_class : "";
    XFree(hint.res_name);
    XFree(hint.res_class);
  }
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom icon = XInternAtom(display, "_NET_WM_ICON", False);
  if (XGetWindowProperty(display, x, icon, 0, 1 << 20, False, XA_CARDINAL, &type, &format, &count,
                         &after, &data) == Success &&
      data) {
    // Format 32 comes as longs.
    const auto* longs = reinterpret_cast<const unsigned long*>(data);
    properties.icon.assign(longs, longs + count);
    XFree(data);
  }
  return properties;
}

}  // namespace platform::test
