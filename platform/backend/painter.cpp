#include "platform/backend/painter.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "platform/backend/atlas_maker.hpp"
#include "platform/base/log.hpp"
#include "platform/base/threads.hpp"
#include "platform/gfx/raster.hpp"

namespace wd::gfx {
namespace {

constexpr size_t kLabelPixelBudget = 24u * 1024u * 1024u;  // 96 MB of label textures at most
constexpr uint64_t kLabelIdleFrames = 120;

uint8_t toByte(float v) noexcept { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

uint32_t packColor(Color c) noexcept {
  return (uint32_t{toByte(c.r)} << 24) | (uint32_t{toByte(c.g)} << 16) | (uint32_t{toByte(c.b)} << 8) | toByte(c.a);
}

// The golden ratio's bits at the width of size_t (32 bits in the web build).
constexpr size_t kGoldenBits = sizeof(size_t) >= 8 ? static_cast<size_t>(0x9e3779b97f4a7c15ULL) : size_t{0x9e3779b9u};
size_t mixHash(size_t h, uint64_t v) noexcept {
  return h ^ (std::hash<uint64_t>{}(v) + kGoldenBits + (h << 6) + (h >> 2));
}

PaintTexture* makeTexture(PaintDevice& device, const Image& img, bool linear) {
  if (img.empty()) return nullptr;
  return device.createTexture(img, linear);
}

PaintTint tintOf(Color c) noexcept { return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)}; }

// The float's bits (std::bit_cast, which the web toolchain's libc++ 13 lacks).
uint32_t floatBits(float v) noexcept {
  uint32_t bits = 0;
  static_assert(sizeof bits == sizeof v);
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

struct Vec {
  float x, y;
};

}  // namespace

size_t Painter::LabelHash::operator()(const LabelKeyView& k) const noexcept {
  size_t h = std::hash<std::string_view>{}(k.text);
  h = mixHash(h, (uint64_t{k.size} << 32) | k.width);
  h = mixHash(h, (uint64_t{k.fill} << 32) | k.outline);
  return mixHash(h, k.align);
}
size_t Painter::LabelHash::operator()(const LabelKey& k) const noexcept { return (*this)(LabelEq::view(k)); }

Painter::Painter(PaintDevice& device, const SpriteBank& sprites, const Font& font)
    : device_(device), sprites_(sprites), font_(font) {
  fan_.reserve(16);
  fanIndex_.reserve(32);
}

Painter::~Painter() { releaseTextures(); }

void Painter::releaseTextures() noexcept {
  maker_.reset();
  for (PaintTexture*& t : textures_) {
    if (t) device_.destroyTexture(t);
    t = nullptr;
  }
  textures_.clear();
  for (PaintTexture* t : pages_)
    if (t) device_.destroyTexture(t);
  pages_.clear();
  pageSizes_.clear();
  placed_.clear();
  stats_.atlasPages = 0;
  for (auto& [key, l] : labels_)
    if (l.texture) device_.destroyTexture(l.texture);
  labels_.clear();
  labelPixels_ = 0;
}

PaintTexture* Painter::spriteTexture(FrameId id) {
  if (!sprites_.valid(id)) return nullptr;
  const auto index = static_cast<size_t>(id);
  if (index < placed_.size() && placed_[index].page >= 0 && !placed_[index].ready && maker_) {
    // Drawn before its turn: made now (only what this frame shows waits for it).
    uploadFrame(id, maker_->claim(id));
  }
  if (index < placed_.size() && placed_[index].page >= 0 && placed_[index].ready) {
    const Placed& p = placed_[index];
    srcX_ = p.x;
    srcY_ = p.y;
    const FrameInfo& info = sprites_.info(id);
    srcKx_ = static_cast<float>(p.w) / static_cast<float>(std::max(info.width, 1));
    srcKy_ = static_cast<float>(p.h) / static_cast<float>(std::max(info.height, 1));
    srcOpaque_ = p.opaque;
    texW_ = pageSizes_[static_cast<size_t>(p.page)].first;
    texH_ = pageSizes_[static_cast<size_t>(p.page)].second;
    return pages_[static_cast<size_t>(p.page)];
  }
  if (index >= textures_.size()) textures_.resize(static_cast<size_t>(sprites_.frameCount()), nullptr);
  if (!textures_[index]) {
    textures_[index] = makeTexture(device_, sprites_.image(id), sprites_.info(id).linearFilter);
    if (textures_[index]) ++stats_.spriteTextures;
  }
  srcX_ = srcY_ = 0;
  srcKx_ = srcKy_ = 1;
  srcOpaque_ = sprites_.opaque(id);
  texW_ = sprites_.image(id).width;
  texH_ = sprites_.image(id).height;
  return textures_[index];
}

namespace {}  // namespace

float atlasFrameScale(const FrameInfo& info, float scale) noexcept {
  if (!(scale > 0) || scale >= 1 || info.width <= 0) return 1;
  return std::min(1.f, scale * info.targetWidth() / static_cast<float>(info.width));
}

std::unique_ptr<AtlasMaker> startAtlasMaker(const SpriteBank& sprites, float scale) {
  std::vector<float> scales(static_cast<size_t>(sprites.frameCount()), 1.f);
  std::vector<FrameId> order;
  for (FrameId id = 0; id < sprites.frameCount(); ++id) {
    scales[static_cast<size_t>(id)] = atlasFrameScale(sprites.info(id), scale);
    order.push_back(id);
  }
  // The largest first: they take longest, and the first screens' backdrops are among them.
  const auto area = [&](FrameId id) {
    const FrameInfo& fi = sprites.info(id);
    const float k = scales[static_cast<size_t>(id)];
    return static_cast<long>(scaledSize(fi.width, k)) * scaledSize(fi.height, k);
  };
  std::stable_sort(order.begin(), order.end(), [&](FrameId a, FrameId b) { return area(a) > area(b); });
  // A few helpers, and never more than 16 MB of finished pictures waiting for the painter.
  // Without threads (the web page) none: each frame is made when it is first drawn.
  const unsigned helpers = kBackgroundThreads ? std::min(3u, std::max(2u, std::thread::hardware_concurrency()) - 1) : 0;
  return std::make_unique<AtlasMaker>(sprites, std::move(order), std::move(scales), scale, helpers, 16u << 20);
}

int Painter::uploadAtlas(int maxPageSize, float scale, bool inBackground, std::unique_ptr<AtlasMaker> started) {
  // Start again from nothing: frames may have been added since the last atlas.
  maker_.reset();
  for (PaintTexture* t : pages_)
    if (t) device_.destroyTexture(t);
  pages_.clear();
  pageSizes_.clear();
  placed_.assign(static_cast<size_t>(sprites_.frameCount()), Placed{});
  atlasScale_ = scale > 0 && scale < 1 ? scale : 1;
  int pageSize = std::max(64, maxPageSize);
  if (const int deviceMax = device_.maxTextureSize(); deviceMax > 0) pageSize = std::min(pageSize, deviceMax);
  // The layout needs only the frames' sizes, known before they are made.
  for (FrameId id = 0; id < sprites_.frameCount(); ++id) {
    const FrameInfo& fi = sprites_.info(id);
    const float k = atlasFrameScale(fi, atlasScale_);
    placed_[static_cast<size_t>(id)].w = scaledSize(fi.width, k);
    placed_[static_cast<size_t>(id)].h = scaledSize(fi.height, k);
  }
  stats_.atlasBytes = stats_.atlasFrameBytes = 0;
  std::vector<FrameId> onPages;
  for (int linear = 0; linear < 2; ++linear) {
    std::vector<FrameId> ids;
    for (FrameId id = 0; id < sprites_.frameCount(); ++id) {
      if (sprites_.info(id).linearFilter != (linear == 1)) continue;
      const Placed& p = placed_[static_cast<size_t>(id)];
      if (p.w + 2 * kAtlasPad > pageSize || p.h + 2 * kAtlasPad > pageSize) continue;  // its own texture
      ids.push_back(id);
    }
    const auto heightOf = [&](FrameId id) { return placed_[static_cast<size_t>(id)].h; };
    std::stable_sort(ids.begin(), ids.end(), [&](FrameId a, FrameId b) { return heightOf(a) > heightOf(b); });
    // Shelves: left to right, a new shelf under the tallest of the row, a new page when full.
    struct Page {
      std::vector<FrameId> frames;
      int usedW = 0, usedH = 0;
    };
    std::vector<Page> pages;
    int x = 0, y = 0, shelfH = 0;
    for (FrameId id : ids) {
      Placed& p = placed_[static_cast<size_t>(id)];
      const int w = p.w + 2 * kAtlasPad, h = p.h + 2 * kAtlasPad;
      if (pages.empty()) pages.emplace_back();
      if (x + w > pageSize) {
        x = 0;
        y += shelfH;
        shelfH = 0;
      }
      if (y + h > pageSize) {
        pages.emplace_back();
        x = y = shelfH = 0;
      }
      p.x = x + kAtlasPad;
      p.y = y + kAtlasPad;
      pages.back().frames.push_back(id);
      pages.back().usedW = std::max(pages.back().usedW, x + w);
      pages.back().usedH = std::max(pages.back().usedH, y + h);
      x += w;
      shelfH = std::max(shelfH, h);
    }
    for (const Page& page : pages) {
      PaintTexture* tex = device_.createPage(page.usedW, page.usedH, linear == 1);
      if (!tex) continue;  // no page: its frames keep textures of their own
      for (FrameId id : page.frames) {
        placed_[static_cast<size_t>(id)].page = static_cast<int>(pages_.size());
        onPages.push_back(id);
      }
      pages_.push_back(tex);
      pageSizes_.emplace_back(page.usedW, page.usedH);
      stats_.atlasBytes += static_cast<size_t>(page.usedW) * static_cast<size_t>(page.usedH) * 4;
      ++stats_.spriteTextures;
    }
  }
  stats_.atlasPages = static_cast<int>(pages_.size());
  // Then the pictures, made on helper threads (started before the renderer, if the caller
  // did), copied to their places by paint, or here and now when not in the background.
  maker_ = started && started->scale() == atlasScale_ ? std::move(started) : startAtlasMaker(sprites_, atlasScale_);
  if (!inBackground) {
    // This thread makes (or waits for) each frame in turn beside the helpers.
    for (FrameId id = 0; id < sprites_.frameCount() && maker_; ++id) {
      uploadFinished();  // (lets the maker go once it has handed everything out)
      const Placed& p = placed_[static_cast<size_t>(id)];
      if (maker_ && p.page >= 0 && !p.ready) uploadFrame(id, maker_->claim(id));
    }
    maker_.reset();
  }
  return stats_.atlasPages;
}

bool Painter::makeSome(double budgetSeconds) {
  uploadFinished();
  const auto start = std::chrono::steady_clock::now();
  const auto budget = std::chrono::duration<double>(budgetSeconds);
  FrameId id = kNoFrame;
  Image picture;
  bool made = false;
  // A frame is made in bands of rows, so a large one is spread over several slices.
  while (maker_) {
    const double left = budgetSeconds - std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!maker_->makeSome(left, made, id, picture)) break;
    if (made) uploadFrame(id, picture);
    if (std::chrono::steady_clock::now() - start >= budget) break;
  }
  uploadFinished();  // (lets the maker go once it has handed everything out)
  return !maker_;
}

