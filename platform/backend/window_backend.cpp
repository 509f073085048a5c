#include "platform/backend/window_backend.hpp"

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/base/log.hpp"
#include "platform/backend/letterbox.hpp"
#include "platform/backend/atlas_maker.hpp"
#include "platform/backend/painter.hpp"
#include "platform/backend/sdl_paint_device.hpp"
#include "platform/gfx/png.hpp"
#include "platform/backend/read_pixels.hpp"

namespace wd {

bool refusesVideoDriver(std::string_view driver, const char* requested) noexcept {
  if (driver != "offscreen" && driver != "dummy") return false;
  return requested == nullptr || driver != requested;
}

WindowBackend::WindowBackend(const gfx::SpriteBank& sprites, const gfx::Font& font, const WindowOptions& options)
    : sprites_(sprites), font_(font), fullscreen_(options.fullscreen) {
  // Fingers are handled as fingers; no mouse copies of them, no finger copies of the mouse.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  // With no display at all SDL would probe Wayland (whose library prints its own complaint
  // about XDG_RUNTIME_DIR) and X11 before falling back to an invisible window: say it here.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
    log::error("window: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset)");
    return;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    log::error(std::string("window: cannot start the video system: ") + SDL_GetError());
    return;
  }
  videoInit_ = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && refusesVideoDriver(driver, std::getenv("SDL_VIDEODRIVER"))) {
    log::error(std::string("window: no display to open a window on (SDL chose its invisible '") + driver +
               "' video driver; set SDL_VIDEODRIVER=" + driver + " if that is what you want)");
    return;
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  const int w = options.width > 0 ? options.width : 1280, h = options.height > 0 ? options.height : 720;
  window_ = SDL_CreateWindow(options.title ? options.title : "Western Defense", SDL_WINDOWPOS_CENTERED,
                             SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!window_) {
    log::error(std::string("window: cannot open the window: ") + SDL_GetError());
    return;
  }
  SDL_SetWindowMinimumSize(window_, 320, 180);
  // The sprites' pictures are begun now, on helper threads, while the renderer starts (a tenth
  // of a second or more with a software OpenGL); the window's size in points stands in for its
  // pixels until the renderer can tell (a high-density screen then starts them again).
  int pointsW = 0, pointsH = 0;
  SDL_GetWindowSize(window_, &pointsW, &pointsH);
  std::unique_ptr<gfx::AtlasMaker> early = gfx::startAtlasMaker(sprites_, scaleFor(pointsW, pointsH));
  const Uint32 vsync = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | vsync);
  if (!renderer_) {
    log::warn(std::string("window: no accelerated renderer (") + SDL_GetError() + "), drawing in software");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer_) {
    log::error(std::string("window: cannot create a renderer: ") + SDL_GetError());
    return;
  }
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) == 0) log::info(std::string("window: drawing with ") + info.name);
  device_ = std::make_unique<gfx::SdlPaintDevice>(renderer_);
  painter_ = std::make_unique<gfx::Painter>(*device_, sprites_, font_);
  refreshWindowSize();
  uploadSprites(std::move(early));
}

