#pragma once
// Turns a parsed sprite frame into pixels: anti-aliased shapes, crisp grids.
#include "platform/gfx/image.hpp"
#include "platform/gfx/sprite_file.hpp"

namespace wd::gfx {

[[nodiscard]] Image rasterize(const SpriteDef& sprite, const FrameDef& frame);

// The magenta and black checker that stands in for a sprite whose file is broken.
[[nodiscard]] Image placeholderImage(int width, int height);

}  // namespace wd::gfx
