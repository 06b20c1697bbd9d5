/*
 * Asks an X server about windows through Xlib, over two kinds of connection. For an SDL window it
 * borrows the connection and window id that SDL holds, reads position, class or icon over them,
 * and leaves both open. To act as another program it opens a connection by display name, maps a
 * plain window there, and destroys and closes what it made. Failure comes back as an empty
 * optional, false or an unfocused object.
 */
#include "tests/platform/sdl/x_properties.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <thread>

namespace platform::test {

namespace {

// Borrowed from SDL, good while the SDL window lives; neither handle is to be closed or destroyed
// here.
struct XWindowOf {
  Display* display = nullptr;
  Window window = 0;
};

std::optional<XWindowOf> xWindowOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  // The subsystem is checked before `info.info.x11` is read: `info.info` is a union, and under
  // another video driver it holds something else.
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
  return XWindowOf{info.info.x11.display, info.info.x11.window};
}

}  // namespace

std::optional<XCorner> XCornerOf(SDL_Window* window) {
  const auto x = xWindowOf(window);
  if (!x) return std::nullopt;
  XCorner corner;
  Window child = 0;
  // Translating the window's own (0,0) to the root counts in the manager's frame, where the
  // window's position relative to its parent would not.
  if (!XTranslateCoordinates(x->display, x->window, DefaultRootWindow(x->display), 0, 0, &corner.x,
                             &corner.y, &child)) {
    return std::nullopt;
  }
  return corner;
}

XOtherWindow::XOtherWindow(const std::string& name) : display_(XOpenDisplay(name.c_str())) {
  auto* display = static_cast<Display*>(display_);
  if (!display) return;
  window_ = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 200, 100, 0, 0, 0);
  // Selected before the mapping, or MapNotify could pass unseen and the wait below would not end.
  XSelectInput(display, window_, StructureNotifyMask | FocusChangeMask);
  XMapWindow(display, window_);
  XEvent event;
  XWindowEvent(display, window_, StructureNotifyMask, &event);
  while (event.type != MapNotify) XWindowEvent(display, window_, StructureNotifyMask, &event);
  // Only a viewable window may take the focus; the server answers BadMatch otherwise, hence the
  // wait for MapNotify first.
  XSetInputFocus(display, window_, RevertToParent, CurrentTime);
  XSync(display, False);
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  focused_ = focus == window_;
}

XOtherWindow::~XOtherWindow() {
  auto* display = static_cast<Display*>(display_);
  if (!display) return;
  XDestroyWindow(display, window_);
  XCloseDisplay(display);
}

// Needs two signs, since a server without a manager maps windows by itself: the manager's property
// on the root, then the probe's MapNotify. Without the property it returns false at once, not
// after `patience`, so a caller waiting for a manager has to ask again.
bool XWindowManagerMaps(const std::string& name, std::chrono::milliseconds patience) {
  Display* display = XOpenDisplay(name.c_str());
  if (!display) return false;
  const Window root = DefaultRootWindow(display);
  const Window probe = XCreateSimpleWindow(display, root, 0, 0, 10, 10, 0, 0, 0);
  XSelectInput(display, probe, StructureNotifyMask);
  XMapWindow(display, probe);
  bool mapped = false;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  if (XGetWindowProperty(display, root, check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                         &after, &data) == Success &&
      count == 1) {
    for (const auto until = std::chrono::steady_clock::now() + patience;
         !mapped && std::chrono::steady_clock::now() < until;) {
      XEvent event;
      while (!mapped && XCheckTypedWindowEvent(display, probe, MapNotify, &event)) mapped = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  if (data) XFree(data);
  XDestroyWindow(display, probe);
  XCloseDisplay(display);
  return mapped;
}

std::optional<XWindowProperties> XPropertiesOf(SDL_Window* window) {
  const auto of = xWindowOf(window);
  if (!of) return std::nullopt;
  Display* display = of->display;
  const Window x = of->window;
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
  // The length counts 32-bit units: up to 1,048,576 values are read, and a longer icon is cut
  // there.
  if (XGetWindowProperty(display, x, icon, 0, 1 << 20, False, XA_CARDINAL, &type, &format, &count,
                         &after, &data) == Success &&
      data) {
    // Format 32 comes as longs.
    const auto* longs = reinterpret_cast<const unsigned long*>(data);
    // Narrows value by value: where a long has 8 bytes, copying the raw bytes would put padding
    // between the pixels.
    properties.icon.assign(longs, longs + count);
    XFree(data);
  }
  return properties;
}

}  // namespace platform::test
