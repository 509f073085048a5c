#pragma once
// Screenshots: a small PNG writer (8-bit RGBA, zlib) and a read-back of a renderer.
#include <filesystem>

#include "platform/gfx/image.hpp"

struct SDL_Renderer;

namespace wd::gfx {

// Writes an 8-bit RGBA PNG. False (and a log line) when the image is empty or the file
// cannot be written.
[[nodiscard]] bool savePng(const std::filesystem::path& file, const Image& image);

// The PNG file bytes, for callers that send them elsewhere (empty on failure).
[[nodiscard]] std::vector<uint8_t> encodePng(const Image& image);

// Everything the renderer has drawn so far, as RGBA8 (empty image on failure).
[[nodiscard]] Image readPixels(SDL_Renderer* renderer);

}  // namespace wd::gfx
