#include "tests/game/shell/x_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>
#include <thread>

namespace game::test {

namespace {
Display* D(void* display) {
  return static_cast<Display*>(display);
}
}  // namespace

XWindow::XWindow() : display_(XOpenDisplay(nullptr)) {}

XWindow::~XWindow() {
  if (display_) XCloseDisplay(D(display_));
}

bool XWindow::find(std::string_view title, std::chrono::steady_clock::duration patience) {
  const auto until = std::chrono::steady_clock::now() + patience;
  while (std::chrono::steady_clock::now() < until) {
    window_ = search(DefaultRootWindow(D(display_)), title);
    if (window_) {
      XSetInputFocus(D(display_), window_, RevertToParent, CurrentTime);
      XFlush(D(display_));
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

void XWindow::press(std::string_view key) {
  Display* display = D(display_);
  XKeyEvent event{};
  event.display = display;
  event.window = window_;
  event.root = DefaultRootWindow(display);
  event.time = CurrentTime;
  event.same_screen = True;
  event.keycode = XKeysymToKeycode(display, XStringToKeysym(std::string(key).c_str()));
  for (const auto& [type, mask] :
       {std::pair{KeyPress, KeyPressMask}, std::pair{KeyRelease, KeyReleaseMask}}) {
    event.type = type;
    XSendEvent(display, window_, True, mask, reinterpret_cast<XEvent*>(&event));
    XFlush(display);
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
  }
}

unsigned long XWindow::search(unsigned long under, std::string_view title) {
  Display* display = D(display_);
  char* name = nullptr;
  if (XFetchName(display, under, &name) && name) {
    const bool found = title == name;
    XFree(name);
    if (found) return under;
  }
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, under, &root, &parent, &children, &count)) return 0;
  unsigned long found = 0;
  for (unsigned i = 0; i < count && !found; ++i) found = search(children[i], title);
  if (children) XFree(children);
  return found;
}

}  // namespace game::test
