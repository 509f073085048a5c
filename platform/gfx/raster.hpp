#pragma once
// Turns a parsed sprite frame into pixels: anti-aliased shapes, crisp grids.
#include "platform/gfx/image.hpp"
#include "platform/gfx/sprite_file.hpp"

namespace wd::gfx {

// `scale` below 1 makes a smaller picture of the same frame (a window smaller than the
// reference canvas needs no more pixels than it shows): round(size * scale) pixels a side.
[[nodiscard]] Image rasterize(const SpriteDef& sprite, const FrameDef& frame, float scale = 1);
// The picture's size for a frame of `width` x `height` at `scale`.
[[nodiscard]] int scaledSize(int size, float scale) noexcept;

// The magenta and black checker that stands in for a sprite whose file is broken.
[[nodiscard]] Image placeholderImage(int width, int height);

}  // namespace wd::gfx
