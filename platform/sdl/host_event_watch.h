#pragma once

#include <chrono>
#include <cstdint>

struct SDL_Window;

namespace platform {

// The host's input arrives on the window system's connection. Watching that
// connection directly makes an idle wait a single system call, and a poll that
// finds nothing far cheaper than a round of SDL's event pumping. Where the
// connection cannot be watched (window systems other than X11), SDL's own
// waiting is used and every poll pumps.
class HostEventWatch {
 public:
  explicit HostEventWatch(SDL_Window* window);

  // SDL holds events, or the connection may have data for it to read.
  bool mayHaveEvents();
  // Waits at most `micros` for input; true when some may have come.
  bool wait(uint64_t micros);

 private:
  using Clock = std::chrono::steady_clock;
  // A wait that ended with nothing on the connection stands for this long,
  // so the polls right after it need not ask again.
  static constexpr Clock::duration kQuietHolds = std::chrono::milliseconds(1);

  int fd_ = -1;
  Clock::time_point quietUntil_{};
};

}  // namespace platform