void Painter::uploadFinished() {
  if (!maker_) return;
  finishedScratch_.clear();
  maker_->takeFinished(finishedScratch_);
  for (auto& [id, picture] : finishedScratch_) uploadFrame(id, picture);
  finishedScratch_.clear();
  if (maker_->done()) {
    maker_.reset();
    log::info("painter: atlas complete, " + std::to_string(stats_.atlasBytes >> 20) + " MiB on the card for " +
              std::to_string(stats_.atlasFrameBytes >> 20) + " MiB of frames");
  }
}

void Painter::uploadFrame(FrameId id, const Image& img) {
  Placed& p = placed_[static_cast<size_t>(id)];
  if (p.page < 0 || p.ready) return;
  if (img.width != p.w || img.height != p.h) {  // not the size its place was cut for
    log::warn("painter: frame '" + sprites_.info(id).name + "' is not the size its file declares");
    p = Placed{};  // a texture of its own
    return;
  }
  // One pixel of padding, a copy of the frame's edge, keeps filtering and turned sprites from
  // picking up a neighbour's pixels.
  const int w = img.width + 2 * kAtlasPad, h = img.height + 2 * kAtlasPad;
  padded_.width = w;
  padded_.height = h;
  padded_.pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  p.opaque = true;
  for (int py = 0; py < h; ++py)
    for (int px = 0; px < w; ++px) {
      const Rgba8 c =
          img.at(std::clamp(px - kAtlasPad, 0, img.width - 1), std::clamp(py - kAtlasPad, 0, img.height - 1));
      p.opaque = p.opaque && c.a == 255;
      uint8_t* out = &padded_.pixels[(static_cast<size_t>(py) * static_cast<size_t>(w) + static_cast<size_t>(px)) * 4];
      out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a;
    }
  device_.uploadRegion(pages_[static_cast<size_t>(p.page)], p.x - kAtlasPad, p.y - kAtlasPad, padded_);
  p.ready = true;
  stats_.atlasFrameBytes += img.pixels.size();
}

