/*
 * Implements PaintDevice with SDL calls, keeping only a renderer pointer and a pixel buffer.
 * Handles from createTexture and createPage are what the upload and drawing methods take, until
 * destroyTexture ends them.
 */
#pragma once
// The painter's primitives on an SDL_Renderer: the window's accelerated one or the software
// renderer of screenshots.
#include <vector>

#include "platform/backend/paint_device.hpp"

struct SDL_Renderer;

namespace wd::gfx {

class SdlPaintDevice final : public PaintDevice {
 public:
  explicit SdlPaintDevice(SDL_Renderer* renderer) noexcept : renderer_(renderer) {}

  [[nodiscard]] PaintTexture* createTexture(const Image& image, bool linear) override;
  [[nodiscard]] PaintTexture* createPage(int width, int height, bool linear) override;
  void uploadRegion(PaintTexture* texture, int x, int y, const Image& pixels) override;
  void destroyTexture(PaintTexture* texture) noexcept override;
  [[nodiscard]] int maxTextureSize() const override;
  [[nodiscard]] float outputScale() const override;
  void clear(Color color) override;
  void fillRect(const PaintRect& rect, Color color) override;
  void copy(PaintTexture* texture, const TexelRect& src, const PaintRect& dst, float angleDeg, float centerX,
            float centerY, bool flipX, bool flipY, PaintTint tint, PaintBlend blend) override;
  void triangles(PaintTexture* texture, std::span<const PaintVertex> vertices, std::span<const int> indices,
                 PaintBlend blend) override;

 private:
  // Not owned: this class never destroys it, so it must outlive the device's use. May be null.
  SDL_Renderer* renderer_;
  // Scratch for pixels in the texture format, overwritten by each upload, so uploads on one device
  // must not overlap.
  std::vector<uint8_t> converted_;
};

}  // namespace wd::gfx
