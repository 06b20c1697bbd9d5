/*
 * Opens one window and shows frames in it along one of two paths, settled in the constructor: an
 * SDL renderer fed with textures, or the window's own surface filled by a CPU scaler. show()
 * brings in a new frame and redraw() repeats the last one; both branch on whether renderer_ is
 * set. Drawing and pointer conversion place the picture with the same fitPicture() call, so a
 * click lands on what is seen. windowed_ remembers the last ordinary place of the window and has
 * to be noted before full screen hides it.
 */
#include "platform/sdl/sdl_screen.h"

#include <SDL.h>
#include <png.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string_view>

#include "platform/sdl/window_icon.h"

namespace platform {

const char* const kWindowClass = ZORVANT_WINDOW_CLASS;

namespace {

constexpr int kDefaultRefreshHertz = 60;
// Frame pixels are 0xRRGGBB words, which is SDL's RGB888.
constexpr Uint32 kFramePixelFormat = SDL_PIXELFORMAT_RGB888;
// The window opens at the largest multiple of 640x480 that takes at most this
// much of the usable desktop.
constexpr double kDesktopShare = 0.95;

// SDL keeps only its latest error text, so call this right after the call that failed, before
// another SDL call can replace the message.
[[noreturn]] void fail(const char* what) {
  throw std::runtime_error(std::string(what) + ": " + SDL_GetError());
}

// The result of the bounds call is ignored on purpose: when SDL cannot tell, the 640x480 set
// beforehand stands in and leads to a window of factor 1.
SDL_Rect primaryUsable() {
  SDL_Rect usable{0, 0, 640, 480};
  SDL_GetDisplayUsableBounds(0, &usable);
  return usable;
}

// The tighter direction decides, cut down to a whole factor. A usable 1920x1040 gives 2.85 across
// and 2.05 down, so factor 2 and 1280x960. A desktop too small even for 640x480 still gets factor
// 1.
ScreenPoint largestFittingSize() {
  const SDL_Rect usable = primaryUsable();
  const int factor = std::max(1, static_cast<int>(std::min(usable.w * kDesktopShare / 640,
                                                           usable.h * kDesktopShare / 480)));
  return {640 * factor, 480 * factor};
}

// Displays whose bounds SDL cannot read are left out, so the list may be empty.
std::vector<DesktopRect> usableDisplays() {
  std::vector<DesktopRect> displays;
  for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(d, &r) == 0) displays.push_back({r.x, r.y, r.w, r.h});
  }
  return displays;
}

// Where the window opens: at the place it had, kept whole on a display, in
// the size the options ask for; centred where it had none or its display is
// gone.
WindowPlace initialPlace(const ScreenOptions& options) {
  ScreenPoint size = largestFittingSize();
  // An explicit scale wins over the remembered size; the remembered size wins over the largest
  // fitting one, but is raised to the smallest window allowed.
  if (options.scale > 0) {
    size = {640 * options.scale, 480 * options.scale};
  } else if (options.place) {
    size = {std::max(options.place->w, kSmallestWindowW),
            std::max(options.place->h, kSmallestWindowH)};
  }
  // A place of its own, for full screen to come back to where no window
  // manager would.
  const SDL_Rect usable = primaryUsable();
  // The max with 0 keeps the top left corner on the desktop when the window is larger than it.
  // With 1920x1040 usable at 0,0 and a window of 1280x960 this gives 320,40.
  const WindowPlace centred{usable.x + std::max(0, (usable.w - size.x) / 2),
                            usable.y + std::max(0, (usable.h - size.y) / 2),
                            size.x,
                            size.y,
                            {}};
  if (!options.place) return centred;
  WindowPlace there = *options.place;
  // Position and frame stay as remembered; only the size is replaced by the one chosen above. The
  // last argument below is true only when no explicit scale fixes that size.
  there.w = size.x;
  there.h = size.y;
  const auto kept = KeepOnDisplays(there, usableDisplays(), options.scale == 0);
  return kept ? *kept : centred;
}

