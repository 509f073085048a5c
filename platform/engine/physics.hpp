#pragma once
// 2D trigger physics: box and circle colliders, rigid bodies moved by their velocity in
// the fixed step, and trigger contacts reported once when two shapes start to overlap.
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "platform/engine/object.hpp"

namespace wd {

class Collider2D : public Component {
 public:
  WD_CLASS(Collider2D)
  enum class Shape { box, circle };
  int shape = 0;        // 0 box, 1 circle (scene data)
  Vec2 size{1, 1};      // box size in local units
  float radius = 0.5f;  // circle radius in local units
  Vec2 offset{};
  bool isTrigger = true;

  static void reflect(Reflect<Collider2D>& r) {
    r.field("shape", &Collider2D::shape)
        .field("size", &Collider2D::size)
        .field("radius", &Collider2D::radius)
        .field("offset", &Collider2D::offset)
        .field("isTrigger", &Collider2D::isTrigger);
  }
  void onEnable() override;
  void onDisable() override;

  // World-space bounds: centre and half extents (a circle uses its radius for both).
  [[nodiscard]] Vec2 worldCentre() const noexcept;
  [[nodiscard]] Vec2 worldHalfExtents() const noexcept;
  [[nodiscard]] bool overlaps(const Collider2D& other) const noexcept;
  [[nodiscard]] bool containsPoint(Vec2 world) const noexcept;

 private:
  friend class Physics;
  uint32_t physicsSlot_ = UINT32_MAX;  // its place in the physics' list while enabled
};

class Rigidbody2D : public Component {
 public:
  WD_CLASS(Rigidbody2D)
  Vec2 velocity{};
  float gravityScale = 0;
  static void reflect(Reflect<Rigidbody2D>& r) {
    r.field("velocity", &Rigidbody2D::velocity).field("gravityScale", &Rigidbody2D::gravityScale);
  }
  void onEnable() override;
  void onDisable() override;

 private:
  friend class Physics;
  uint32_t physicsSlot_ = UINT32_MAX;
};

class Physics {
 public:
  explicit Physics(World& w) : world_(w) {}
  // Joining and leaving take the same time however many there are: each notes its place, and
  // one that leaves leaves a gap, closed (in order) at the next step.
  void add(Collider2D& c);
  void remove(Collider2D& c);
  void add(Rigidbody2D& b);
  void remove(Rigidbody2D& b);
  void step(float dt);
  // In the order they were enabled; removed ones leave nulls, closed now and then.
  [[nodiscard]] const std::vector<Collider2D*>& colliders() const noexcept { return colliders_; }
  static constexpr float kGravity = -9.81f;

 private:
  // A collider's world bounds and what the pair test reads of it, worked out once a step
  // (transforms are not free: a sine and a cosine for each rotated parent).
  struct Bounds {
    Vec2 centre, half;
    const GameObject* object;
    uint64_t key;    // its handle, as the contacts are keyed
    uint32_t index;  // in colliders_
    int shape;
    bool trigger;
  };
  // Its extent widened by a little slack, so that rounding in the sweep never hides a pair
  // the exact test accepts.
  struct Edge {
    float left, right, bottom, top;
    uint32_t bounds;  // in bounds_
  };
  // The pairs touching after a step: an open-addressing set (no entry is {0, 0}: a handle's
  // slot is never 0), so a pair is looked up in a few instructions however many there are.
  class PairSet {
   public:
    using Pair = std::pair<uint64_t, uint64_t>;
    void reset(size_t expected);  // empty, with room for about that many
    bool insert(Pair p);          // false when it was there already
    [[nodiscard]] bool contains(Pair p) const noexcept;

   private:
    [[nodiscard]] size_t home(Pair p) const noexcept;
    void grow();
    std::vector<Pair> slots_;  // the first mask_ + 1 are in use (kept grown, never shrunk)
    std::vector<Pair> spare_;  // the entries while they move to a grown table
    size_t mask_ = 0, count_ = 0;
  };
  void findContacts();
  void compactColliders();
  void compactBodies();

  World& world_;
  std::vector<Collider2D*> colliders_;
  std::vector<Rigidbody2D*> bodies_;
  size_t colliderGaps_ = 0;  // nulls in colliders_
  bool bodyGaps_ = false;
  std::vector<Bounds> bounds_;  // the step's active colliders
  std::vector<Edge> edges_;     // those with finite bounds, by their left edges
  std::vector<uint32_t> odd_;   // those whose bounds are not finite numbers
  // The last step's order of the sweep (places in colliders_), which this step's sort starts
  // from: things move little in a step, so the sort has little to do. Beside it, per place in
  // colliders_, this step's bounds (or none) and whether the old order placed it.
  std::vector<uint32_t> sweepOrder_;
  std::vector<uint32_t> boundsOf_;
  std::vector<uint32_t> renumbered_;                    // a compaction's old place -> new place
  std::vector<std::pair<uint32_t, uint32_t>> begunAt_;  // new contacts by their places in colliders_
  // Pairs overlapping after the last step and in this one; the step's working lists are kept
  // between steps so that a step allocates nothing once they have grown.
  PairSet touching_, now_;
  size_t touchingCount_ = 0;
  std::vector<Rigidbody2D*> moving_;
  std::vector<std::pair<Ref<Collider2D>, Ref<Collider2D>>> begun_;
  std::vector<Ref<Component>> receivers_;
};

}  // namespace wd
