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
  Vec2 nearest{std::clamp(cirC.x, boxC.x - boxH.x, boxC.x + boxH.x),
               std::clamp(cirC.y, boxC.y - boxH.y, boxC.y + boxH.y)};
  return (cirC - nearest).length() < r;
}

bool Collider2D::containsPoint(Vec2 p) const noexcept {
  Vec2 c = worldCentre(), h = worldHalfExtents();
  if (shape == 1) return (p - c).length() <= h.x;
  return std::abs(p.x - c.x) <= h.x && std::abs(p.y - c.y) <= h.y;
}

void Physics::add(Collider2D& c) {
  c.physicsSlot_ = static_cast<uint32_t>(colliders_.size());
  colliders_.push_back(&c);
}

void Physics::remove(Collider2D& c) {
  const uint32_t at = c.physicsSlot_;
  c.physicsSlot_ = UINT32_MAX;
  if (at < colliders_.size() && colliders_[at] == &c) {
    colliders_[at] = nullptr;
    ++colliderGaps_;
  } else {
    std::erase(colliders_, &c);  // not where it noted (never happens): searched
  }
}

void Physics::add(Rigidbody2D& b) {
  b.physicsSlot_ = static_cast<uint32_t>(bodies_.size());
  bodies_.push_back(&b);
}

void Physics::remove(Rigidbody2D& b) {
  const uint32_t at = b.physicsSlot_;
  b.physicsSlot_ = UINT32_MAX;
  if (at < bodies_.size() && bodies_[at] == &b) {
    bodies_[at] = nullptr;
    bodyGaps_ = true;
  } else {
    std::erase(bodies_, &b);
  }
}

// The gaps are closed once they are a quarter of the list: a step skips a few nulls, and
// closing them (which renumbers the sweep's order) is paid once for many removals.
void Physics::compactColliders() {
  if (colliderGaps_ * 4 <= colliders_.size()) return;
  colliderGaps_ = 0;
  renumbered_.assign(colliders_.size(), UINT32_MAX);
  size_t kept = 0;
  for (size_t i = 0; i < colliders_.size(); ++i)
    if (Collider2D* c = colliders_[i]) {
      renumbered_[i] = c->physicsSlot_ = static_cast<uint32_t>(kept);
      colliders_[kept++] = c;
    }
  colliders_.resize(kept);
  size_t order = 0;
  for (uint32_t i : sweepOrder_)
    if (i < renumbered_.size() && renumbered_[i] != UINT32_MAX) sweepOrder_[order++] = renumbered_[i];
  sweepOrder_.resize(order);
}

void Physics::compactBodies() {
  if (!bodyGaps_) return;
  bodyGaps_ = false;
  size_t kept = 0;
  for (Rigidbody2D* b : bodies_)
    if (b) {
      b->physicsSlot_ = static_cast<uint32_t>(kept);
      bodies_[kept++] = b;
    }
  bodies_.resize(kept);
}