// A host with a GPU has a DRM render node for it.
bool hasGraphicsDevice() {
  // With the error code a missing /dev/dri makes an empty listing instead of an exception, and the
  // answer is then no.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    if (entry.path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

// The GPU's renderer; none where the picture is drawn on the window's surface.
SDL_Renderer* gpuRenderer(SDL_Window* window, Renderer wanted) {
  // Null also comes back when a GPU renderer was wanted but could not be made, so the caller falls
  // back to the surface. The hint must be set before the first SDL_GetWindowSurface(), which the
  // constructor calls afterwards.
  if (wanted == Renderer::Auto) wanted = hasGraphicsDevice() ? Renderer::Gpu : Renderer::Software;
  SDL_Renderer* gpu =
      wanted == Renderer::Gpu ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  // Without this SDL would back the window's surface by a GL of its own.
  if (!gpu) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return gpu;
}

// Division rounded up, for positive numbers: 1080 by 350 gives 1429 / 350 = 4.
int ceilDiv(int a, int b) {
  return (a + b - 1) / b;
}

}  // namespace

void SdlScreen::Destroy::operator()(SDL_Window* w) const {
  SDL_DestroyWindow(w);
}
void SdlScreen::Destroy::operator()(SDL_Renderer* r) const {
  SDL_DestroyRenderer(r);
}
void SdlScreen::Destroy::operator()(SDL_Texture* t) const {
  SDL_DestroyTexture(t);
}

SdlScreen::VideoSubsystem::VideoSubsystem() {
  // SDL reads them from the environment when it opens a window; a player's
  // own stay.
  SDL_setenv("SDL_VIDEO_X11_WMCLASS", kWindowClass, 0);
  SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", kWindowClass, 0);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) fail("SDL video");
  // When it finds no window system SDL falls back on drivers that show
  // nothing; they are used only when asked for by name.
  const std::string_view driver = SDL_GetCurrentVideoDriver();
  const bool invisible = driver == "offscreen" || driver == "dummy";
  if (invisible && !SDL_GetHint(SDL_HINT_VIDEODRIVER)) {
    // The destructor does not run for an object whose constructor throws, so the subsystem started
    // above is shut down by hand.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error("no display: SDL found no window system to open a window on");
  }
}

SdlScreen::VideoSubsystem::~VideoSubsystem() {
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// video_ is declared first, so SDL's video is already up when this body runs. A throw from here on
// still releases the members made so far.
SdlScreen::SdlScreen(const ScreenOptions& options)
    : scaling_(options.scaling), filter_(options.filter) {
  const WindowPlace place = initialPlace(options);
  // With high DPI allowed the window can have more pixels than its size in window units says, so
  // outputSize() and windowSize() must not be swapped.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_.reset(SDL_CreateWindow(options.title.c_str(), place.x, place.y, place.w, place.h, flags));
  if (!window_) fail("SDL window");
  setIcon();
  // A window that opens full screen keeps the place it opens at for when it
  // leaves it.
  windowed_ = place;
  // Replaces the planned place by the real one if the window is already ordinary; in full screen
  // it returns at once and the planned place stays.
  noteWindowChanged();
  renderer_.reset(gpuRenderer(window_.get(), options.renderer));
  SDL_RendererInfo info{};
  if (renderer_ && SDL_GetRendererInfo(renderer_.get(), &info) == 0) {
    // Stays false when the renderer tells nothing about itself, and drawPicture() then does
    // without the enlarged copy.
    renderTargets_ = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
  }
  // A window is drawn either through a renderer or through its surface, not both, so the surface
  // is asked for only without a renderer.
  if (!renderer_ && !SDL_GetWindowSurface(window_.get())) fail("SDL window surface");
  redraw();
}

// Members are destroyed in reverse order of declaration: textures, then renderer, then window, and
// the video subsystem last. Keep that order in the class, since each depends on the ones before
// it.
SdlScreen::~SdlScreen() = default;

// An icon is a nicety: every failure just returns and the window goes without one.
void SdlScreen::setIcon() {
  const std::span<const uint8_t> file = WindowIconPng();
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, file.data(), file.size())) return;
  png.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr)) return;
  // The surface only borrows the pixels in `rgba`, so it must be freed before the vector goes.
  // SDL_SetWindowIcon() keeps a copy of its own.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
      rgba.data(), static_cast<int>(png.width), static_cast<int>(png.height), 32,
      static_cast<int>(PNG_IMAGE_ROW_STRIDE(png)), SDL_PIXELFORMAT_RGBA32);
  if (!icon) return;
  SDL_SetWindowIcon(window_.get(), icon);
  SDL_FreeSurface(icon);
}

