#pragma once
// Turns a parsed sprite frame into pixels: anti-aliased shapes, crisp grids.
#include <memory>

#include "platform/gfx/image.hpp"
#include "platform/gfx/sprite_file.hpp"

namespace wd::gfx {

// `scale` below 1 makes a smaller picture of the same frame (a window smaller than the
// reference canvas needs no more pixels than it shows): round(size * scale) pixels a side.
[[nodiscard]] Image rasterize(const SpriteDef& sprite, const FrameDef& frame, float scale = 1);

struct RasterCanvas;

// The same picture as `rasterize`, made a band of rows at a time: where there are no helper
// threads, a large frame made whole would hold one frame of the page for a long time. Every
// layer is drawn into each band in turn, so the pixels are exactly rasterize's. The sprite and
// frame must outlive it.
class BandRaster {
 public:
  BandRaster(const SpriteDef& sprite, const FrameDef& frame, float scale = 1);
  ~BandRaster();
  BandRaster(const BandRaster&) = delete;
  BandRaster& operator=(const BandRaster&) = delete;

  // Makes the next `rows` rows (at least one); true once the picture is complete.
  bool next(int rows);
  [[nodiscard]] bool complete() const noexcept { return done_ == height_; }
  [[nodiscard]] int height() const noexcept { return height_; }
  // The picture, once complete (empty before).
  [[nodiscard]] Image take();

 private:
  const SpriteDef& sprite_;
  const FrameDef& frame_;
  float k_ = 1;
  int height_ = 0;
  int done_ = 0;  // rows made
  std::unique_ptr<RasterCanvas> canvas_;
  Image image_;
};
// The picture's size for a frame of `width` x `height` at `scale`.
[[nodiscard]] int scaledSize(int size, float scale) noexcept;

// The magenta and black checker that stands in for a sprite whose file is broken.
[[nodiscard]] Image placeholderImage(int width, int height);

}  // namespace wd::gfx
