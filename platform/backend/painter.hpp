#pragma once
// Paints a DrawList on a PaintDevice: SDL's accelerated renderer in the window, its software
// renderer in the headless run, WebGL in the browser, so all give the same picture.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/backend/atlas_maker.hpp"
#include "platform/backend/paint_device.hpp"
#include "platform/gfx/draw_list.hpp"
#include "platform/gfx/font.hpp"
#include "platform/gfx/sprite_bank.hpp"

namespace wd::gfx {

// How much smaller than its own pixels a frame may be made for a canvas shown `scale` times its
// reference size: a frame drawn larger than its pixels (low-resolution art) keeps them all.
[[nodiscard]] float atlasFrameScale(const FrameInfo& info, float scale) noexcept;
// Helpers making every frame of `sprites` at `scale` for an atlas, the largest first.
[[nodiscard]] std::unique_ptr<AtlasMaker> startAtlasMaker(const SpriteBank& sprites, float scale);

class Painter {
 public:
  // The device must outlive the painter.
  Painter(PaintDevice& device, const SpriteBank& sprites, const Font& font);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  // Clears to list.clear, then draws every command in order. Does not present.
  void paint(const DrawList& list);

  // Frees every texture (call before the device is destroyed or after it was reset).
  void releaseTextures() noexcept;

  // Packs every frame of the sprite bank into a few large textures now, so no frame waits
  // for its first upload and consecutive sprites share a texture. Frames too big for a page
  // keep a texture of their own. Returns the number of pages; call again after a reset.
  // `scale` below 1 makes the frames smaller than the reference canvas needs (a smaller
  // window shows no more). The frames are made on a few helper threads and no copy of their
  // pixels is kept once they are on the card. `inBackground` returns once the pages exist: the
  // frames reach them as paint goes, and one drawn before its turn is made when first drawn.
  // `started` may be the helpers begun earlier (startAtlasMaker, before the renderer was made);
  // they are used if they make the frames at this scale.
  int uploadAtlas(int maxPageSize = 4096, float scale = 1, bool inBackground = false,
                  std::unique_ptr<AtlasMaker> started = nullptr);
  [[nodiscard]] float atlasScale() const noexcept { return atlasScale_; }
  // Where there are no helper threads (the web page): makes and uploads the atlas's next frames
  // on this thread, the largest first, until `budgetSeconds` are spent (at least one frame), so
  // that a later screen finds its sprites on the card. True once every frame is there.
  bool makeSome(double budgetSeconds);

  struct Stats {
    int sprites = 0, rects = 0, texts = 0;  // drawn in the last paint
    int spriteTextures = 0;                 // created so far (atlas pages included)
    int atlasPages = 0;
    size_t atlasBytes = 0;       // the pages' pixels on the card
    size_t atlasFrameBytes = 0;  // of which the frames' own
    int cachedLabels = 0;        // label textures alive
    int labelsBuilt = 0;         // label textures built in the last paint
  };
  [[nodiscard]] const Stats& stats() const noexcept { return stats_; }

 private:
  struct LabelKey {
    std::string text;
    uint32_t size, width;  // float bits
    uint32_t fill, outline;
    uint8_t align;
  };
  struct LabelKeyView {
    std::string_view text;
    uint32_t size, width, fill, outline;
    uint8_t align;
  };
  struct Label {
    PaintTexture* texture = nullptr;
    int width = 0, height = 0;     // texture size
    float blockW = 0, blockH = 0;  // text block in output pixels
    int margin = 0;
    uint64_t lastUsed = 0;
  };
  struct LabelHash {
    using is_transparent = void;
    size_t operator()(const LabelKeyView& k) const noexcept;
    size_t operator()(const LabelKey& k) const noexcept;
  };
  struct LabelEq {
    using is_transparent = void;
    static LabelKeyView view(const LabelKey& k) noexcept {
      return {k.text, k.size, k.width, k.fill, k.outline, k.align};
    }
    static LabelKeyView view(const LabelKeyView& k) noexcept { return k; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const noexcept {
      const LabelKeyView x = view(a), y = view(b);
      return x.text == y.text && x.size == y.size && x.width == y.width && x.fill == y.fill && x.outline == y.outline &&
             x.align == y.align;
    }
  };

  // The texture that holds the frame; src_ is set to the frame's corner inside it.
  PaintTexture* spriteTexture(FrameId id);
  void drawSprite(const DrawSprite& s);
  void drawRect(const DrawRect& r);
  void drawText(const DrawText& t);
  void drawNineSlice(PaintTexture* tex, const FrameInfo& info, const DrawSprite& s);
  void drawRadial(PaintTexture* tex, const FrameInfo& info, const DrawSprite& s);
  // One source rectangle to a rectangle in the sprite's local (unflipped) space.
  void drawPiece(PaintTexture* tex, const DrawSprite& s, float sx, float sy, float sw, float sh, float lx, float ly,
                 float lw, float lh);
  // The label rasterised for `outScale` output pixels per target pixel.
  const Label* label(const DrawText& t, float outScale);
  void evictLabels();

  PaintDevice& device_;
  const SpriteBank& sprites_;
  const Font& font_;
  std::vector<PaintTexture*> textures_;  // per frame: its own texture or its atlas page
  struct Placed {
    int page = -1;  // -1: the frame has its own texture
    int x = 0, y = 0;
    int w = 0, h = 0;     // its picture's size on the page (smaller than the frame's when scaled)
    bool ready = false;   // the picture is on its page
    bool opaque = false;  // every pixel of that picture has alpha 255
  };
  // Copies the pictures the helpers have finished to their pages.
  void uploadFinished();
  void uploadFrame(FrameId id, const Image& picture);
  static constexpr int kAtlasPad = 1;
  std::unique_ptr<AtlasMaker> maker_;  // while the atlas is being made
  std::vector<std::pair<FrameId, Image>> finishedScratch_;
  std::vector<FrameId> hurried_;
  Image padded_;
  std::vector<Placed> placed_;  // per frame, once the atlas is built
  std::vector<PaintTexture*> pages_;
  std::vector<std::pair<int, int>> pageSizes_;
  int srcX_ = 0, srcY_ = 0;               // the current sprite's corner in its texture
  float srcKx_ = 1, srcKy_ = 1;           // texels per frame pixel there
  bool srcOpaque_ = false;                // its picture has no transparent pixel
  int texW_ = 0, texH_ = 0;               // and that texture's size
  PaintTint tint_;                        // the current sprite's modulation
  PaintBlend blend_ = PaintBlend::blend;  // and how it mixes
  float atlasScale_ = 1;
  std::unordered_map<LabelKey, Label, LabelHash, LabelEq> labels_;
  size_t labelPixels_ = 0;
  std::vector<PaintVertex> fan_;
  std::vector<int> fanIndex_;
  uint64_t frame_ = 0;
  Stats stats_;
};

}  // namespace wd::gfx