void SdlScreen::setTitle(const std::string& title) {
  SDL_SetWindowTitle(window_.get(), title.c_str());
}

// Reuses the slot's texture while the size fits. The access mode is not compared, so a slot must
// be asked for with the same one each time. Null when SDL cannot make the texture.
SDL_Texture* SdlScreen::texture(Texture& slot, int access, int w, int h) {
  int haveW = 0, haveH = 0;
  if (slot && SDL_QueryTexture(slot.get(), nullptr, nullptr, &haveW, &haveH) == 0 && haveW == w &&
      haveH == h) {
    return slot.get();
  }
  slot.reset(SDL_CreateTexture(renderer_.get(), kFramePixelFormat, access, w, h));
  return slot.get();
}

void SdlScreen::show(const Frame& frame, const std::vector<bool>& changedRows) {
  // Noted on both paths, since pictureRect() needs the frame's size for the pointer even when the
  // surface is used.
  frameW_ = frame.width;
  frameH_ = frame.height;
  if (!renderer_) {
    drawOnSurface(frame, changedRows, false);
    return;
  }
  SDL_Texture* t = texture(frameTexture_, SDL_TEXTUREACCESS_STREAMING, frame.width, frame.height);
  if (!t) fail("SDL texture");
  // Uploads the whole frame whatever `changedRows` says. The pitch is in bytes and takes rows to
  // be packed: 640 pixels make 2560.
  SDL_UpdateTexture(t, nullptr, frame.pixels.data(), frame.width * 4);
  redraw();
}

void SdlScreen::redraw() {
  if (!renderer_) {
    // No row is marked as changed here; `whole` makes all of them be drawn regardless.
    drawOnSurface(scaler_.source(), {}, true);
    return;
  }
  drawPicture();
  SDL_RenderPresent(renderer_.get());
}

void SdlScreen::drawOnSurface(const Frame& frame, const std::vector<bool>& changedRows,
                              bool whole) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
  if (!surface) return;
  const ScreenPoint size{surface->w, surface->h};
  // A surface of a new size holds nothing of the old picture, so changed rows alone would not do.
  whole = whole || size != surfaceSize_;
  surfaceSize_ = size;
  const PictureRect rect = frame.pixels.empty()
                               ? PictureRect{}
                               : fitPicture(scaling_, frame.width, frame.height, size.x, size.y);
  RowSpan rows = scaler_.take(frame, changedRows, rect.w, rect.h, filter_);
  if (whole) {
    // Blackening makes the bars around the picture but wipes the picture too, so every row has to
    // follow.
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    rows = {0, scaler_.height()};
  }
  if (!rows.empty() && (!SDL_MUSTLOCK(surface) || SDL_LockSurface(surface) == 0)) {
    const bool sameFormat = surface->format->format == kFramePixelFormat;
    line_.resize(static_cast<size_t>(scaler_.width()));
    for (int y = rows.first; y < rows.end; ++y) {
      auto* dest = static_cast<uint8_t*>(surface->pixels) + (rect.y + y) * surface->pitch +
                   rect.x * surface->format->BytesPerPixel;
      // In the frame's own format the scaler writes straight into the surface; otherwise each row
      // passes through line_ to be converted.
      if (sameFormat) {
        scaler_.drawRow(y, reinterpret_cast<uint32_t*>(dest));
        continue;
      }
      scaler_.drawRow(y, line_.data());
      SDL_ConvertPixels(scaler_.width(), 1, kFramePixelFormat, line_.data(), rect.w * 4,
                        surface->format->format, dest, surface->pitch);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  }
  if (whole) {
    SDL_UpdateWindowSurface(window_.get());
  } else if (!rows.empty()) {
    // rows.end is exclusive: rows 10 to 14 of a picture at y 60 send a band at y 70, 4 high.
    const SDL_Rect band{rect.x, rect.y + rows.first, rect.w, rows.end - rows.first};
    SDL_UpdateWindowSurfaceRects(window_.get(), &band, 1);
  }
}

