// One frame's way to the window: composing video memory into pixels, then
// uploading them and drawing them scaled (when a window can be opened).

#include <benchmark/benchmark.h>

#include <exception>
#include <memory>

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

void uploadAndDraw(benchmark::State& state, Scaling scaling) {
  std::unique_ptr<SdlScreen> screen;
  try {
    ScreenOptions options;
    options.title = "present_bench";
    options.scaling = scaling;
    screen = std::make_unique<SdlScreen>(options);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  const VideoMemory video = testCard(VideoMode::Ega640x350);
  Frame frame;
  composeFrame(video, MouseState{}, 0, frame);
  for (auto _ : state) screen->show(frame);
}
BENCHMARK_CAPTURE(uploadAndDraw, aspect_4x3, Scaling::Aspect4x3)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(uploadAndDraw, integer, Scaling::Integer)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace platform
