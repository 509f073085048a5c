// Trigger contacts against the plain definition: every pair of enabled colliders on different
// objects, at least one a trigger, tested with Collider2D::overlaps after the bodies moved; a
// contact is reported when a pair starts to overlap, pairs in the order the colliders were
// enabled (the earlier first), each side's components told of the other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/physics.hpp"
#include "platform/engine/world.hpp"

namespace wd {
namespace {

std::vector<std::string> g_heard;

class Toucher : public Component {
 public:
  WD_CLASS(Toucher)
  static void reflect(Reflect<Toucher>&) {}
  void onTriggerEnter(GameObject& other) override { g_heard.push_back(gameObject().name() + "<" + other.name()); }
};

struct Lcg {
  uint32_t s;
  float next() {
    s = s * 1664525u + 1013904223u;
    return static_cast<float>(s >> 8) / 16777216.f;
  }
  float in(float lo, float hi) { return lo + (hi - lo) * next(); }
};

// The reference: what the pairwise walk over the enabled colliders reports this step.
struct Reference {
  std::vector<Collider2D*> enabled;  // in the order they were enabled
  std::set<std::pair<Handle, Handle>, bool (*)(const std::pair<Handle, Handle>&, const std::pair<Handle, Handle>&)>
      touching{[](const std::pair<Handle, Handle>& a, const std::pair<Handle, Handle>& b) {
        return std::pair(a.first.index, a.second.index) < std::pair(b.first.index, b.second.index);
      }};
  std::vector<std::string> step() {
    std::vector<std::string> heard;
    decltype(touching) now(touching.key_comp());
    for (size_t i = 0; i < enabled.size(); ++i)
      for (size_t j = i + 1; j < enabled.size(); ++j) {
        Collider2D* a = enabled[i];
        Collider2D* b = enabled[j];
        if (&a->gameObject() == &b->gameObject() || (!a->isTrigger && !b->isTrigger) || !a->overlaps(*b)) continue;
        auto k = a->handle().index < b->handle().index ? std::pair(a->handle(), b->handle())
                                                       : std::pair(b->handle(), a->handle());
        now.insert(k);
        if (touching.count(k)) continue;
        heard.push_back(a->gameObject().name() + "<" + b->gameObject().name());
        heard.push_back(b->gameObject().name() + "<" + a->gameObject().name());
      }
    touching = std::move(now);
    return heard;
  }
};

// A table of crowds: how many objects, how far they spread, how big they are, how fast they move.
struct Crowd {
  const char* what;
  int objects;
  float spread, size, speed;
  uint32_t seed;
};

class PhysicsCrowdTest : public ::testing::TestWithParam<Crowd> {};

TEST_P(PhysicsCrowdTest, ContactsMatchThePairwiseWalkStepByStep) {
  const Crowd crowd = GetParam();
  World world(1);
  world.setFixedDeltaTime(1.f / 60);
  Lcg rng{crowd.seed};
  Reference ref;
  std::vector<GameObject*> objects;
  std::vector<Collider2D*> colliders;
  for (int i = 0; i < crowd.objects; ++i) {
    GameObject* parent = nullptr;
    if (rng.next() < 0.3f) {  // rotated and scaled parents: bounds from the whole chain
      parent = &world.createObject("P" + std::to_string(i));
      parent->setPosition({rng.in(-crowd.spread, crowd.spread), rng.in(-crowd.spread, crowd.spread)});
      parent->setRotation(rng.in(0, 360));
      parent->setLocalScale({rng.in(0.5f, 2), rng.in(-2, 2)});
    }
    GameObject& o = world.createObject("O" + std::to_string(i), parent);
    o.setLocalPosition({rng.in(-crowd.spread, crowd.spread), rng.in(-crowd.spread, crowd.spread)});
    o.addComponent<Toucher>();
    const int count = rng.next() < 0.2f ? 2 : 1;  // two colliders on one object never touch each other
    for (int c = 0; c < count; ++c) {
      auto& col = o.addComponent<Collider2D>();
      col.shape = rng.next() < 0.4f ? 1 : 0;
      col.size = {rng.in(0.1f, crowd.size), rng.in(0.1f, crowd.size)};
      col.radius = rng.in(0.05f, crowd.size / 2);
      col.offset = {rng.in(-0.5f, 0.5f), rng.in(-0.5f, 0.5f)};
      col.isTrigger = rng.next() < 0.8f;
      colliders.push_back(&col);
      ref.enabled.push_back(&col);
    }
    if (rng.next() < 0.6f)
      o.addComponent<Rigidbody2D>().velocity = {rng.in(-crowd.speed, crowd.speed), rng.in(-crowd.speed, crowd.speed)};
    objects.push_back(&o);
  }
  // Exactly touching edges (box against box, side by side): the strict test says no.
  GameObject& left = world.createObject("EdgeL");
  left.addComponent<Toucher>();
  auto& l = left.addComponent<Collider2D>();
  l.size = {2, 2};
  GameObject& right = world.createObject("EdgeR");
  right.setPosition({2, 0});
  right.addComponent<Toucher>();
  auto& r = right.addComponent<Collider2D>();
  r.size = {2, 2};
  ref.enabled.push_back(&l);
  ref.enabled.push_back(&r);

  for (int step = 0; step < 120; ++step) {
    // Between steps some colliders are switched off or on (on again: last in the order).
    for (Collider2D* c : colliders) {
      if (rng.next() > 0.04f) continue;
      if (c->enabled()) {
        c->setEnabled(false);
        std::erase(ref.enabled, c);
      } else {
        c->setEnabled(true);
        ref.enabled.push_back(c);
      }
    }
    g_heard.clear();
    world.step(1.f / 60);
    ASSERT_EQ(g_heard, ref.step()) << crowd.what << ", step " << step;
  }
}

INSTANTIATE_TEST_SUITE_P(Crowds, PhysicsCrowdTest,
                         ::testing::Values(Crowd{"sparse", 80, 40, 2, 3, 7}, Crowd{"dense", 60, 4, 3, 2, 11},
                                           Crowd{"long and thin", 50, 10, 12, 6, 5},
                                           Crowd{"still, tiny", 120, 3, 0.4f, 0, 3}),
                         [](const auto& param) {
                           std::string n = param.param.what;
                           std::replace_if(
                               n.begin(), n.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
                               '_');
                           return n;
                         });

// Destroying a collider's object mid-game: it leaves, the others keep their contacts and order.
TEST(PhysicsTest, ADestroyedColliderLeavesAndANewOneJoinsAtTheEnd) {
  World world(1);
  world.setFixedDeltaTime(1.f / 60);
  std::vector<GameObject*> os;
  for (int i = 0; i < 4; ++i) {
    GameObject& o = world.createObject("T" + std::to_string(i));
    o.setPosition({static_cast<float>(i) * 10, 0});
    o.addComponent<Toucher>();
    o.addComponent<Collider2D>();
    os.push_back(&o);
  }
  world.step(1.f / 60);
  world.destroy(*os[1]);
  world.step(1.f / 60);
  GameObject& late = world.createObject("Late");
  late.setPosition({20, 0});
  late.addComponent<Toucher>();
  late.addComponent<Collider2D>();
  GameObject& early = world.createObject("Early");
  early.setPosition({0, 0.2f});
  early.addComponent<Toucher>();
  early.addComponent<Collider2D>();
  g_heard.clear();
  world.step(1.f / 60);
  EXPECT_EQ(g_heard, (std::vector<std::string>{"T0<Early", "Early<T0", "T2<Late", "Late<T2"}));
  const auto& listed = world.physics().colliders();
  EXPECT_EQ(std::count_if(listed.begin(), listed.end(), [](const Collider2D* c) { return c != nullptr; }), 5);
}

}  // namespace
}  // namespace wd
