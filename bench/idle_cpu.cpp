// idle-cpu SECONDS [--no-audio]: opens the window in the 640x350 mode with the
// audio device open, draws a test card once and then polls the keyboard and
// the mouse as the game's menus do, for SECONDS of wall time. Where the host
// has no sound device, SDL's dummy driver stands in, as a desktop's sound
// server would: an open device costs the audio thread's wake-ups even in
// silence. The first line says which device is open; the last line is
// "cpu% X": the process's CPU time over that wall time, in percent.

#include <time.h>

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>

#include "platform/machine/program_exit.h"
#include "platform/sdl/sdl_machine.h"

namespace {

double processCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void drawTestCard(platform::VideoMemory& video) {
  video.setMode(platform::VideoMode::Ega640x350);
  auto page = video.page(0);
  for (int y = 0; y < video.height(); ++y) {
    for (int x = 0; x < video.width(); ++x) {
      page[static_cast<size_t>(y * video.width() + x)] =
          static_cast<uint8_t>((x / 40 + y / 25) % 16);
    }
  }
  video.touch();
}

// The machine with the host's sound device, else with SDL's dummy one.
std::unique_ptr<platform::SdlMachine> openMachine(bool audio) {
  platform::SdlSettings sdl;
  sdl.windowTitle = "idle-cpu";
  if (!audio) setenv("SDL_AUDIODRIVER", "none", 1);
  auto machine = std::make_unique<platform::SdlMachine>(sdl);
  if (audio && !machine->hasSound() && !std::getenv("SDL_AUDIODRIVER")) {
    machine.reset();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    machine = std::make_unique<platform::SdlMachine>(sdl);
  }
  if (machine->hasSound()) {
    std::printf("audio: open (SDL driver %s)\n", SDL_GetCurrentAudioDriver());
  } else {
    std::printf("audio: none\n");
  }
  return machine;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc >= 2 ? std::atof(argv[1]) : 0.0;
  const bool audio = !(argc == 3 && std::strcmp(argv[2], "--no-audio") == 0);
  if (seconds <= 0 || argc > 3 || (argc == 3 && audio)) {
    std::fprintf(stderr, "usage: idle-cpu SECONDS [--no-audio]\n");
    return 2;
  }
  try {
    auto machine = openMachine(audio);
    drawTestCard(machine->video());
    machine->mouseReset();
    machine->mouseShow();
    machine->delay(100);  // the picture is shown before the measurement starts

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const double cpuAtStart = processCpuSeconds();
    const auto end = start + std::chrono::duration<double>(seconds);
    long polls = 0;
    try {
      while (Clock::now() < end) {
        if (machine->keyWaiting()) machine->readKey();
        machine->mouseStatus();
        ++polls;
      }
    } catch (const platform::ProgramExit&) {
      std::printf("the window was closed: measured until then\n");
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = processCpuSeconds() - cpuAtStart;
    std::printf("polls/s %.0f\n", static_cast<double>(polls) / wall);
    std::printf("cpu%% %.3f\n", 100.0 * cpu / wall);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "idle-cpu: %s\n", e.what());
    return 1;
  }
  return 0;
}