namespace {
uint64_t key(const Entity& e) {
  Handle h = e.handle();
  return (uint64_t(h.gen) << 32) | h.index;
}

// The same test as Collider2D::overlaps, on bounds already worked out.
bool overlapping(int shapeA, Vec2 a, Vec2 ha, int shapeB, Vec2 b, Vec2 hb) noexcept {
  if (shapeA == 1 && shapeB == 1) return (a - b).length() < ha.x + hb.x;
  if (shapeA == 0 && shapeB == 0) return std::abs(a.x - b.x) < ha.x + hb.x && std::abs(a.y - b.y) < ha.y + hb.y;
  const Vec2 boxC = shapeA == 0 ? a : b, boxH = shapeA == 0 ? ha : hb;
  const Vec2 cirC = shapeA == 1 ? a : b;
  const float r = shapeA == 1 ? ha.x : hb.x;
  Vec2 nearest{std::clamp(cirC.x, boxC.x - boxH.x, boxC.x + boxH.x),
               std::clamp(cirC.y, boxC.y - boxH.y, boxC.y + boxH.y)};
  return (cirC - nearest).length() < r;
}

// Far more than the rounding of a sum of the centre and half extent can move an edge.
float slack(float centre, float half) noexcept { return 1e-4f * (1.f + std::abs(centre) + std::abs(half)); }

size_t hashPair(const std::pair<uint64_t, uint64_t>& p) noexcept {
  uint64_t h = p.first * 0x9E3779B97F4A7C15ull ^ (p.second + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
  return static_cast<size_t>(h ^ (h >> 29));
}
}  // namespace

void Physics::PairSet::reset(size_t expected) {
  size_t want = 16;
  while (want < expected * 2) want *= 2;
  if (slots_.size() < want) slots_.resize(want);
  mask_ = want - 1;
  count_ = 0;
  std::fill(slots_.begin(), slots_.begin() + static_cast<std::ptrdiff_t>(want), Pair{0, 0});
}

// Twice the room, every entry placed again (at most half the slots are ever used).
void Physics::PairSet::grow() {
  spare_.assign(slots_.begin(), slots_.begin() + static_cast<std::ptrdiff_t>(mask_ + 1));
  reset(spare_.size());
  for (const Pair& p : spare_)
    if (p != Pair{0, 0}) insert(p);
}

size_t Physics::PairSet::home(Pair p) const noexcept { return hashPair(p) & mask_; }

bool Physics::PairSet::insert(Pair p) {
  if (mask_ == 0) reset(8);
  for (size_t i = home(p);; i = (i + 1) & mask_) {
    if (slots_[i] == p) return false;
    if (slots_[i] == Pair{0, 0}) {
      slots_[i] = p;
      if (++count_ * 2 > mask_ + 1) grow();
      return true;
    }
  }
}

bool Physics::PairSet::contains(Pair p) const noexcept {
  if (mask_ == 0) return false;
  for (size_t i = home(p);; i = (i + 1) & mask_) {
    if (slots_[i] == p) return true;
    if (slots_[i] == Pair{0, 0}) return false;
  }
}

// Sort and sweep: the active colliders by their left edges; each is tested only against those
// whose left edge comes before its right edge (and whose vertical extent meets its own), so a
// step costs about the colliders and their near neighbours, not every pair. The exact test
// decides, and new contacts are reported in the order of the pairwise walk (by their places
// in the list), so which trigger hears first does not depend on where things stand.
void Physics::findContacts() {
  bounds_.clear();
  edges_.clear();
  odd_.clear();
  begunAt_.clear();
  boundsOf_.assign(colliders_.size(), UINT32_MAX);
  for (size_t i = 0; i < colliders_.size(); ++i) {
    const Collider2D* c = colliders_[i];
    if (!c || !c->isActiveAndEnabled()) continue;
    boundsOf_[i] = static_cast<uint32_t>(bounds_.size());
    bounds_.push_back({c->worldCentre(), c->worldHalfExtents(), &c->gameObject(), key(*c), static_cast<uint32_t>(i),
                       c->shape, c->isTrigger});
  }
  // The sweep's order: the last step's first, then those new to it, then sorted (by left edge,
  // then place) starting from there.
  const auto addEdge = [this](uint32_t at) {
    const Bounds& b = bounds_[at];
    // Not finite when any of them is not (or, harmlessly, when they are too big to add up).
    if (!std::isfinite(b.centre.x + b.centre.y + b.half.x + b.half.y)) {
      odd_.push_back(at);
      return;
    }
    const float sx = slack(b.centre.x, b.half.x), sy = slack(b.centre.y, b.half.y);
    edges_.push_back({b.centre.x - b.half.x - sx, b.centre.x + b.half.x + sx, b.centre.y - b.half.y - sy,
                      b.centre.y + b.half.y + sy, at});
  };
  for (uint32_t i : sweepOrder_)
    if (i < boundsOf_.size() && boundsOf_[i] != UINT32_MAX) {
      addEdge(boundsOf_[i]);
      boundsOf_[i] = UINT32_MAX;  // placed
    }
  for (uint32_t i = 0; i < boundsOf_.size(); ++i)
    if (boundsOf_[i] != UINT32_MAX) addEdge(boundsOf_[i]);
  const auto before = [](const Edge& a, const Edge& b) {
    return a.left < b.left || (a.left == b.left && a.bounds < b.bounds);
  };
  // Insertion sort, for the order is nearly right; a shuffled one (a scene's first step) is
  // handed to the full sort once the moves pass a few per entry.
  size_t moves = 0;
  const size_t budget = 8 * edges_.size() + 64;
  for (size_t i = 1; i < edges_.size() && moves <= budget; ++i) {
    const Edge e = edges_[i];
    size_t j = i;
    for (; j > 0 && before(e, edges_[j - 1]); --j) edges_[j] = edges_[j - 1];
    edges_[j] = e;
    moves += i - j;
  }
  if (moves > budget) std::sort(edges_.begin(), edges_.end(), before);
  sweepOrder_.clear();
  for (const Edge& e : edges_) sweepOrder_.push_back(bounds_[e.bounds].index);

  now_.reset(touchingCount_ + touchingCount_ / 4 + 16);
  size_t found = 0;
  const auto test = [this, &found](const Bounds& p, const Bounds& q) {
    if (p.object == q.object || (!p.trigger && !q.trigger)) return;
    const Bounds& lo = p.index < q.index ? p : q;
    const Bounds& hi = p.index < q.index ? q : p;
    if (!overlapping(lo.shape, lo.centre, lo.half, hi.shape, hi.centre, hi.half)) return;
    const std::pair<uint64_t, uint64_t> k = std::minmax(lo.key, hi.key);
    if (!now_.insert(k)) return;
    ++found;
    if (!touching_.contains(k)) begunAt_.emplace_back(lo.index, hi.index);
  };
  const size_t n = edges_.size();
  for (size_t s = 0; s < n; ++s) {
    const Edge& p = edges_[s];
    for (size_t t = s + 1; t < n && edges_[t].left <= p.right; ++t) {
      const Edge& q = edges_[t];
      if (q.bottom > p.top || q.top < p.bottom) continue;
      test(bounds_[p.bounds], bounds_[q.bounds]);
    }
  }
  // Bounds that are not numbers (a scale gone wild) take the exact test with everyone, as the
  // pairwise walk gave them.
  for (size_t s = 0; s < odd_.size(); ++s) {
    for (const Edge& e : edges_) test(bounds_[odd_[s]], bounds_[e.bounds]);
    for (size_t t = s + 1; t < odd_.size(); ++t) test(bounds_[odd_[s]], bounds_[odd_[t]]);
  }
  touchingCount_ = found;
  std::sort(begunAt_.begin(), begunAt_.end());
  for (const auto& [i, j] : begunAt_) begun_.emplace_back(colliders_[i], colliders_[j]);
}

void Physics::step(float dt) {
  compactColliders();
  compactBodies();
  moving_.assign(bodies_.begin(), bodies_.end());  // a body may leave or join while others move
  for (Rigidbody2D* b : moving_) {
    if (!b || !b->isActiveAndEnabled()) continue;
    b->velocity.y += kGravity * b->gravityScale * dt;
    GameObject& o = b->gameObject();
    o.setPosition(o.position() + b->velocity * dt);
  }
  begun_.clear();
  findContacts();  // now_: this step's pairs
  std::swap(touching_, now_);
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
