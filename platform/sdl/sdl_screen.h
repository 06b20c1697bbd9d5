#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/picture_fit.h"
#include "platform/host/picture_scaler.h"
#include "platform/host/window_place.h"
#include "platform/machine/frame.h"
#include "platform/machine/mouse.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

struct ScreenPoint {
  int x = 0;
  int y = 0;
  bool operator==(const ScreenPoint&) const = default;
};

struct ScreenOptions {
  std::string title;
  Scaling scaling = Scaling::Aspect4x3;
  Filter filter = Filter::Nearest;
  Renderer renderer = Renderer::Auto;
  bool fullscreen = false;
  // The window's size as a multiple of 640x480; 0 for the place's size, or
  // without one the largest multiple that fits the desktop.
  int scale = 0;
  // Where the window was last time; it opens there, kept whole on the
  // display it shows most of, when it is still on one.
  std::optional<WindowPlace> place;
};

// The window's class, as the desktop entry names it (StartupWMClass), so
// that docks and task bars group the window with its entry.
extern const char* const kWindowClass;

// The window and what it shows: a frame, scaled and letterboxed. Owns the SDL
// video subsystem while it lives (std::runtime_error when there is no display).
class SdlScreen {
 public:
  explicit SdlScreen(const ScreenOptions& options);
  ~SdlScreen();
  SdlScreen(const SdlScreen&) = delete;
  SdlScreen& operator=(const SdlScreen&) = delete;

  // Takes `frame` as the picture, where only `changedRows` differ from the
  // last one, draws it and presents the window.
  void show(const Frame& frame, const std::vector<bool>& changedRows);
  // Draws the last picture again (the window was exposed or resized).
  void redraw();
  // The textures were lost with the rendering device; the next show() makes them again.
  void dropTextures();
  void toggleFullscreen();
  bool fullscreen() const;
  // The window moved or changed its size.
  void noteWindowChanged();
  // Where the window is when it is an ordinary window, or was last; none
  // when it has never been one and had no place to open at.
  std::optional<WindowPlace> windowPlace();
  void setTitle(const std::string& title);

  // Window coordinates of the picture area to the mouse driver's coordinates
  // in `range`, which covers the whole picture (not clamped), and back to the
  // window coordinates of the mouse position's centre.
  ScreenPoint toMouse(ScreenPoint window, MouseRange range) const;
  ScreenPoint toWindow(ScreenPoint mouse, MouseRange range) const;
  // Where the picture is, in the renderer's output pixels.
  PictureRect pictureRect() const;
  // The display's refresh rate (60 Hz when it does not say).
  int refreshHertz() const;

  // The renderer's output size in pixels (the window's, on its surface).
  ScreenPoint outputSize() const;
  // What the window shows at `p`, in output pixels, 0xRRGGBB.
  uint32_t shownAt(ScreenPoint p) const;

  SDL_Window* window() const { return window_.get(); }

 private:
  struct Destroy {
    void operator()(SDL_Window* w) const;
    void operator()(SDL_Renderer* r) const;
    void operator()(SDL_Texture* t) const;
  };
  struct VideoSubsystem {
    VideoSubsystem();
    ~VideoSubsystem();
    VideoSubsystem(const VideoSubsystem&) = delete;
    VideoSubsystem& operator=(const VideoSubsystem&) = delete;
  };
  using Texture = std::unique_ptr<SDL_Texture, Destroy>;

  void drawPicture();
  SDL_Texture* texture(Texture& slot, int access, int w, int h);
  ScreenPoint windowSize() const;
  // Without a renderer: the frame scaled on the CPU, only its changed rows
  // drawn and sent to the window, or all of it when `whole`.
  void drawOnSurface(const Frame& frame, const std::vector<bool>& changedRows, bool whole);

  bool isOrdinaryWindow() const;
  void setIcon();

  VideoSubsystem video_;
  Scaling scaling_;
  Filter filter_;
  std::optional<WindowPlace> windowed_;
  std::unique_ptr<SDL_Window, Destroy> window_;
  std::unique_ptr<SDL_Renderer, Destroy> renderer_;  // none: drawn on the window's surface
  bool renderTargets_ = false;
  Texture frameTexture_;
  Texture enlarged_;  // the frame at whole multiples, for the final interpolated step
  int frameW_ = 640;
  int frameH_ = 350;
  PictureScaler scaler_;
  ScreenPoint surfaceSize_;
  std::vector<uint32_t> line_;  // a row on its way to a surface of another pixel format
};

}  // namespace platform