void Painter::paint(const DrawList& list) {
  uploadFinished();
  if (maker_) {
    // What this frame draws and is not on the card yet: the helpers make it first, beside this
    // thread, which makes (or waits for) each as it comes to it.
    hurried_.clear();
    for (const DrawCommand& cmd : list.commands)
      if (const auto* sp = std::get_if<DrawSprite>(&cmd); sp && sprites_.valid(sp->frame)) {
        const Placed& p = placed_[static_cast<size_t>(sp->frame)];
        if (p.page >= 0 && !p.ready) hurried_.push_back(sp->frame);
      }
    if (!hurried_.empty()) maker_->hurry(hurried_);
  }
  ++frame_;
  stats_.sprites = stats_.rects = stats_.texts = stats_.labelsBuilt = 0;
  device_.clear(list.clear);
  for (const DrawCommand& cmd : list.commands) {
    if (const auto* s = std::get_if<DrawSprite>(&cmd)) drawSprite(*s);
    else if (const auto* r = std::get_if<DrawRect>(&cmd)) drawRect(*r);
    else drawText(std::get<DrawText>(cmd));
  }
  if (frame_ % 30 == 0 || labelPixels_ > kLabelPixelBudget) evictLabels();
  stats_.cachedLabels = static_cast<int>(labels_.size());
}

