/*
 * Keeps one SDL surface, with a software renderer and a painter drawing into it, and reuses them
 * while the requested size stays the same. Painting first has prepare build or replace them, then
 * draws the list; paint also converts the surface's pixels into image_. That image is shared
 * between calls, so a returned reference shows the latest paint.
 */
#include "platform/backend/offscreen.hpp"

#include <SDL.h>

#include <algorithm>

#include "platform/base/log.hpp"
#include "platform/backend/painter.hpp"
#include "platform/backend/sdl_paint_device.hpp"

namespace wd {

OffscreenPainter::OffscreenPainter(const gfx::SpriteBank& sprites, const gfx::Font& font, bool atlas)
    : sprites_(sprites), font_(font), atlas_(atlas) {}

OffscreenPainter::~OffscreenPainter() {
  painter_.reset();  // its textures belong to the renderer
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

bool OffscreenPainter::prepare(int width, int height) {
  // A list of 0 x 9000 is painted at 1 x 8192.
  width = std::clamp(width, 1, 8192);
  height = std::clamp(height, 1, 8192);
  // A surface left without its renderer by a failed attempt makes the same size fail again at
  // once, with no retry.
  if (surface_ && surface_->w == width && surface_->h == height) return renderer_ != nullptr;
  painter_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  // Nulled so that a failure below leaves no freed renderer for the destructor to destroy again.
  renderer_ = nullptr;
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface_) {
    log::error(std::string("offscreen: cannot create the frame surface: ") + SDL_GetError());
    return false;
  }
  renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (!renderer_) {
    log::error(std::string("offscreen: cannot create the software renderer: ") + SDL_GetError());
    return false;
  }
  device_ = std::make_unique<gfx::SdlPaintDevice>(renderer_);
  painter_ = std::make_unique<gfx::Painter>(*device_, sprites_, font_);
  if (atlas_) painter_->uploadAtlas();
  return true;
}

bool OffscreenPainter::paintOnly(const gfx::DrawList& list) {
  if (!prepare(list.targetWidth, list.targetHeight)) return false;
  painter_->paint(list);
  // SDL may queue draw calls; the flush gets them into the surface before its pixels are read.
  SDL_RenderFlush(renderer_);
  return true;
}

const gfx::Image& OffscreenPainter::paint(const gfx::DrawList& list) {
  if (!paintOnly(list)) {
    // Drops the previous picture, so a failure cannot pass for a fresh frame.
    image_ = {};
    return image_;
  }
  if (image_.width != surface_->w || image_.height != surface_->h) image_ = gfx::Image(surface_->w, surface_->h);
  SDL_LockSurface(surface_);
  SDL_ConvertPixels(surface_->w, surface_->h, surface_->format->format, surface_->pixels, surface_->pitch,
                    SDL_PIXELFORMAT_RGBA32, image_.pixels.data(), image_.width * 4);
  SDL_UnlockSurface(surface_);
  // The frame is opaque: what shows through the clear colour is the clear colour.
  for (size_t i = 3; i < image_.pixels.size(); i += 4) image_.pixels[i] = 255;
  return image_;
}

}  // namespace wd
