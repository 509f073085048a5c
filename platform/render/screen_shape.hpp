#pragma once
// Widgets that follow the shape of the screen (World::display()).

// EdgeAnchor keeps a canvas object at its distance from the left or right edge of the screen when the
// screen is longer than 16:9 (a 20:9 phone): the HUD stays in the corners while the playfield
// keeps its size and place in the middle. Laid out for the 1920-wide reference canvas; the
// object's own position is the one it has there.
#include "platform/engine/world.hpp"
#include "platform/render/draw.hpp"

namespace wd {

class EdgeAnchor : public Component {
 public:
  WD_CLASS(EdgeAnchor)
  int side = 0;  // -1 the left edge, 1 the right edge, 0 stays centred
  static void reflect(Reflect<EdgeAnchor>& r) { r.field("side", &EdgeAnchor::side); }

  void start() override {
    base_ = gameObject().localPosition().x;
    lateUpdate();
  }
  void lateUpdate() override {
    const float extra = world().display().width - kCanvasWidth;
    const float x = base_ + static_cast<float>(side) * extra / 2;
    const Vec2 p = gameObject().localPosition();
    if (p.x != x) gameObject().setLocalPosition({x, p.y});
  }

 private:
  float base_ = 0;
};

// Shows `panel` (a "turn your phone" notice) while the screen stands upright: the game is laid
// out for a landscape screen, and the application lets no game time pass meanwhile.
class PortraitNotice : public Component {
 public:
  WD_CLASS(PortraitNotice)
  Ref<GameObject> panel;
  static void reflect(Reflect<PortraitNotice>& r) { r.field("panel", &PortraitNotice::panel); }
  void start() override { lateUpdate(); }
  void lateUpdate() override {
    GameObject* p = panel.get();
    const bool upright = world().display().portrait;
    if (p && p->activeSelf() != upright) p->setActive(upright);
  }
};

}  // namespace wd
