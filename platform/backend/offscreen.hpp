#pragma once
// Paints draw lists into memory with SDL's software renderer: the same painter the window
// uses, so screenshots and tests see the picture the player sees.
#include <memory>

#include "platform/gfx/draw_list.hpp"
#include "platform/gfx/font.hpp"
#include "platform/gfx/image.hpp"
#include "platform/gfx/sprite_bank.hpp"

struct SDL_Surface;
struct SDL_Renderer;

namespace wd::gfx {
class Painter;
class SdlPaintDevice;
}  // namespace wd::gfx

namespace wd {

class OffscreenPainter {
 public:
  // With `atlas`, the sprites are packed into a few shared textures as in the window. Off by
  // default: SDL's software renderer reads sub-rectangles of large pages about 40 % slower than
  // small textures of their own (bench/window_bench), and both paint the same pixels.
  OffscreenPainter(const gfx::SpriteBank& sprites, const gfx::Font& font, bool atlas = false);
  ~OffscreenPainter();
  OffscreenPainter(const OffscreenPainter&) = delete;
  OffscreenPainter& operator=(const OffscreenPainter&) = delete;

  // Paints the list at its target size; an empty image (logged) when the renderer is missing.
  const gfx::Image& paint(const gfx::DrawList& list);
  // Paints without reading the pixels back (benchmarks).
  bool paintOnly(const gfx::DrawList& list);
  [[nodiscard]] const gfx::Image& image() const noexcept { return image_; }

 private:
  bool prepare(int width, int height);

  const gfx::SpriteBank& sprites_;
  const gfx::Font& font_;
  bool atlas_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<gfx::SdlPaintDevice> device_;
  std::unique_ptr<gfx::Painter> painter_;
  gfx::Image image_;
};

}  // namespace wd
