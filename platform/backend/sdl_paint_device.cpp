/*
 * Carries out the painter's drawing on an SDL renderer, which it uses but does not create here.
 * Pictures arrive as RGBA bytes and pass through the shared scratch buffer converted_ into
 * textures of one fixed format, so two uploads must not run at once. A texture is either made
 * whole from a picture or made as a blank page and filled region by region. Draw calls leave blend
 * and tint state on the renderer and on each texture, so every call sets what it needs first.
 * Without a renderer, calls do nothing or return a neutral value.
 */
#include "platform/backend/sdl_paint_device.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <string>

#include "platform/base/log.hpp"

namespace wd::gfx {
namespace {

// Textures live in the format renderers (and the software blitters) handle fastest.
constexpr Uint32 kTextureFormat = SDL_PIXELFORMAT_ARGB8888;

Uint8 toByte(float v) noexcept { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

// PaintTexture is only an opaque name for an SDL_Texture: creation casts one way, this casts back,
// and the pointer is never read as a PaintTexture.
SDL_Texture* sdl(PaintTexture* t) noexcept { return reinterpret_cast<SDL_Texture*>(t); }

SDL_BlendMode sdlBlend(PaintBlend b) noexcept {
  switch (b) {
    case PaintBlend::none: return SDL_BLENDMODE_NONE;
    case PaintBlend::add: return SDL_BLENDMODE_ADD;
    case PaintBlend::blend: break;
  }
  return SDL_BLENDMODE_BLEND;
}

}  // namespace

// Null means no renderer, an empty picture or a failed creation; otherwise the caller holds the
// texture until destroyTexture.
PaintTexture* SdlPaintDevice::createTexture(const Image& img, bool linear) {
  if (!renderer_ || img.empty()) return nullptr;
  SDL_Texture* tex = SDL_CreateTexture(renderer_, kTextureFormat, SDL_TEXTUREACCESS_STATIC, img.width, img.height);
  if (!tex) {
    log::error(std::string("painter: cannot create a texture: ") + SDL_GetError());
    return nullptr;
  }
  // Both formats take four bytes a pixel, so the source's size and row length (width * 4) serve
  // the converted copy too.
  converted_.resize(img.pixels.size());
  SDL_ConvertPixels(img.width, img.height, SDL_PIXELFORMAT_RGBA32, img.pixels.data(), img.width * 4, kTextureFormat,
                    converted_.data(), img.width * 4);
  SDL_UpdateTexture(tex, nullptr, converted_.data(), img.width * 4);
  SDL_SetTextureScaleMode(tex, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  return reinterpret_cast<PaintTexture*>(tex);
}

// The page's pixels are undefined until uploadRegion writes them, so a region must be filled
// before it is drawn.
PaintTexture* SdlPaintDevice::createPage(int width, int height, bool linear) {
  if (!renderer_) return nullptr;
  SDL_Texture* tex = SDL_CreateTexture(renderer_, kTextureFormat, SDL_TEXTUREACCESS_STATIC, width, height);
  if (!tex) {
    log::error(std::string("painter: cannot create an atlas page: ") + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureScaleMode(tex, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  return reinterpret_cast<PaintTexture*>(tex);
}

// Replaces the pixels under the picture without blending; the rectangle at x, y must lie inside
// the texture.
void SdlPaintDevice::uploadRegion(PaintTexture* texture, int x, int y, const Image& img) {
  if (!texture || img.empty()) return;
  converted_.resize(img.pixels.size());
  SDL_ConvertPixels(img.width, img.height, SDL_PIXELFORMAT_RGBA32, img.pixels.data(), img.width * 4, kTextureFormat,
                    converted_.data(), img.width * 4);
  const SDL_Rect rect{x, y, img.width, img.height};
  SDL_UpdateTexture(sdl(texture), &rect, converted_.data(), img.width * 4);
}

void SdlPaintDevice::destroyTexture(PaintTexture* texture) noexcept {
  if (texture) SDL_DestroyTexture(sdl(texture));
}

// The smaller side is returned so that a square page fits: 16384 by 8192 gives 8192. Zero means
// the limit is unknown.
int SdlPaintDevice::maxTextureSize() const {
  SDL_RendererInfo info{};
  if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0 || info.max_texture_width <= 0 ||
      info.max_texture_height <= 0)
    return 0;
  return std::min(info.max_texture_width, info.max_texture_height);
}

// Output pixels per drawing unit, taken from the vertical scale: a 1920x1080 logical size on a
// 1280x720 output gives about 0.67.
float SdlPaintDevice::outputScale() const {
  float scaleX = 1, scaleY = 1;
  if (renderer_) SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
  return scaleY;
}

void SdlPaintDevice::clear(Color color) {
  if (!renderer_) return;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  // The colour's own alpha is ignored; the background is always opaque.
  SDL_SetRenderDrawColor(renderer_, toByte(color.r), toByte(color.g), toByte(color.b), 255);
  SDL_RenderClear(renderer_);
}

void SdlPaintDevice::fillRect(const PaintRect& r, Color color) {
  if (!renderer_) return;
  // An opaque colour replaces what is below, which looks the same as blending and spares reading
  // the target.
  SDL_SetRenderDrawBlendMode(renderer_, color.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, toByte(color.r), toByte(color.g), toByte(color.b), toByte(color.a));
  const SDL_FRect rect{r.x, r.y, r.w, r.h};
  SDL_RenderFillRectF(renderer_, &rect);
}

void SdlPaintDevice::copy(PaintTexture* texture, const TexelRect& s, const PaintRect& d, float angleDeg, float centerX,
                          float centerY, bool flipX, bool flipY, PaintTint tint, PaintBlend blend) {
  if (!renderer_ || !texture) return;
  SDL_Texture* tex = sdl(texture);
  // Sprites on one atlas page share this texture's state, so blend and tint are set for each copy;
  // otherwise the previous sprite's would carry over.
  SDL_SetTextureBlendMode(tex, sdlBlend(blend));
  SDL_SetTextureColorMod(tex, tint.r, tint.g, tint.b);
  SDL_SetTextureAlphaMod(tex, tint.a);
  const SDL_Rect src{s.x, s.y, s.w, s.h};
  const SDL_FRect dst{d.x, d.y, d.w, d.h};
  const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
  if (angleDeg == 0 && flip == 0) {
    SDL_RenderCopyF(renderer_, tex, &src, &dst);
    return;
  }
  // The turning point is measured from the destination's top left corner, not from the canvas.
  const SDL_FPoint center{centerX, centerY};
  SDL_RenderCopyExF(renderer_, tex, &src, &dst, static_cast<double>(angleDeg), &center,
                    static_cast<SDL_RendererFlip>(flip));
}

void SdlPaintDevice::triangles(PaintTexture* texture, std::span<const PaintVertex> vertices,
                               std::span<const int> indices, PaintBlend blend) {
  if (!renderer_ || !texture || vertices.empty()) return;
  SDL_Texture* tex = sdl(texture);
  SDL_SetTextureBlendMode(tex, sdlBlend(blend));
  // Colour and alpha come with each vertex here, so the texture's own tint is set to neutral.
  SDL_SetTextureColorMod(tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex, 255);
  // The matching layout lets the vertices go to SDL without a copy. Texture coordinates are
  // fractions, unlike the texels copy takes: texel 64 of a 256-wide page is 0.25.
  static_assert(sizeof(PaintVertex) == sizeof(SDL_Vertex) &&
                    offsetof(PaintVertex, color) == offsetof(SDL_Vertex, color) &&
                    offsetof(PaintVertex, u) == offsetof(SDL_Vertex, tex_coord),
                "PaintVertex is laid out as SDL_Vertex");
  SDL_RenderGeometry(renderer_, tex, reinterpret_cast<const SDL_Vertex*>(vertices.data()),
                     static_cast<int>(vertices.size()), indices.data(), static_cast<int>(indices.size()));
}

}  // namespace wd::gfx