WindowBackend::~WindowBackend() {
  offscreen_.reset();
  painter_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void WindowBackend::refreshWindowSize() {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  events_.setWindowSize(static_cast<float>(w), static_cast<float>(h));
}

// Every sprite goes to the graphics card from the start, packed into a few pages, so no frame
// stalls the first time a sprite shows and neighbouring sprites draw from one texture.
// The frames are made at the size the window shows the canvas (never above the reference
// size), so a small window holds a small atlas.
void WindowBackend::uploadSprites(std::unique_ptr<gfx::AtlasMaker> started) {
  if (!painter_) return;
  // In the background: the window opens at once, and the frames reach the card as it draws.
  const int pages = painter_->uploadAtlas(4096, canvasScale(), true, std::move(started));
  log::info("window: " + std::to_string(sprites_.frameCount()) + " sprite frames at " +
            std::to_string(painter_->atlasScale()).substr(0, 4) + " of their size in " + std::to_string(pages) +
            " atlas pages");
}

float WindowBackend::atlasScale() const { return painter_ ? painter_->atlasScale() : 1.f; }

float WindowBackend::scaleFor(int w, int h) {
  if (w <= 0 || h <= 0) return 1;
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  return std::min(1.f, Letterbox::fit(fw, fh, viewWidthFor(fw, fh), 1080).scale);
}

float WindowBackend::canvasScale() const {
  const auto [w, h] = outputSize();
  return scaleFor(w, h);
}

void WindowBackend::followCanvasScale() {
  // A window made larger than its atlas was made for (or much smaller) gets a new one: a pause
  // while it is made, only when the size really changed.
  if (!painter_) return;
  const float now = canvasScale(), made = painter_->atlasScale();
  if (now > made * 1.1f || now < made * 0.75f) {
    painter_->releaseTextures();
    uploadSprites();
  }
}

std::pair<int, int> WindowBackend::outputSize() const {
  int w = 0, h = 0;
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
  return {w, h};
}

void WindowBackend::setFullscreen(bool on) {
  if (!window_) return;
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    log::warn(std::string("window: cannot change fullscreen: ") + SDL_GetError());
    return;
  }
  fullscreen_ = on;
  refreshWindowSize();
  followCanvasScale();
}

void WindowBackend::pollEvents(std::vector<InputEvent>& out) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (events_.translate(e, out)) {
      case WindowEvents::Action::toggleFullscreen: setFullscreen(!fullscreen_); break;
      case WindowEvents::Action::windowResized:
        refreshWindowSize();
        followCanvasScale();
        break;
      case WindowEvents::Action::texturesLost:
        if (painter_) {
          painter_->releaseTextures();
          uploadSprites();
        }
        break;
      case WindowEvents::Action::none: break;
    }
  }
}

void WindowBackend::present(const gfx::DrawList& frame) {
  if (!renderer_ || !painter_) return;
  // The painter draws in canvas pixels; the logical size fits them to the window.
  SDL_RenderSetLogicalSize(renderer_, frame.targetWidth, frame.targetHeight);
  painter_->paint(frame);
  SDL_RenderSetLogicalSize(renderer_, 0, 0);
  // The clear colour covered the whole window: black bars where the canvas does not reach,
  // on the same whole pixels as SDL's own letterbox.
  const auto [w, h] = outputSize();
  if (w > 0 && h > 0 && frame.targetWidth > 0 && frame.targetHeight > 0) {
    const float scale = std::min(static_cast<float>(w) / static_cast<float>(frame.targetWidth),
                                 static_cast<float>(h) / static_cast<float>(frame.targetHeight));
    const int vw = static_cast<int>(std::floor(static_cast<float>(frame.targetWidth) * scale));
    const int vh = static_cast<int>(std::floor(static_cast<float>(frame.targetHeight) * scale));
    const int vx = (w - vw) / 2, vy = (h - vh) / 2;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    const SDL_Rect bars[4] = {
        {0, 0, w, vy}, {0, vy + vh, w, h - vy - vh}, {0, vy, vx, vh}, {vx + vw, vy, w - vx - vw, vh}};
    for (const SDL_Rect& r : bars)
      if (r.w > 0 && r.h > 0) SDL_RenderFillRect(renderer_, &r);
  }
  if (capture_) {
    capture_ = false;
    captured_ = gfx::readPixels(renderer_);
  }
  SDL_RenderPresent(renderer_);
}

bool WindowBackend::screenshot(const gfx::DrawList& frame, const std::filesystem::path& file) {
  // The canvas at its reference size, as the headless run would give it.
  if (!offscreen_) offscreen_ = std::make_unique<OffscreenPainter>(sprites_, font_);
  const gfx::Image& img = offscreen_->paint(frame);
  if (img.empty()) return false;
  return gfx::savePng(file, img);
}

std::unique_ptr<VideoBackend> makeWindowBackend(const gfx::SpriteBank& sprites, const gfx::Font& font,
                                                const WindowOptions& options) {
  auto backend = std::make_unique<WindowBackend>(sprites, font, options);
  if (!backend->ok()) return nullptr;
  return backend;
}

}  // namespace wd
