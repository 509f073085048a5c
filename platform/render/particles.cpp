/*
 * Throws a burst of particles and ages, moves and recolours them each update until they die. emit
 * appends to motion_ and drawn_, two lists in which one index means the same particle, so
 * additions and removals must be made to both.
 */
#include "platform/render/particles.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine/world.hpp"

namespace wd {

void ParticleBurst::reflect(Reflect<ParticleBurst>& r) {
  r.field("count", &ParticleBurst::count)
      .field("lifetime", &ParticleBurst::lifetime)
      .field("lifetimeJitter", &ParticleBurst::lifetimeJitter)
      .field("speedMin", &ParticleBurst::speedMin)
      .field("speedMax", &ParticleBurst::speedMax)
      .field("direction", &ParticleBurst::direction)
      .field("spread", &ParticleBurst::spread)
      .field("gravity", &ParticleBurst::gravity)
      .field("drag", &ParticleBurst::drag)
      .field("radius", &ParticleBurst::radius)
      .field("startColor", &ParticleBurst::startColor)
      .field("endColor", &ParticleBurst::endColor)
      .field("startSize", &ParticleBurst::startSize)
      .field("endSize", &ParticleBurst::endSize)
      .field("sprite", &ParticleBurst::sprite)
      .field("additive", &ParticleBurst::additive)
      .field("sortingLayer", &ParticleBurst::sortingLayer)
      .field("orderInLayer", &ParticleBurst::orderInLayer)
      .field("destroyWhenDone", &ParticleBurst::destroyWhenDone);
  r.op("emit", &ParticleBurst::emit);
}

void ParticleBurst::start() {
  // An emit called before start already counts as the burst, so it isn't thrown twice.
  if (!emitted_) emit();
}

void ParticleBurst::emit() {
  // Set even when count is zero, so update can still destroy an object that threw nothing.
  emitted_ = true;
  const int n = std::clamp(count, 0, 10000);
  Random& rnd = world().random();
  const Vec2 origin = gameObject().position();
  const float half = std::clamp(spread, 0.f, 360.f) / 2;
  const float lo = std::min(speedMin, speedMax), hi = std::max(speedMin, speedMax);
  const float jitter = std::clamp(lifetimeJitter, 0.f, 1.f);
  const float life = std::max(lifetime, 1e-3f);
  motion_.reserve(motion_.size() + static_cast<std::size_t>(n));
  drawn_.reserve(drawn_.size() + static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const float angle = direction + rnd.range(-half, half);
    const Vec2 dir = rotate({1, 0}, angle);
    Motion m;
    m.velocity = dir * rnd.range(lo, hi);
    // Jitter only shortens: lifetime 0.6 with jitter 0.3 gives 0.42 to 0.6 seconds.
    m.life = life * (1 - jitter * rnd.value());
    Vec2 p = origin;
    // The square root spreads the starts evenly over the disc; without it they would crowd the
    // centre, as the inner half of the radius holds just a quarter of the area.
    if (radius > 0) p += rotate({1, 0}, rnd.range(0.f, 360.f)) * (radius * std::sqrt(rnd.value()));
    motion_.push_back(m);
    drawn_.push_back({p, startSize, startColor});
  }
}

void ParticleBurst::refresh(std::size_t i) {
  const float f = std::clamp(motion_[i].age / motion_[i].life, 0.f, 1.f);
  Particle& p = drawn_[i];
  p.size = lerp(startSize, endSize, f);
  p.color = {lerp(startColor.r, endColor.r, f), lerp(startColor.g, endColor.g, f), lerp(startColor.b, endColor.b, f),
             lerp(startColor.a, endColor.a, f)};
}

void ParticleBurst::update() {
  if (!emitted_) return;
  const float dt = world().deltaTime();
  // With drag 2 and a 0.1 second step, 0.8 of the velocity is kept. The floor at zero stops a long
  // step from reversing the motion.
  const float keep = drag > 0 ? std::max(0.f, 1 - drag * dt) : 1.f;
  // Dead particles are swapped out from the end, so nothing moves in memory but them.
  for (std::size_t i = 0; i < motion_.size();) {
    Motion& m = motion_[i];
    m.age += dt;
    if (m.age >= m.life) {
      motion_[i] = motion_.back();
      drawn_[i] = drawn_.back();
      motion_.pop_back();
      drawn_.pop_back();
      // i stays put, so the particle just swapped into this slot is updated in the same frame.
      continue;
    }
    m.velocity = (m.velocity + gravity * dt) * keep;
    drawn_[i].position += m.velocity * dt;
    refresh(i);
    ++i;
  }
  // Another emit while particles are still alive keeps the object going until those have died too.
  if (drawn_.empty() && destroyWhenDone && !gameObject().destroyPending()) world().destroy(gameObject());
}

}  // namespace wd
