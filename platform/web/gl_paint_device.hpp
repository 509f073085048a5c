#pragma once
// The painter's primitives on WebGL 1 (OpenGL ES 2): every copy becomes a textured quad in
// one vertex buffer, drawn in as few calls as texture and blend changes allow.
#include <cstdint>
#include <vector>

#include "platform/backend/paint_device.hpp"

namespace wd::gfx {

class GlPaintDevice final : public PaintDevice {
 public:
  // Needs the page's WebGL context to be current; check ok().
  GlPaintDevice();
  ~GlPaintDevice() override;
  GlPaintDevice(const GlPaintDevice&) = delete;
  GlPaintDevice& operator=(const GlPaintDevice&) = delete;
  [[nodiscard]] bool ok() const noexcept { return program_ != 0; }

  // Where the next frame goes: the target's size in canvas pixels, and the output pixels per
  // canvas pixel (the letterbox scale). The caller sets the viewport.
  void begin(int targetWidth, int targetHeight, float outputScale);
  // Draws what is still batched.
  void flush();

  [[nodiscard]] PaintTexture* createTexture(const Image& image, bool linear) override;
  [[nodiscard]] PaintTexture* createPage(int width, int height, bool linear) override;
  void uploadRegion(PaintTexture* texture, int x, int y, const Image& pixels) override;
  void destroyTexture(PaintTexture* texture) noexcept override;
  [[nodiscard]] int maxTextureSize() const override { return maxTexture_; }
  [[nodiscard]] float outputScale() const override { return outputScale_; }
  void clear(Color color) override;
  void fillRect(const PaintRect& rect, Color color) override;
  void copy(PaintTexture* texture, const TexelRect& src, const PaintRect& dst, float angleDeg, float centerX,
            float centerY, bool flipX, bool flipY, PaintTint tint, PaintBlend blend) override;
  void triangles(PaintTexture* texture, std::span<const PaintVertex> vertices, std::span<const int> indices,
                 PaintBlend blend) override;

  [[nodiscard]] int drawCalls() const noexcept { return drawCalls_; }  // in the last frame

 private:
  PaintTexture* makeTexture(int width, int height, bool linear, const void* pixels);
  struct Texture;
  struct Vertex {
    float x, y, u, v;
    uint8_t r, g, b, a;
  };
  void use(Texture* texture, PaintBlend blend);
  void push(const Vertex& v) { vertices_.push_back(v); }

  unsigned program_ = 0, buffer_ = 0;
  int scaleAt_ = -1;
  Texture* white_ = nullptr;
  Texture* current_ = nullptr;
  PaintBlend blend_ = PaintBlend::blend;
  bool blendSet_ = false;
  int maxTexture_ = 2048;
  float outputScale_ = 1;
  std::vector<Vertex> vertices_;  // triangles, three per face
  int drawCalls_ = 0;
};

}  // namespace wd::gfx
