#pragma once
// The SDL2 window: a resizable, high-DPI aware window whose renderer paints the draw list
// letterboxed (black bars), with fullscreen on F11 or Alt+Enter and optional vsync.
#include <memory>
#include <optional>
#include <string_view>

#include "platform/backend/offscreen.hpp"
#include "platform/backend/video.hpp"
#include "platform/backend/window_events.hpp"
#include "platform/gfx/image.hpp"

struct SDL_Window;
struct SDL_Renderer;

namespace wd::gfx {
class AtlasMaker;
class Painter;
class SdlPaintDevice;
}  // namespace wd::gfx

namespace wd {

// SDL falls back by itself to drivers that show nothing ("offscreen", "dummy") when there is no
// display; a window nobody sees is refused unless SDL_VIDEODRIVER asked for that driver.
[[nodiscard]] bool refusesVideoDriver(std::string_view driver, const char* requested) noexcept;

class WindowBackend final : public VideoBackend {
 public:
  // Check ok() after construction: false (logged) when no window could be opened.
  WindowBackend(const gfx::SpriteBank& sprites, const gfx::Font& font, const WindowOptions& options);
  ~WindowBackend() override;

  [[nodiscard]] bool ok() const noexcept { return renderer_ != nullptr; }

  [[nodiscard]] ScreenShape screenShape() const override { return events_.screenShape(); }
  void pollEvents(std::vector<InputEvent>& out) override;
  void present(const gfx::DrawList& frame) override;
  bool screenshot(const gfx::DrawList& frame, const std::filesystem::path& file) override;
  [[nodiscard]] bool wantsFrames() const override { return events_.visible(); }

  void setFullscreen(bool on);
  [[nodiscard]] bool fullscreen() const noexcept { return fullscreen_; }
  // The renderer's output in pixels (larger than the window's points on high-DPI screens).
  [[nodiscard]] std::pair<int, int> outputSize() const;
  // The size the sprites were made at for this window, against the reference canvas's (at most 1).
  [[nodiscard]] float atlasScale() const;
  // The next present keeps a copy of the window's pixels, bars included.
  void captureNextPresent() noexcept { capture_ = true; }
  [[nodiscard]] const gfx::Image& captured() const noexcept { return captured_; }

 private:
  void uploadSprites(std::unique_ptr<gfx::AtlasMaker> started = nullptr);
  void refreshWindowSize();
  // Canvas pixels to output pixels, at most 1: the size the sprites need to be made at.
  [[nodiscard]] float canvasScale() const;
  [[nodiscard]] static float scaleFor(int outputW, int outputH);
  // A new atlas when the window's size has moved far from the one it was made for.
  void followCanvasScale();

  const gfx::SpriteBank& sprites_;
  const gfx::Font& font_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<gfx::SdlPaintDevice> device_;
  std::unique_ptr<gfx::Painter> painter_;
  std::unique_ptr<OffscreenPainter> offscreen_;
  WindowEvents events_;
  bool fullscreen_ = false;
  bool videoInit_ = false;
  bool capture_ = false;
  gfx::Image captured_;
};

}  // namespace wd
