#pragma once

#include <chrono>
#include <string_view>

namespace game::test {

// A window of the X server found by its title, and keys sent to it as a
// window manager would send them. (Xlib stays out of the tests' headers: its
// macros clash with GoogleTest's names.)
class XWindow {
 public:
  XWindow();
  ~XWindow();
  XWindow(const XWindow&) = delete;
  XWindow& operator=(const XWindow&) = delete;

  bool connected() const { return display_ != nullptr; }
  // Waits until a window of that title exists and gives it the keyboard.
  bool find(std::string_view title, std::chrono::steady_clock::duration patience);
  // Presses and releases the key of that X name ("Return", "Up", "p").
  void press(std::string_view key);

 private:
  unsigned long search(unsigned long under, std::string_view title);

  void* display_;
  unsigned long window_ = 0;
};

}  // namespace game::test
