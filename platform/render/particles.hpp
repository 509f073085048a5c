#pragma once
// A burst of particles: blood, sparks, smoke puffs, coins. When it starts it throws `count`
// particles from its object's position in a cone around `direction`; they fly, fall with
// `gravity`, shrink or grow and fade from `startColor` to `endColor`, and when the last one
// has died the burst destroys its object. Made as a copy of an effect template, so the
// template's fields set the look.
//
// Drawing: the renderer reads `particles()` every frame, one square (or `sprite`) of
// `size` per live particle at its position, sorted among the world's sprites by
// `sortingLayer` / `orderInLayer`, blended additively when `additive` is set. Sizes, speeds and
// positions are in the units of the burst's space: world units in the world, canvas pixels
// under a canvas.
#include <cstddef>
#include <span>
#include <vector>

#include "platform/engine/object.hpp"

namespace wd {

class ParticleBurst : public Component {
 public:
  WD_CLASS(ParticleBurst)

  int count = 12;
  float lifetime = 0.6f;             // seconds; each particle lives lifetime x [1 - lifetimeJitter, 1]
  float lifetimeJitter = 0.3f;       // 0..1
  float speedMin = 2, speedMax = 5;  // world units per second
  float direction = 90;              // degrees, counter-clockwise from +x (90 = up)
  float spread = 360;                // full cone angle in degrees around `direction`
  Vec2 gravity{0, -9};               // world units per second squared
  float drag = 0;                    // fraction of the velocity lost per second
  float radius = 0;                  // particles start up to this far from the object's position
  gfx::Color startColor{1, 1, 1, 1};
  gfx::Color endColor{1, 1, 1, 0};           // reached at the end of each particle's life
  float startSize = 0.15f, endSize = 0.05f;  // world units
  SpriteRef sprite;                          // empty: plain squares
  bool additive = false;
  int sortingLayer = 10;
  int orderInLayer = 0;
  bool destroyWhenDone = true;

  static void reflect(Reflect<ParticleBurst>& r);

  // What the renderer draws of one live particle.
  struct Particle {
    Vec2 position;  // as GameObject::position()
    float size = 0;
    gfx::Color color;
  };
  [[nodiscard]] std::span<const Particle> particles() const noexcept { return drawn_; }
  [[nodiscard]] std::size_t liveCount() const noexcept { return drawn_.size(); }
  [[nodiscard]] bool emitted() const noexcept { return emitted_; }

  void start() override;
  void update() override;

  // Throws a new burst (on top of any particles still alive).
  void emit();

 private:
  struct Motion {
    Vec2 velocity;
    float age = 0;
    float life = 1;
  };
  void refresh(std::size_t i);

  bool emitted_ = false;
  // Pooled, as the component: a finished burst's lists serve the next one.
  PooledVector<Motion> motion_;  // same order as drawn_
  PooledVector<Particle> drawn_;
};

}  // namespace wd
