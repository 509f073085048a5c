#include "platform/engine/physics.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine/world.hpp"

namespace wd {

void Collider2D::onEnable() { world().physics().add(*this); }
void Collider2D::onDisable() { world().physics().remove(*this); }
void Rigidbody2D::onEnable() { world().physics().add(*this); }
void Rigidbody2D::onDisable() { world().physics().remove(*this); }

Vec2 Collider2D::worldCentre() const noexcept { return gameObject().transformPoint(offset); }

Vec2 Collider2D::worldHalfExtents() const noexcept {
  Vec2 s = gameObject().lossyScale();
  s = {std::abs(s.x), std::abs(s.y)};
  if (shape == 1) {
    float r = radius * std::max(s.x, s.y);
    return {r, r};
  }
  return {size.x * s.x * 0.5f, size.y * s.y * 0.5f};
}

bool Collider2D::overlaps(const Collider2D& o) const noexcept {
  Vec2 a = worldCentre(), b = o.worldCentre();
  Vec2 ha = worldHalfExtents(), hb = o.worldHalfExtents();
  if (shape == 1 && o.shape == 1) return (a - b).length() < ha.x + hb.x;
  if (shape == 0 && o.shape == 0) return std::abs(a.x - b.x) < ha.x + hb.x && std::abs(a.y - b.y) < ha.y + hb.y;
  // Box against circle: distance from the circle's centre to the box.
  const Vec2 boxC = shape == 0 ? a : b, boxH = shape == 0 ? ha : hb;
  const Vec2 cirC = shape == 1 ? a : b;
  const float r = shape == 1 ? ha.x : hb.x;
  Vec2 nearest{std::clamp(cirC.x, boxC.x - boxH.x, boxC.x + boxH.x), std::clamp(cirC.y, boxC.y - boxH.y, boxC.y + boxH.y)};
  return (cirC - nearest).length() < r;
}

bool Collider2D::containsPoint(Vec2 p) const noexcept {
  Vec2 c = worldCentre(), h = worldHalfExtents();
  if (shape == 1) return (p - c).length() <= h.x;
  return std::abs(p.x - c.x) <= h.x && std::abs(p.y - c.y) <= h.y;
}

void Physics::remove(Collider2D& c) { std::erase(colliders_, &c); }
void Physics::remove(Rigidbody2D& b) { std::erase(bodies_, &b); }

namespace {
uint64_t key(const Entity& e) {
  Handle h = e.handle();
  return (uint64_t(h.gen) << 32) | h.index;
}
}  // namespace

void Physics::step(float dt) {
  for (Rigidbody2D* b : std::vector<Rigidbody2D*>(bodies_)) {
    if (!b->isActiveAndEnabled()) continue;
    b->velocity.y += kGravity * b->gravityScale * dt;
    GameObject& o = b->gameObject();
    o.setPosition(o.position() + b->velocity * dt);
  }
  // Few colliders live at once in this game: pairwise is cheaper than a broad phase.
  std::set<std::pair<uint64_t, uint64_t>> now;
  std::vector<std::pair<Ref<Collider2D>, Ref<Collider2D>>> begun;
  const auto& cs = colliders_;
  for (size_t i = 0; i < cs.size(); ++i)
    for (size_t j = i + 1; j < cs.size(); ++j) {
      Collider2D* a = cs[i];
      Collider2D* b = cs[j];
      if (&a->gameObject() == &b->gameObject()) continue;
      if (!a->isTrigger && !b->isTrigger) continue;
      if (!a->isActiveAndEnabled() || !b->isActiveAndEnabled()) continue;
      if (!a->overlaps(*b)) continue;
      // A value pair: minmax of temporaries hands back references that die with the line.
      const std::pair<uint64_t, uint64_t> k = std::minmax(key(*a), key(*b));
      now.insert(k);
      if (!touching_.contains(k)) begun.emplace_back(a, b);
    }
  touching_ = std::move(now);
  for (auto& [ra, rb] : begun) {
    Collider2D* a = ra.get();
    Collider2D* b = rb.get();
    if (!a || !b) continue;
    Ref<GameObject> oa(&a->gameObject()), ob(&b->gameObject());
    auto notify = [](Ref<GameObject> self, Ref<GameObject> other) {
      GameObject* s = self.get();
      GameObject* o = other.get();
      if (!s || !o || !s->activeInHierarchy()) return;
      std::vector<Ref<Component>> comps;
      for (auto& c : s->components()) comps.emplace_back(c.get());
      for (auto& rc : comps)
        if (Component* c = rc.get(); c && c->isActiveAndEnabled()) {
          if (GameObject* still = other.get()) c->onTriggerEnter(*still);
        }
    };
    notify(oa, ob);
    notify(ob, oa);
  }
  (void)world_;
}

}  // namespace wd
