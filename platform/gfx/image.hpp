#pragma once
// An RGBA8 picture in memory: sprite frames after rasterising, glyph sheets, screenshots.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace wd::gfx {

struct Rgba8 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4 bytes, rows top to bottom, straight alpha

  Image() = default;
  Image(int w, int h)
      : width(w > 0 ? w : 0),
        height(h > 0 ? h : 0),
        pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0) {}

  [[nodiscard]] bool empty() const noexcept { return width <= 0 || height <= 0; }
  [[nodiscard]] Rgba8 at(int x, int y) const noexcept {
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
  void set(int x, int y, Rgba8 c) noexcept {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
  }
};

}  // namespace wd::gfx
