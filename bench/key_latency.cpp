// key-latency [PRESSES]: from the host's key event to the program's read of
// it. The machine's window (audio open, as idle-cpu opens it) waits for keys
// in a polling loop as the game's menus do, going idle between presses; a
// second connection to the X server sends it key presses at uneven times, so
// that they fall anywhere between the machine's wake-ups. The loop polls
// without pause, so what is measured is the machine's part alone. The last
// line is "key-to-read ms median X max Y".

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <thread>
#include <vector>

#include "platform/sdl/sdl_machine.h"

namespace {

using Clock = std::chrono::steady_clock;

// Sends key presses and releases to `window` from a connection of its own,
// noting when each press went out.
class KeyPresser {
 public:
  KeyPresser(Window window, int presses) : window_(window), presses_(presses) {}

  void run() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    const KeyCode enter = XKeysymToKeycode(display, XK_Return);
    unsigned seed = 12345;
    for (int i = 0; i < presses_; ++i) {
      seed = seed * 1103515245u + 12345u;
      std::this_thread::sleep_for(std::chrono::microseconds(80'000 + seed % 70'000));
      sentAt_.store(Clock::now().time_since_epoch().count());
      send(display, KeyPress, enter);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      send(display, KeyRelease, enter);
    }
    XCloseDisplay(display);
  }

  Clock::time_point sentAt() const { return Clock::time_point(Clock::duration(sentAt_.load())); }

 private:
  void send(Display* display, int type, KeyCode key) {
    XEvent event{};
    event.xkey.type = type;
    event.xkey.display = display;
    event.xkey.window = window_;
    event.xkey.root = DefaultRootWindow(display);
    event.xkey.time = CurrentTime;
    event.xkey.keycode = key;
    event.xkey.same_screen = True;
    const long mask = type == KeyPress ? KeyPressMask : KeyReleaseMask;
    XSendEvent(display, window_, True, mask, &event);
    XFlush(display);
  }

  Window window_;
  int presses_;
  std::atomic<Clock::rep> sentAt_{0};
};

Window x11Window(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  return info.info.x11.window;
}

}  // namespace

int main(int argc, char** argv) {
  const int presses = argc == 2 ? std::atoi(argv[1]) : 40;
  if (presses <= 0) {
    std::fprintf(stderr, "usage: key-latency [PRESSES]\n");
    return 2;
  }
  if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
  try {
    platform::SdlSettings sdl;
    sdl.windowTitle = "key-latency";
    platform::SdlMachine machine(sdl);
    machine.video().setMode(platform::VideoMode::Ega640x350);
    machine.delay(300);  // the window is up and shown
    const Window window = x11Window(machine.screen().window());
    if (!window) {
      std::fprintf(stderr, "key-latency: needs an X11 window\n");
      return 1;
    }
    KeyPresser presser(window, presses);
    std::thread sender([&] { presser.run(); });

    std::vector<double> millis;
    const auto giveUp = Clock::now() + std::chrono::seconds(2 + presses / 4);
    while (static_cast<int>(millis.size()) < presses && Clock::now() < giveUp) {
      if (machine.keyWaiting()) {
        const auto readAt = Clock::now();
        machine.readKey();
        millis.push_back(
            std::chrono::duration<double, std::milli>(readAt - presser.sentAt()).count());
      }
      machine.mouseStatus();
    }
    sender.join();
    if (millis.empty()) {
      std::fprintf(stderr, "key-latency: no key arrived\n");
      return 1;
    }
    std::sort(millis.begin(), millis.end());
    std::printf("audio: %s\n", machine.hasSound() ? SDL_GetCurrentAudioDriver() : "none");
    std::printf("presses %zu of %d\n", millis.size(), presses);
    std::printf("key-to-read ms median %.3f max %.3f\n", millis[millis.size() / 2], millis.back());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "key-latency: %s\n", e.what());
    return 1;
  }
  return 0;
}