void Painter::drawRect(const DrawRect& r) {
  if (r.width <= 0 || r.height <= 0 || r.color.a <= 0) return;
  ++stats_.rects;
  device_.fillRect({r.x, r.y, r.width, r.height}, r.color);
}

void Painter::drawSprite(const DrawSprite& s) {
  if (s.frame == kNoFrame || s.tint.a <= 0 || !(s.width > 0) || !(s.height > 0)) return;
  if (!std::isfinite(s.x) || !std::isfinite(s.y) || !std::isfinite(s.angleDeg) || s.width > 1e6f || s.height > 1e6f)
    return;
  PaintTexture* tex = spriteTexture(s.frame);
  if (!tex) return;
  const FrameInfo& info = sprites_.info(s.frame);
  ++stats_.sprites;
  const bool opaque = srcOpaque_ && s.tint.a >= 1 && s.blend == Blend::alpha;
  blend_ = s.blend == Blend::add ? PaintBlend::add : opaque ? PaintBlend::none : PaintBlend::blend;
  const float w = static_cast<float>(info.width), h = static_cast<float>(info.height);
  if (s.fill == Fill::radial) {
    drawRadial(tex, info, s);
    return;
  }
  tint_ = tintOf(s.tint);
  const float amount = std::clamp(s.fillAmount, 0.f, 1.f);
  switch (s.fill) {
    case Fill::horizontal: {
      if (amount <= 0) return;
      const float sx = s.fillFromEnd ? w * (1 - amount) : 0;
      const float lx = s.fillFromEnd ? s.width * (1 - amount) : 0;
      drawPiece(tex, s, sx, 0, w * amount, h, lx, 0, s.width * amount, s.height);
      return;
    }
    case Fill::vertical: {  // grows up from the bottom, or down from the top
      if (amount <= 0) return;
      const float sy = s.fillFromEnd ? 0 : h * (1 - amount);
      const float ly = s.fillFromEnd ? 0 : s.height * (1 - amount);
      drawPiece(tex, s, 0, sy, w, h * amount, 0, ly, s.width, s.height * amount);
      return;
    }
    default: break;
  }
  if (info.slice.any() &&
      (std::fabs(s.width - info.targetWidth()) > 0.5f || std::fabs(s.height - info.targetHeight()) > 0.5f)) {
    drawNineSlice(tex, info, s);
    return;
  }
  drawPiece(tex, s, 0, 0, w, h, 0, 0, s.width, s.height);
}

