/*
 * Runs two countdowns, one for the shake and one for the flash, which a request fills and
 * lateUpdate drains by the frame's delta time. The static forms look up an enabled component in
 * the world and pass the request on. A flash needs start to have run first, since that is where
 * the images to paint are gathered.
 */
#include "platform/render/screen_feedback.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine/world.hpp"

namespace wd {

void ScreenFeedback::reflect(Reflect<ScreenFeedback>& r) {
  r.field("flash", &ScreenFeedback::flash).field("flashSeconds", &ScreenFeedback::flashSeconds);
}

void ScreenFeedback::start() {
  GameObject* f = flash.get();
  if (!f) return;
  std::vector<GameObject*> todo{f};
  while (!todo.empty()) {
    GameObject* o = todo.back();
    todo.pop_back();
    // The authored alpha is kept because paintFlash overwrites the live one; scaling from the
    // stored value stops repeated flashes from dimming the glow.
    if (UiImage* img = o->getComponent<UiImage>()) flashImages_.emplace_back(Ref<UiImage>(img), img->color.a);
    for (int i = 0; i < o->childCount(); ++i) todo.push_back(o->child(i));
  }
  f->setActive(false);
}

ScreenFeedback* ScreenFeedback::of(World& world) {
  for (Component* c : world.allComponents())
    if (auto* s = dynamic_cast<ScreenFeedback*>(c); s && s->isActiveAndEnabled()) return s;
  return nullptr;
}

void ScreenFeedback::shake(World& world, float amplitude, float seconds) {
  if (ScreenFeedback* s = of(world)) s->shake(amplitude, seconds);
}

void ScreenFeedback::flashEdges(World& world) {
  if (ScreenFeedback* s = of(world)) s->flashEdges();
}

void ScreenFeedback::shake(float amplitude, float seconds) {
  if (!motionAllowed || !(amplitude > 0) || !(seconds > 0)) return;
  // Strength left in the running shake, falling linearly: 0.4 halfway through counts as 0.2, so a
  // request for 0.15 is dropped and one for 0.3 takes over.
  const float now = shaking() ? amplitude_ * (shakeLeft_ / shakeSeconds_) : 0.f;
  if (now >= amplitude) return;
  // Mid-shake the local position already includes the offset, so reading it then would shift the
  // resting place for good.
  if (!shaking()) base_ = gameObject().localPosition();
  amplitude_ = amplitude;
  shakeSeconds_ = shakeLeft_ = seconds;
}

void ScreenFeedback::flashEdges() {
  if (!motionAllowed || flashImages_.empty() || !(flashSeconds > 0)) return;
  flashLeft_ = flashSeconds;
  if (GameObject* f = flash.get()) f->setActive(true);
  paintFlash(0);
}

void ScreenFeedback::lateUpdate() {
  const float dt = world().deltaTime();
  if (shaking()) {
    shakeLeft_ = std::max(0.f, shakeLeft_ - dt);
    if (shakeLeft_ <= 0) {
      stopShake();
    } else {
      // Two detuned wobbles fading with the square of the time left: deterministic, no
      // random numbers taken from the game's.
      const float t = shakeSeconds_ - shakeLeft_;
      const float fade = (shakeLeft_ / shakeSeconds_) * (shakeLeft_ / shakeSeconds_);
      constexpr float kTau = 6.2831853f;
      // Half as much up and down: the town's backdrop has less to spare above and below.
      offset_ = Vec2{gameSin(t * kTau * 23.f), 0.5f * gameCos(t * kTau * 17.f + 1.3f)} * (amplitude_ * fade);
      // Set from the resting place rather than added to the current position, so offsets never
      // accumulate.
      gameObject().setLocalPosition(base_ + offset_);
    }
  }
  if (flashing()) {
    flashLeft_ = std::max(0.f, flashLeft_ - dt);
    // Up in the first fifth, then down: a glow, not a blink.
    const float x = 1.f - flashLeft_ / flashSeconds;
    // With flashSeconds at 0.4 the peak comes after 0.08 s, and the level is back to 0.5 at 0.24
    // s.
    const float level = x < 0.2f ? x / 0.2f : (1.f - x) / 0.8f;
    paintFlash(std::clamp(level, 0.f, 1.f));
    if (flashLeft_ <= 0)
      if (GameObject* f = flash.get()) f->setActive(false);
  }
}

void ScreenFeedback::onDisable() {
  // Without a shake running, base_ may be stale or unset, and restoring it would move the object.
  if (shaking()) stopShake();
}

void ScreenFeedback::stopShake() {
  shakeLeft_ = 0;
  offset_ = {};
  gameObject().setLocalPosition(base_);
}

void ScreenFeedback::paintFlash(float level) {
  for (auto& [img, alpha] : flashImages_)
    if (UiImage* i = img.get()) i->color.a = alpha * level;
}

}  // namespace wd
