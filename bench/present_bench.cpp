// One frame's way to the window: composing video memory into pixels, then
// uploading them and drawing them scaled (when a window can be opened).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

#include "platform/machine/frame.h"
#include "platform/machine/mouse.h"
#include "platform/machine/video.h"
#include "platform/sdl/sdl_screen.h"

namespace platform {
namespace {

VideoMemory testCard(VideoMode mode) {
  VideoMemory video;
  video.setMode(mode);
  auto page = video.page(0);
  const uint8_t colours = video.geometry().colours256 ? 255 : 15;
  for (size_t i = 0; i < page.size(); ++i)
    page[i] = static_cast<uint8_t>((i * 7 + i / 320) & colours);
  for (size_t i = 0; i < 256; ++i) {
    const auto v = static_cast<uint8_t>(i & 63);
    video.dac()[i] = {v, static_cast<uint8_t>(63 - v), static_cast<uint8_t>(i >> 2)};
  }
  return video;
}

void composeOneFrame(benchmark::State& state, VideoMode mode) {
  const VideoMemory video = testCard(mode);
  MouseState mouse;
  mouse.show();
  Frame frame;
  for (auto _ : state) {
    composeFrame(video, mouse, 0, frame);
    benchmark::DoNotOptimize(frame.pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(frame.pixels.size()));
}
BENCHMARK_CAPTURE(composeOneFrame, ega_640x350x16, VideoMode::Ega640x350);
BENCHMARK_CAPTURE(composeOneFrame, mcga_320x200x256, VideoMode::Mcga320x200);

std::unique_ptr<SdlScreen> openScreen(benchmark::State& state, Scaling scaling, Renderer renderer) {
  try {
    ScreenOptions options;
    options.title = "present_bench";
    options.scaling = scaling;
    options.renderer = renderer;
    return std::make_unique<SdlScreen>(options);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return nullptr;
  }
}

// Every row new each frame: a picture fading or a page flipped.
void uploadAndDraw(benchmark::State& state, Scaling scaling, Renderer renderer) {
  const auto screen = openScreen(state, scaling, renderer);
  if (!screen) return;
  const VideoMemory video = testCard(VideoMode::Ega640x350);
  Frame frame;
  composeFrame(video, MouseState{}, 0, frame);
  const std::vector<bool> allRows(static_cast<size_t>(frame.height), true);
  for (auto _ : state) screen->show(frame, allRows);
}
BENCHMARK_CAPTURE(uploadAndDraw, aspect_4x3_software, Scaling::Aspect4x3, Renderer::Software)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(uploadAndDraw, integer_software, Scaling::Integer, Renderer::Software)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(uploadAndDraw, aspect_4x3_gpu, Scaling::Aspect4x3, Renderer::Gpu)
    ->Unit(benchmark::kMicrosecond);

// A frame in play: a block of 16x16 pixels moved, composed and drawn.
void pieceMoved(benchmark::State& state, Renderer renderer) {
  const auto screen = openScreen(state, Scaling::Aspect4x3, renderer);
  if (!screen) return;
  VideoMemory video = testCard(VideoMode::Ega640x350);
  FrameComposer composer;
  composer.compose(video, MouseState{}, 0);
  int step = 0;
  for (auto _ : state) {
    const int x = 100 + step % 200, y = 20 + step % 300;
    for (int row = y; row < y + 16; ++row) {
      std::fill_n(&video.page(0)[static_cast<size_t>(row * 640 + x)], 16, uint8_t(step % 16));
    }
    ++step;
    const Frame& frame = composer.compose(video, MouseState{}, 0);
    screen->show(frame, composer.changedRows());
  }
}
BENCHMARK_CAPTURE(pieceMoved, software, Renderer::Software)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(pieceMoved, gpu, Renderer::Gpu)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace platform
