#include "platform/sdl/host_event_watch.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>

#include <thread>

#include "platform/machine/time_units.h"

namespace platform {

namespace {

bool sdlHoldsEvents() {
  return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
}

}  // namespace

HostEventWatch::HostEventWatch(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    fd_ = ConnectionNumber(info.info.x11.display);
  }
}

bool HostEventWatch::mayHaveEvents() {
  if (fd_ < 0 || sdlHoldsEvents()) return true;
  if (Clock::now() < quietUntil_) return false;
  pollfd connection{fd_, POLLIN, 0};
  return poll(&connection, 1, 0) != 0;
}

bool HostEventWatch::wait(uint64_t micros) {
  if (fd_ < 0) {
    if (micros >= 1000) return SDL_WaitEventTimeout(nullptr, static_cast<int>(micros / 1000)) != 0;
    std::this_thread::sleep_for(std::chrono::microseconds(micros));
    return false;
  }
  if (sdlHoldsEvents()) return true;
  pollfd connection{fd_, POLLIN, 0};
  const timespec timeout{static_cast<time_t>(micros / kMicrosPerSecond),
                         static_cast<long>(micros % kMicrosPerSecond * 1000)};
  if (ppoll(&connection, 1, &timeout, nullptr) != 0) {
    quietUntil_ = {};
    return true;
  }
  quietUntil_ = Clock::now() + kQuietHolds;
  return false;
}

}  // namespace platform
