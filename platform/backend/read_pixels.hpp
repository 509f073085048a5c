#pragma once
// Reads back what an SDL renderer has drawn (the window's screenshots).
#include "platform/gfx/image.hpp"

struct SDL_Renderer;

namespace wd::gfx {

// Everything the renderer has drawn so far, as RGBA8 (empty image on failure).
[[nodiscard]] Image readPixels(SDL_Renderer* renderer);

}  // namespace wd::gfx