// Until the next show() a redraw() has no source and only clears the window to black.
void SdlScreen::dropTextures() {
  frameTexture_.reset();
  enlarged_.reset();
}

// Nearest scaling by a fraction would make some pixels wider than others. So the frame is first
// enlarged by whole factors to at least the target size, then shrunk smoothly. A 640x350 frame for
// 1440x1080 takes factors 3 and 4, becomes 1920x1400 and is interpolated down. An exact multiple,
// such as 640x480 to 1280x960, needs no middle step.
void SdlScreen::drawPicture() {
  SDL_Renderer* r = renderer_.get();
  const PictureRect rect = pictureRect();
  const SDL_Rect dest{rect.x, rect.y, rect.w, rect.h};
  SDL_Texture* source = frameTexture_.get();
  if (source) {
    const int fx = std::max(1, ceilDiv(rect.w, frameW_)),
              fy = std::max(1, ceilDiv(rect.h, frameH_));
    const bool wholeMultiple = rect.w == fx * frameW_ && rect.h == fy * frameH_;
    const bool crisp = filter_ == Filter::Nearest;
    // Linear is also the fallback for a crisp picture when the enlarged copy cannot be had.
    SDL_SetTextureScaleMode(source,
                            crisp && wholeMultiple ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_Texture* big =
        crisp && !wholeMultiple && renderTargets_ && fx * fy > 1
            ? texture(enlarged_, SDL_TEXTUREACCESS_TARGET, frameW_ * fx, frameH_ * fy)
            : nullptr;
    if (big && SDL_SetRenderTarget(r, big) == 0) {
      SDL_SetTextureScaleMode(source, SDL_ScaleModeNearest);
      SDL_RenderCopy(r, source, nullptr, nullptr);
      // Drawing must go back to the window before the clear below, which would otherwise wipe the
      // enlarged copy.
      SDL_SetRenderTarget(r, nullptr);
      SDL_SetTextureScaleMode(big, SDL_ScaleModeLinear);
      source = big;
    }
  }
  SDL_SetRenderDrawColor(r, 0, 0, 0, SDL_ALPHA_OPAQUE);
  SDL_RenderClear(r);
  if (source) SDL_RenderCopy(r, source, nullptr, &dest);
}

void SdlScreen::toggleFullscreen() {
  // Must come before the switch, while the window still has its ordinary place; when leaving full
  // screen it changes nothing.
  noteWindowChanged();
  if (!fullscreen()) {
    SDL_SetWindowFullscreen(window_.get(), SDL_WINDOW_FULLSCREEN_DESKTOP);
    return;
  }
  SDL_SetWindowFullscreen(window_.get(), 0);
  // Without a window manager nothing gives the window its own size and place
  // back. SDL places the picture area.
  if (windowed_) {
    SDL_SetWindowSize(window_.get(), windowed_->w, windowed_->h);
    // The noted place is the corner of the frame, so the borders are added back: 100,100 with a
    // border of 4 left and 30 above puts the picture area at 104,130.
    SDL_SetWindowPosition(window_.get(), windowed_->x + windowed_->frame.left,
                          windowed_->y + windowed_->frame.top);
  }
}

bool SdlScreen::isOrdinaryWindow() const {
  constexpr Uint32 kNotOrdinary =
      SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN;
  return (SDL_GetWindowFlags(window_.get()) & kNotOrdinary) == 0;
}

bool SdlScreen::fullscreen() const {
  // Desktop full screen contains this bit as well, so one test covers both kinds.
  return (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlScreen::noteWindowChanged() {
  if (!isOrdinaryWindow()) return;
  WindowPlace now;
  SDL_GetWindowPosition(window_.get(), &now.x, &now.y);
  SDL_GetWindowSize(window_.get(), &now.w, &now.h);
  WindowFrame& f = now.frame;
  // Where the borders are unknown they count as zero, and the place is then that of the picture
  // area.
  if (SDL_GetWindowBordersSize(window_.get(), &f.top, &f.left, &f.bottom, &f.right) != 0) f = {};
  // SDL tells where the picture area is but opens the window with its
  // frame's corner there.
  now.x -= f.left;
  now.y -= f.top;
  // A size below the minimum is not recorded; the last good place stays.
  if (now.w >= kSmallestWindowW && now.h >= kSmallestWindowH) windowed_ = now;
}

std::optional<WindowPlace> SdlScreen::windowPlace() {
  // The window manager may have told its frame only after the last move.
  noteWindowChanged();
  return windowed_;
}

ScreenPoint SdlScreen::outputSize() const {
  ScreenPoint p;
  if (renderer_ && SDL_GetRendererOutputSize(renderer_.get(), &p.x, &p.y) == 0) return p;
  SDL_GetWindowSizeInPixels(window_.get(), &p.x, &p.y);
  return p;
}

uint32_t SdlScreen::shownAt(ScreenPoint p) const {
  uint32_t pixel = 0;
  if (renderer_) {
    const SDL_Rect r{p.x, p.y, 1, 1};
    SDL_RenderReadPixels(renderer_.get(), &r, kFramePixelFormat, &pixel, 4);
    // The top byte of a frame pixel carries no colour and is masked off.
    return pixel & 0xFFFFFF;
  }
  SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
  if (!surface || p.x < 0 || p.y < 0 || p.x >= surface->w || p.y >= surface->h) return 0;
  const auto* at = static_cast<const uint8_t*>(surface->pixels) + p.y * surface->pitch +
                   p.x * surface->format->BytesPerPixel;
  // Copies just the bytes one pixel has, so that the last pixel of the surface is not read past
  // its end.
  std::memcpy(&pixel, at, surface->format->BytesPerPixel);
  uint8_t r = 0, g = 0, b = 0;
  SDL_GetRGB(pixel, surface->format, &r, &g, &b);
  return uint32_t{r} << 16 | uint32_t{g} << 8 | b;
}

ScreenPoint SdlScreen::windowSize() const {
  ScreenPoint p;
  SDL_GetWindowSize(window_.get(), &p.x, &p.y);
  return p;
}

PictureRect SdlScreen::pictureRect() const {
  const ScreenPoint out = outputSize();
  return fitPicture(scaling_, frameW_, frameH_, out.x, out.y);
}

// Goes from window units to output pixels, then from the picture to the driver's range. In a
// 1280x960 window with 2560x1920 pixels, all picture, and a range of 640x200, the point 640,480
// becomes 1280,960 and then 320,100. The products are 64-bit to avoid overflow.
ScreenPoint SdlScreen::toMouse(ScreenPoint window, MouseRange range) const {
  const ScreenPoint out = outputSize(), win = windowSize();
  const PictureRect rect = pictureRect();
  if (win.x <= 0 || win.y <= 0 || rect.w <= 0 || rect.h <= 0) return {};
  const int64_t px = int64_t{window.x} * out.x / win.x - rect.x;
  const int64_t py = int64_t{window.y} * out.y / win.y - rect.y;
  return {static_cast<int>(px * range.width / rect.w),
          static_cast<int>(py * range.height / rect.h)};
}

// Aims at the middle of a mouse position, (2m + 1) / (2 * range), so that rounding down on the way
// back does not slip to its neighbour. With the sizes in toMouse()'s example 320,100 gives
// 641,482, which converts back to 320,100. The range must not be zero either way.
ScreenPoint SdlScreen::toWindow(ScreenPoint mouse, MouseRange range) const {
  const ScreenPoint out = outputSize(), win = windowSize();
  const PictureRect rect = pictureRect();
  if (out.x <= 0 || out.y <= 0) return {};
  const int64_t px = rect.x + (2 * int64_t{mouse.x} + 1) * rect.w / (2 * range.width);
  const int64_t py = rect.y + (2 * int64_t{mouse.y} + 1) * rect.h / (2 * range.height);
  return {static_cast<int>(px * win.x / out.x), static_cast<int>(py * win.y / out.y)};
}

// Asks about the display the window is on now, so the answer can change when the window moves. SDL
// reports a rate of 0 when it is unknown.
int SdlScreen::refreshHertz() const {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_.get());
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0) {
    return kDefaultRefreshHertz;
  }
  return mode.refresh_rate;
}

}  // namespace platform