void Painter::drawPiece(PaintTexture* tex, const DrawSprite& s, float sx, float sy, float sw, float sh, float lx,
                        float ly, float lw, float lh) {
  if (sw <= 0 || sh <= 0 || lw <= 0 || lh <= 0) return;
  // Flipping mirrors the sprite about its pivot; the pivot stays at (s.x, s.y).
  const float pivotX = (s.flipX ? 1 - s.pivotX : s.pivotX) * s.width;
  const float pivotY = (s.flipY ? 1 - s.pivotY : s.pivotY) * s.height;
  const float fx = s.flipX ? s.width - lx - lw : lx;
  const float fy = s.flipY ? s.height - ly - lh : ly;
  const PaintRect dst{s.x - pivotX + fx, s.y - pivotY + fy, lw, lh};
  // Source edges at whole texels: the software renderer truncates fractions anyway.
  // (frame pixels to texels: the picture on an atlas page may be smaller than the frame)
  sx *= srcKx_;
  sw *= srcKx_;
  sy *= srcKy_;
  sh *= srcKy_;
  const TexelRect src{srcX_ + static_cast<int>(std::lround(sx)), srcY_ + static_cast<int>(std::lround(sy)),
                      std::max(1, static_cast<int>(std::lround(sx + sw)) - static_cast<int>(std::lround(sx))),
                      std::max(1, static_cast<int>(std::lround(sy + sh)) - static_cast<int>(std::lround(sy)))};
  const bool turned = std::fmod(s.angleDeg, 360.f) != 0;
  device_.copy(tex, src, dst, turned ? s.angleDeg : 0.f, pivotX - fx, pivotY - fy, s.flipX, s.flipY, tint_, blend_);
}

