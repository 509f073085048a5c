/*
 * Copies what the renderer has drawn into an image and, when a logical size is set, cuts away the
 * letterbox bars around the game area. The logical size is switched off only for the read and then
 * put back. Call it before SDL_RenderPresent, after which the back buffer's contents are no longer
 * defined.
 */
#include "platform/backend/read_pixels.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/base/log.hpp"

namespace wd::gfx {

Image readPixels(SDL_Renderer* renderer) {
  if (!renderer) return {};
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
    log::error(std::string("png: cannot get the renderer size: ") + SDL_GetError());
    return {};
  }
  // With a logical size the viewport is the letterboxed game area; read the whole output
  // at scale 1 and crop it ourselves, so the buffer size is never a rounding guess.
  int logicalW = 0, logicalH = 0;
  SDL_RenderGetLogicalSize(renderer, &logicalW, &logicalH);
  if (logicalW > 0 && logicalH > 0) SDL_RenderSetLogicalSize(renderer, 0, 0);
  Image full(w, h);
  const int rc = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, full.pixels.data(), w * 4);
  // Restored before the result is checked, so a failed read also leaves the caller's logical size
  // in place.
  if (logicalW > 0 && logicalH > 0) SDL_RenderSetLogicalSize(renderer, logicalW, logicalH);
  if (rc != 0) {
    log::error(std::string("png: SDL_RenderReadPixels failed: ") + SDL_GetError());
    return {};
  }
  if (logicalW <= 0 || logicalH <= 0) return full;
  // The tighter axis decides: a 1920x1200 output with a 1920x1080 logical size gives scale 1, so
  // vw = 1920, vh = 1080, x0 = 0 and y0 = 60.
  const float scale = std::min(static_cast<float>(w) / static_cast<float>(logicalW),
                               static_cast<float>(h) / static_cast<float>(logicalH));
  // Truncation could give 0 and float rounding could exceed the output; the clamp keeps the row
  // copies below inside both images.
  const int vw = std::clamp(static_cast<int>(static_cast<float>(logicalW) * scale), 1, w);
  const int vh = std::clamp(static_cast<int>(static_cast<float>(logicalH) * scale), 1, h);
  const int x0 = (w - vw) / 2, y0 = (h - vh) / 2;
  if (vw == w && vh == h) return full;
  Image game(vw, vh);
  for (int y = 0; y < vh; ++y)
    std::memcpy(&game.pixels[static_cast<size_t>(y) * static_cast<size_t>(vw) * 4],
                &full.pixels[(static_cast<size_t>(y + y0) * static_cast<size_t>(w) + static_cast<size_t>(x0)) * 4],
                static_cast<size_t>(vw) * 4);
  return game;
}

}  // namespace wd::gfx
