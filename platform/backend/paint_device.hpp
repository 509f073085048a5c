#pragma once
// What the painter draws with: a handful of primitives that SDL's renderer has on the desktop
// (sdl_paint_device.cpp) and WebGL has in the browser (platform/web). The painter keeps every
// decision (atlas, nine-slice, fills, labels) on its side, so both show the same picture.
#include <cstdint>
#include <span>

#include "platform/base/color.hpp"
#include "platform/gfx/image.hpp"

namespace wd::gfx {

// A device's texture, opaque to the painter.
struct PaintTexture;

enum class PaintBlend : uint8_t { none, blend, add };

struct PaintRect {
  float x = 0, y = 0, w = 0, h = 0;
};
struct TexelRect {
  int x = 0, y = 0, w = 0, h = 0;
};
// Colour and alpha modulation, 255 = unchanged.
struct PaintTint {
  uint8_t r = 255, g = 255, b = 255, a = 255;
};
struct PaintVertex {
  float x = 0, y = 0;  // target pixels
  PaintTint color;
  float u = 0, v = 0;  // 0..1 across the texture
};

class PaintDevice {
 public:
  virtual ~PaintDevice() = default;
  // A texture of the image's RGBA8 pixels, sampled linearly or nearest; null (logged) on failure.
  [[nodiscard]] virtual PaintTexture* createTexture(const Image& image, bool linear) = 0;
  // An empty texture of that size, filled piece by piece with uploadRegion (atlas pages).
  [[nodiscard]] virtual PaintTexture* createPage(int width, int height, bool linear) = 0;
  // Writes the image's RGBA8 pixels into the texture with their top-left corner at x, y.
  virtual void uploadRegion(PaintTexture* texture, int x, int y, const Image& pixels) = 0;
  virtual void destroyTexture(PaintTexture* texture) noexcept = 0;
  // The largest texture side the device takes; 0 when it does not say.
  [[nodiscard]] virtual int maxTextureSize() const = 0;
  // Output pixels per target pixel, vertically (labels are rasterised at that size).
  [[nodiscard]] virtual float outputScale() const = 0;

  // Fills everything with `color` (opaque).
  virtual void clear(Color color) = 0;
  // A rectangle in target pixels; blended when the colour is not opaque.
  virtual void fillRect(const PaintRect& rect, Color color) = 0;
  // The `src` texels of `texture` onto `dst`, mirrored by the flips inside dst, then turned
  // by `angleDeg` (clockwise on screen) about `centerX/Y`, measured from dst's corner.
  virtual void copy(PaintTexture* texture, const TexelRect& src, const PaintRect& dst, float angleDeg, float centerX,
                    float centerY, bool flipX, bool flipY, PaintTint tint, PaintBlend blend) = 0;
  // Textured triangles (index triples into `vertices`); vertex colours modulate.
  virtual void triangles(PaintTexture* texture, std::span<const PaintVertex> vertices, std::span<const int> indices,
                         PaintBlend blend) = 0;
};

}  // namespace wd::gfx
