#pragma once
// Turns the scene into the painter's draw list: the camera's view of the world sprites and
// particles, then every canvas over it. The same geometry answers taps (hit targets) and
// the console's question of where a widget sits on the screen.
//
// Screen pixels here are reference pixels, 1080 high and as wide as the screen's shape makes
// them (1920 on 16:9; World::display().width), origin top-left, y down
// (the draw list's and InputEvent's space). Canvas positions (UI objects) have their origin at
// the centre, y up; world positions are in world units, y up, seen through the Camera.
#include <optional>
#include <vector>

#include "platform/engine/world.hpp"
#include "platform/gfx/draw_list.hpp"
#include "platform/gfx/sprite_bank.hpp"
#include "platform/render/components.hpp"

namespace wd {

inline constexpr float kCanvasWidth = 1920, kCanvasHeight = 1080;

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;  // top-left corner, y down
  [[nodiscard]] constexpr bool contains(Vec2 p) const noexcept {
    return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
  }
  [[nodiscard]] constexpr Vec2 centre() const noexcept { return {x + width / 2, y + height / 2}; }
};

// `width` is the screen's width in reference pixels (World::display()): 1920 on a 16:9 screen,
// more on a longer one, where the canvas's centre stays in the middle of the screen.
[[nodiscard]] constexpr Vec2 canvasToScreen(Vec2 c, float width = kCanvasWidth) noexcept {
  return {c.x + width / 2, kCanvasHeight / 2 - c.y};
}
[[nodiscard]] constexpr Vec2 screenToCanvas(Vec2 s, float width = kCanvasWidth) noexcept {
  return {s.x - width / 2, kCanvasHeight / 2 - s.y};
}

// What the first active camera sees: its position is the centre of the screen, and
// orthographicSize is half the screen height in world units.
struct CameraView {
  Vec2 centre{};
  float pixelsPerUnit = 108;
  float width = kCanvasWidth;  // of the screen, in reference pixels: a longer screen sees more
  gfx::Color background = gfx::DrawList{}.clear;
  bool found = false;

  [[nodiscard]] static CameraView of(const World& world);
  [[nodiscard]] Vec2 worldToScreen(Vec2 w) const noexcept {
    return {width / 2 + (w.x - centre.x) * pixelsPerUnit, kCanvasHeight / 2 - (w.y - centre.y) * pixelsPerUnit};
  }
  [[nodiscard]] Vec2 screenToWorld(Vec2 s) const noexcept {
    return {centre.x + (s.x - width / 2) / pixelsPerUnit, centre.y - (s.y - kCanvasHeight / 2) / pixelsPerUnit};
  }
};

// How a button shows its state. A pressed button (and everything under it) shrinks about
// its own position and darkens; a non-interactable one is greyed and a little transparent.
inline constexpr float kPressedScale = 0.95f;
inline constexpr float kPressedShade = 0.8f;
inline constexpr float kDisabledShade = 0.6f;
inline constexpr float kDisabledAlpha = 0.8f;

// One object that catches taps, with its screen rectangle (the bounding box when turned).
struct HitTarget {
  GameObject* object = nullptr;
  Rect rect;
};

// Every tap-catching object in draw order (bottom first): world touch regions (Button with a
// `size` in world units, outside any canvas), then per canvas in hierarchy order the UiImages
// that are raycast targets and the UI Buttons that have a `size` instead of an image.
void collectHitTargets(World& world, std::vector<HitTarget>& out);

// Where an object is drawn or catches taps: its UiImage, its Button's size, or (given the
// sprite bank) its sprite. Nothing for inactive objects or objects without any of them.
[[nodiscard]] std::optional<Rect> screenRectOf(GameObject& object, const gfx::SpriteBank* sprites = nullptr);

// Keeps its buffers between frames so a frame allocates nothing once warm.
class Renderer {
 public:
  explicit Renderer(const gfx::SpriteBank& sprites) : sprites_(sprites) {}
  // Replaces `out` with this frame's picture.
  void build(World& world, gfx::DrawList& out);

 private:
  struct WorldItem {
    int layer, order;
    size_t seq;  // creation order
    Component* component;
  };
  const gfx::SpriteBank& sprites_;
  std::vector<WorldItem> items_;
  std::vector<Canvas*> canvases_;
};

// While it lives, UiImage::setNativeSize reads frame sizes from this bank (canvas pixels: a UI
// sprite's pixels times its ui scale); at its end the hook is cleared, so it never reads a bank
// that is gone.
class NativeSizesFrom {
 public:
  explicit NativeSizesFrom(const gfx::SpriteBank& sprites);
  ~NativeSizesFrom();
  NativeSizesFrom(const NativeSizesFrom&) = delete;
  NativeSizesFrom& operator=(const NativeSizesFrom&) = delete;
};

// One-off form of Renderer::build.
void buildDrawList(World& world, const gfx::SpriteBank& sprites, gfx::DrawList& out);

}  // namespace wd
