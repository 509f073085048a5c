#pragma once
// The device side of drawing and input. The window backend runs on SDL2; the headless
// one draws the same lists offscreen (only when a screenshot is asked for) and has no input.
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/base/input_event.hpp"
#include "platform/gfx/draw_list.hpp"

namespace wd::gfx {
class SpriteBank;
class Font;
}  // namespace wd::gfx

namespace wd {

struct WindowOptions {
  int width = 1280, height = 720;
  bool fullscreen = false;
  bool vsync = true;
  const char* title = "Western Defense";
};

class VideoBackend {
 public:
  virtual ~VideoBackend() = default;
  // Appends what happened since the last call.
  virtual void pollEvents(std::vector<InputEvent>& out) = 0;
  // Shows the frame (the headless backend only keeps it for a screenshot).
  virtual void present(const gfx::DrawList& frame) = 0;
  // Writes the last presented frame as PNG; false (logged) on failure.
  virtual bool screenshot(const gfx::DrawList& frame, const std::filesystem::path& file) = 0;
  // Headless runs skip building draw lists unless a screenshot is wanted.
  [[nodiscard]] virtual bool wantsFrames() const = 0;
};

// Null (logged) when no window can be opened, so the caller can fall back to headless.
std::unique_ptr<VideoBackend> makeWindowBackend(const gfx::SpriteBank& sprites, const gfx::Font& font,
                                                const WindowOptions& options);
std::unique_ptr<VideoBackend> makeHeadlessBackend(const gfx::SpriteBank& sprites, const gfx::Font& font);

}  // namespace wd
