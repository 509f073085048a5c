#pragma once
// Every sprite of the game, read at start-up from assets/sprites/**.spr. A frame's pixels are
// made the first time something asks for them: a run without a window never draws, so it never
// pays for them.
// A sprite is named by its path without extension ("zombie/basic"); a frame is
// "zombie/basic" (the first frame) or "zombie/basic:walk2".
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/gfx/draw_list.hpp"
#include "platform/gfx/image.hpp"
#include "platform/gfx/palette.hpp"
#include "platform/gfx/raster.hpp"
#include "platform/gfx/sprite_file.hpp"

namespace wd::gfx {

struct FrameInfo {
  std::string name;           // "sprite:frame"
  int width = 0, height = 0;  // pixels
  float ppu = 108;            // world sprites: pixels per world unit
  bool ui = false;            // UI image: drawn at pixel size * uiScale target pixels
  float uiScale = 1;
  float pivotX = 0.5f, pivotY = 0.5f;  // 0..1 from the top-left
  Slice slice;                         // 9-slice borders in pixels, all zero when none
  bool linearFilter = false;           // smooth scaling; pixel art stays nearest-neighbour
  bool placeholder = false;            // the file was broken; this is the magenta checker

  // Size on the 1920x1080 reference canvas when drawn at its natural size.
  [[nodiscard]] float targetWidth() const noexcept { return pixelsToTarget(width); }
  [[nodiscard]] float targetHeight() const noexcept { return pixelsToTarget(height); }
  // Sprite pixels (a few thousand at most, exact as a float) to reference canvas pixels.
  [[nodiscard]] float pixelsToTarget(int pixels) const noexcept {
    const auto p = static_cast<float>(pixels);
    return ui ? p * uiScale : p * (108.0f / ppu);
  }
  // World size in units (108 target pixels per unit).
  [[nodiscard]] float worldWidth() const noexcept { return targetWidth() / 108.0f; }
  [[nodiscard]] float worldHeight() const noexcept { return targetHeight() / 108.0f; }
};

class SpriteBank {
 public:
  // Loads palette.pal (if present) and every .spr file below root. Returns the number of
  // sprites read; broken files count and become placeholders.
  int loadFolder(const std::filesystem::path& root);
  // Adds one sprite from text (tests, tools). fileLabel names it in log lines.
  void addSprite(std::string_view spriteName, std::string_view text, std::string_view fileLabel);

  void setPalette(Palette palette) { palette_ = std::move(palette); }
  [[nodiscard]] const Palette& palette() const noexcept { return palette_; }

  // kNoFrame and one warning per unknown name.
  [[nodiscard]] FrameId find(std::string_view name) const;
  // Frames of one sprite in file order; empty if the sprite is unknown.
  [[nodiscard]] std::vector<FrameId> frames(std::string_view sprite) const;
  // Out-of-range ids give the placeholder, never a crash.
  [[nodiscard]] const FrameInfo& info(FrameId id) const noexcept;
  // The frame's pixels, rasterised on the first ask (main thread only, like all drawing).
  [[nodiscard]] const Image& image(FrameId id) const noexcept;
  // Every pixel has alpha 255 (lets the painter skip blending); rasterises like image() the
  // first time, and is remembered when the pixels go.
  [[nodiscard]] bool opaque(FrameId id) const noexcept;
  // A fresh picture of the frame at `scale` (see rasterize), kept by the caller, not the bank:
  // a window makes its atlas from these and holds no copy of the pixels it has uploaded. Safe
  // on any thread while nothing adds sprites. A placeholder comes at its own size.
  [[nodiscard]] Image rasterized(FrameId id, float scale) const;
  // The same picture made a band of rows at a time (BandRaster); null for a frame that has no
  // shapes to draw (a placeholder, an image added as pixels): `rasterized` gives those at once.
  [[nodiscard]] std::unique_ptr<BandRaster> rasterInBands(FrameId id, float scale) const;
  // Frames whose pixels have been made (and kept) so far.
  [[nodiscard]] int rasterisedCount() const noexcept { return rasterised_; }
  [[nodiscard]] bool valid(FrameId id) const noexcept { return id >= 0 && static_cast<size_t>(id) < frames_.size(); }
  [[nodiscard]] int frameCount() const noexcept { return static_cast<int>(frames_.size()); }
  [[nodiscard]] std::vector<std::string> spriteNames() const;

 private:
  struct Frame {
    FrameInfo info;
    std::shared_ptr<const SpriteDef> def;  // the parsed shapes; null for a placeholder
    size_t frameIndex = 0;
    mutable Image image;
    mutable bool opaque = false;
  };
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };
  struct SpriteEntry {
    std::vector<FrameId> frames;
    bool broken = false;
  };

  FrameId addFrame(FrameInfo info, Image image);
  FrameId addFrame(FrameInfo info, std::shared_ptr<const SpriteDef> def, size_t frameIndex);
  const Frame& ready(FrameId id) const;

  Palette palette_;
  mutable std::vector<Frame> frames_;
  mutable int rasterised_ = 0;
  std::unordered_map<std::string, SpriteEntry, Hash, std::equal_to<>> sprites_;
  std::unordered_map<std::string, FrameId, Hash, std::equal_to<>> byName_;  // "sprite:frame"
  mutable std::unordered_set<std::string> warned_;                          // main thread only, like all drawing
};

}  // namespace wd::gfx
