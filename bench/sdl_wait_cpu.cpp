// sdl-wait-cpu SECONDS: the reference for idle-cpu and the game's menu, a bare
// SDL program: a window of the same size with one picture drawn as the game
// draws without a GPU (as under Xvfb), an audio device opened as the machine
// opens its own (48 kHz stereo, the same buffer) whose callback writes
// silence, and a loop that only waits for events, for SECONDS of wall time.
// Without a host sound device SDL's dummy driver stands in. Prints the same
// lines as idle-cpu.

#include <time.h>

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kWidth = 640, kHeight = 480;  // the machine's 4:3 window at one scale
constexpr int kBufferFrames = 960;

double processCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void silence(void*, Uint8* stream, int bytes) {
  std::memset(stream, 0, static_cast<size_t>(bytes));
}

SDL_AudioDeviceID openAudio() {
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = kBufferFrames;
  want.callback = &silence;
  SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (!device && !std::getenv("SDL_AUDIODRIVER")) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SDL_InitSubSystem(SDL_INIT_AUDIO);
    device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  }
  if (device) {
    SDL_PauseAudioDevice(device, 0);
    std::printf("audio: open (SDL driver %s)\n", SDL_GetCurrentAudioDriver());
  } else {
    std::printf("audio: none\n");
  }
  return device;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc == 2 ? std::atof(argv[1]) : 0.0;
  if (seconds <= 0) {
    std::fprintf(stderr, "usage: sdl-wait-cpu SECONDS\n");
    return 2;
  }
  // Drawn as the game draws where there is no GPU: by the CPU into the
  // window's surface, without a GL behind it.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "sdl-wait-cpu: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("sdl-wait-cpu", SDL_WINDOWPOS_UNDEFINED,
                                        SDL_WINDOWPOS_UNDEFINED, kWidth, kHeight, 0);
  SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
  if (!surface) {
    std::fprintf(stderr, "sdl-wait-cpu: %s\n", SDL_GetError());
    return 1;
  }
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 170));
  SDL_UpdateWindowSurface(window);
  const SDL_AudioDeviceID audio = openAudio();

  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const double cpuAtStart = processCpuSeconds();
  const auto end = start + std::chrono::duration<double>(seconds);
  long events = 0;
  bool quit = false;
  for (auto now = start; now < end && !quit; now = Clock::now()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count();
    SDL_Event event;
    if (!SDL_WaitEventTimeout(&event, static_cast<int>(left) + 1)) continue;
    ++events;
    quit = event.type == SDL_QUIT;
  }
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  const double cpu = processCpuSeconds() - cpuAtStart;
  std::printf("events/s %.0f\n", static_cast<double>(events) / wall);
  std::printf("cpu%% %.3f\n", 100.0 * cpu / wall);
  if (audio) SDL_CloseAudioDevice(audio);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
