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
  moving_.assign(bodies_.begin(), bodies_.end());  // a body may leave or join while others move
  for (Rigidbody2D* b : moving_) {
    if (!b->isActiveAndEnabled()) continue;
    b->velocity.y += kGravity * b->gravityScale * dt;
    GameObject& o = b->gameObject();
    o.setPosition(o.position() + b->velocity * dt);
  }
  // Few colliders live at once in this game: pairwise is cheaper than a broad phase.
  now_.clear();
  begun_.clear();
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
      now_.push_back(k);
      if (!std::binary_search(touching_.begin(), touching_.end(), k)) begun_.emplace_back(a, b);
    }
  std::sort(now_.begin(), now_.end());
  now_.erase(std::unique(now_.begin(), now_.end()), now_.end());
  touching_.swap(now_);
  // The contacts' callbacks come after the pass (they may add, remove or destroy colliders);
  // each side's components are taken before its callbacks run.
  for (size_t p = 0; p < begun_.size(); ++p) {
    Collider2D* a = begun_[p].first.get();
    Collider2D* b = begun_[p].second.get();
    if (!a || !b) continue;
    const Ref<GameObject> oa(&a->gameObject()), ob(&b->gameObject());
    for (const auto& [self, other] : {std::pair{oa, ob}, std::pair{ob, oa}}) {
      GameObject* s = self.get();
      if (!s || !other.get() || !s->activeInHierarchy()) continue;
      const size_t from = receivers_.size();
      for (auto& c : s->components()) receivers_.emplace_back(c.get());
      for (size_t r = from; r < receivers_.size(); ++r)
        if (Component* c = receivers_[r].get(); c && c->isActiveAndEnabled())
          if (GameObject* still = other.get()) c->onTriggerEnter(*still);
      receivers_.resize(from);
    }
  }
  (void)world_;
}

}  // namespace wd
