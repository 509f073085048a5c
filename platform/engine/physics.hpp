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
  int shape = 0;          // 0 box, 1 circle (scene data)
  Vec2 size{1, 1};        // box size in local units
  float radius = 0.5f;    // circle radius in local units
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
};

class Physics {
 public:
  explicit Physics(World& w) : world_(w) {}
  void add(Collider2D& c) { colliders_.push_back(&c); }
  void remove(Collider2D& c);
  void add(Rigidbody2D& b) { bodies_.push_back(&b); }
  void remove(Rigidbody2D& b);
  void step(float dt);
  [[nodiscard]] const std::vector<Collider2D*>& colliders() const noexcept { return colliders_; }
  static constexpr float kGravity = -9.81f;

 private:
  World& world_;
  std::vector<Collider2D*> colliders_;
  std::vector<Rigidbody2D*> bodies_;
  // Pairs overlapping after the last step, sorted; the step's working lists are kept between
  // steps so that a step allocates nothing once they have grown.
  std::vector<std::pair<uint64_t, uint64_t>> touching_, now_;
  std::vector<Rigidbody2D*> moving_;
  std::vector<std::pair<Ref<Collider2D>, Ref<Collider2D>>> begun_;
  std::vector<Ref<Component>> receivers_;
};

}  // namespace wd