void Painter::drawNineSlice(PaintTexture* tex, const FrameInfo& info, const DrawSprite& s) {
  const float kx = info.targetWidth() / static_cast<float>(info.width);
  const float ky = info.targetHeight() / static_cast<float>(info.height);
  float left = static_cast<float>(info.slice.left) * kx, right = static_cast<float>(info.slice.right) * kx;
  float top = static_cast<float>(info.slice.top) * ky, bottom = static_cast<float>(info.slice.bottom) * ky;
  // Smaller than its corners: the corners shrink together.
  if (left + right > s.width) {
    const float k = s.width / (left + right);
    left *= k;
    right *= k;
  }
  if (top + bottom > s.height) {
    const float k = s.height / (top + bottom);
    top *= k;
    bottom *= k;
  }
  const float w = static_cast<float>(info.width), h = static_cast<float>(info.height);
  const float srcX[4] = {0, static_cast<float>(info.slice.left), w - static_cast<float>(info.slice.right), w};
  const float srcY[4] = {0, static_cast<float>(info.slice.top), h - static_cast<float>(info.slice.bottom), h};
  const float dstX[4] = {0, left, s.width - right, s.width};
  const float dstY[4] = {0, top, s.height - bottom, s.height};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      drawPiece(tex, s, srcX[col], srcY[row], srcX[col + 1] - srcX[col], srcY[row + 1] - srcY[row], dstX[col],
                dstY[row], dstX[col + 1] - dstX[col], dstY[row + 1] - dstY[row]);
}

void Painter::drawRadial(PaintTexture* tex, const FrameInfo& info, const DrawSprite& s) {
  const float amount = std::clamp(s.fillAmount, 0.f, 1.f);
  if (amount <= 0) return;
  const float W = s.width, H = s.height, hw = W / 2, hh = H / 2;
  constexpr float kTau = 6.28318530718f;
  // Clockwise from 12 o'clock in the sprite's own space; fillFromEnd mirrors it.
  auto boundary = [&](float phi) {
    const float dx = std::sin(phi), dy = -std::cos(phi);
    const float tx = std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f;
    const float ty = std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f;
    const float t = std::min(tx, ty);
    return Vec{hw + dx * t, hh + dy * t};
  };
  const float end = amount * kTau;
  const float corner = std::atan2(hw, hh);
  const float corners[4] = {corner, kTau / 2 - corner, kTau / 2 + corner, kTau - corner};
  const Vec cornerPts[4] = {{W, 0}, {W, H}, {0, H}, {0, 0}};
  Vec pts[7];
  int n = 0;
  pts[n++] = boundary(0);
  for (int i = 0; i < 4; ++i)
    if (corners[i] < end) pts[n++] = cornerPts[i];
  pts[n++] = boundary(end);

  const float pivotX = (s.flipX ? 1 - s.pivotX : s.pivotX) * W;
  const float pivotY = (s.flipY ? 1 - s.pivotY : s.pivotY) * H;
  const float rad = s.angleDeg * (kTau / 360.f);
  const float c = std::cos(rad), sn = std::sin(rad);
  const PaintTint color = tintOf(s.tint);
  // Texture coordinates of the frame inside its texture (an atlas page or its own).
  const float tw = static_cast<float>(std::max(texW_, 1)), th = static_cast<float>(std::max(texH_, 1));
  const float uScale = static_cast<float>(info.width) * srcKx_ / (W * tw);
  const float vScale = static_cast<float>(info.height) * srcKy_ / (H * th);
  const float u0 = static_cast<float>(srcX_) / tw, v0 = static_cast<float>(srcY_) / th;
  auto vertex = [&](Vec local) {
    if (s.fillFromEnd) local.x = W - local.x;
    const float u = u0 + local.x * uScale, v = v0 + local.y * vScale;
    const float fx = (s.flipX ? W - local.x : local.x) - pivotX;
    const float fy = (s.flipY ? H - local.y : local.y) - pivotY;
    return PaintVertex{s.x + fx * c - fy * sn, s.y + fx * sn + fy * c, color, u, v};
  };
  fan_.clear();
  fanIndex_.clear();
  fan_.push_back(vertex({hw, hh}));
  for (int i = 0; i < n; ++i) fan_.push_back(vertex(pts[i]));
  for (int i = 1; i + 1 < static_cast<int>(fan_.size()); ++i) {
    fanIndex_.push_back(0);
    fanIndex_.push_back(i);
    fanIndex_.push_back(i + 1);
  }
  device_.triangles(tex, fan_, fanIndex_, blend_);
}

