#pragma once
// The reference canvas fitted into a window of any size and shape: scaled to fit, centred,
// bars (black) on the two sides that have room left.
#include <algorithm>

#include "platform/base/math.hpp"

namespace wd {

// The width in reference pixels (for a height of 1080) that a screen of this shape shows:
// 1920 up to 16:9, as wide as the screen up to 21:9 (most phones are 19.5:9 to 20:9), and no
// wider, so only a longer screen keeps bars at its sides. An upright screen is laid out in its
// own shape (486 on a 20:9 phone held upright, no narrower than 440), so the one thing it shows,
// the turn-your-phone notice, fills it instead of a 16:9 band across its middle.
[[nodiscard]] inline float viewWidthFor(float windowW, float windowH) noexcept {
  if (!(windowW > 0) || !(windowH > 0)) return 1920;
  if (windowH > windowW) return std::max(1080.f * windowW / windowH, 440.f);
  return std::clamp(1080.f * windowW / windowH, 1920.f, 2520.f);
}

struct Letterbox {
  float x = 0, y = 0;  // top-left of the game area in window units
  float width = 0, height = 0;
  float scale = 1;  // window units per canvas pixel

  [[nodiscard]] static Letterbox fit(float windowW, float windowH, float canvasW = 1920,
                                     float canvasH = 1080) noexcept {
    Letterbox b;
    if (!(windowW > 0) || !(windowH > 0) || !(canvasW > 0) || !(canvasH > 0)) {
      b.scale = 0;
      return b;
    }
    b.scale = std::min(windowW / canvasW, windowH / canvasH);
    b.width = canvasW * b.scale;
    b.height = canvasH * b.scale;
    b.x = (windowW - b.width) / 2;
    b.y = (windowH - b.height) / 2;
    return b;
  }
  // A window point to canvas pixels (points in the bars fall outside 0..width x 0..1080).
  [[nodiscard]] Vec2 toCanvas(Vec2 window) const noexcept {
    if (!(scale > 0)) return {};
    return {(window.x - x) / scale, (window.y - y) / scale};
  }
  [[nodiscard]] Vec2 toWindow(Vec2 canvas) const noexcept { return {x + canvas.x * scale, y + canvas.y * scale}; }
};

}  // namespace wd
