#pragma once
// Screenshots: a small PNG writer (8-bit RGBA, zlib).
#include <filesystem>

#include "platform/gfx/image.hpp"

namespace wd::gfx {

// Writes an 8-bit RGBA PNG. False (and a log line) when the image is empty or the file
// cannot be written.
[[nodiscard]] bool savePng(const std::filesystem::path& file, const Image& image);

// The PNG file bytes, for callers that send them elsewhere (empty on failure).
[[nodiscard]] std::vector<uint8_t> encodePng(const Image& image);

}  // namespace wd::gfx