const Painter::Label* Painter::label(const DrawText& t, float outScale) {
  const float maxA = std::max(t.color.a, t.outline.a);
  if (maxA <= 0) return nullptr;
  Color fill = t.color, outline = t.outline;
  fill.a /= maxA;  // overall alpha goes to the alpha mod, so fades reuse the texture
  outline.a /= maxA;
  const float size = t.size * outScale, width = std::max(0.f, t.width) * outScale;
  const LabelKeyView key{t.text,
                         floatBits(size),
                         floatBits(width),
                         packColor(fill),
                         outline.a > 0 ? packColor(outline) : 0u,
                         static_cast<uint8_t>(t.align)};
  if (auto it = labels_.find(key); it != labels_.end()) {
    it->second.lastUsed = frame_;
    return &it->second;
  }
  const float scale = font_.scaleFor(size);
  const TextBlock block = font_.layout(t.text, size, width, t.align);
  Label l;
  l.lastUsed = frame_;
  l.blockW = static_cast<float>(block.width) * scale;
  l.blockH = static_cast<float>(block.height) * scale;
  l.margin = textMargin(scale);
  Image img = rasterizeText(block, scale, fill, outline);
  if (!img.empty() && img.width <= 8192 && img.height <= 8192) {
    l.texture = makeTexture(device_, img, false);
    l.width = img.width;
    l.height = img.height;
    labelPixels_ += img.pixels.size() / 4;
  }
  ++stats_.labelsBuilt;
  auto [it, added] = labels_.emplace(LabelKey{t.text, key.size, key.width, key.fill, key.outline, key.align}, l);
  (void)added;
  return &it->second;
}

void Painter::evictLabels() {
  for (auto it = labels_.begin(); it != labels_.end();) {
    const bool idle = frame_ - it->second.lastUsed > kLabelIdleFrames;
    const bool overBudget = labelPixels_ > kLabelPixelBudget && it->second.lastUsed != frame_;
    if (idle || overBudget) {
      if (it->second.texture) device_.destroyTexture(it->second.texture);
      labelPixels_ -= static_cast<size_t>(it->second.width) * static_cast<size_t>(it->second.height);
      it = labels_.erase(it);
    } else {
      ++it;
    }
  }
}

void Painter::drawText(const DrawText& t) {
  if (t.text.empty() || !(t.size > 0) || t.size > 2000 || font_.empty()) return;
  if (!std::isfinite(t.x) || !std::isfinite(t.y)) return;
  // Labels are rasterised for the output's own pixels (a window smaller or larger than the
  // canvas, a high-density screen) and copied one texel per output pixel, so the pixel font
  // stays sharp at any window size.
  const float scaleY = device_.outputScale();
  const float out = scaleY > 0.01f && scaleY < 100.f ? scaleY : 1.f;
  const Label* l = label(t, out);
  if (!l || !l->texture) return;
  ++stats_.texts;
  float bx = t.x * out, by = t.y * out;
  if (t.align == Align::center) bx -= l->blockW / 2;
  if (t.align == Align::right) bx -= l->blockW;
  if (t.middle) by -= l->blockH / 2;
  // Whole output pixels keep the glyph edges sharp.
  const PaintRect dst{(std::round(bx) - static_cast<float>(l->margin)) / out,
                      (std::round(by) - static_cast<float>(l->margin)) / out, static_cast<float>(l->width) / out,
                      static_cast<float>(l->height) / out};
  const PaintTint fade{255, 255, 255, toByte(std::max(t.color.a, t.outline.a))};
  device_.copy(l->texture, {0, 0, l->width, l->height}, dst, 0.f, 0.f, 0.f, false, false, fade, PaintBlend::blend);
}

}  // namespace wd::gfx
