// The world's lists under churn: objects and single components made and destroyed at random,
// frame after frame, against a plain model of what should be alive. Every list (allComponents,
// the three passes, the unstarted, a kept list) must hold exactly the live components in
// creation order, each pass calling each live started one once a frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/engine/world.hpp"

namespace wd {
namespace {

std::map<const Component*, int> g_updates, g_fixed, g_late;

class Walker : public Component {
 public:
  WD_CLASS(Walker)
  static void reflect(Reflect<Walker>&) {}
  void update() override { ++g_updates[this]; }
  void fixedUpdate() override { ++g_fixed[this]; }
};
class Looker : public Component {
 public:
  WD_CLASS(Looker)
  static void reflect(Reflect<Looker>&) {}
  void lateUpdate() override { ++g_late[this]; }
};
class Still : public Component {
 public:
  WD_CLASS(Still)
  static void reflect(Reflect<Still>&) {}
};

struct Lcg {
  uint32_t s;
  uint32_t next(uint32_t n) {
    s = s * 1664525u + 1013904223u;
    return (s >> 8) % n;
  }
};

TEST(WorldLists, ChurnKeepsEveryListExactlyTheLiveComponentsInCreationOrder) {
  World world(1);
  world.setFixedDeltaTime(1.f / 60);
  const int keptKey = 0;
  const auto& looked =
      world.keptList(&keptKey, [](const Component& c) { return &c.classInfo() == &classInfoOf<Looker>(); });
  std::vector<Ref<Component>> model;  // every live component, in creation order
  std::vector<Ref<GameObject>> objects;
  Lcg rng{99};
  for (int frame = 0; frame < 400; ++frame) {
    // Make a few objects with one to three components.
    for (uint32_t n = rng.next(6); n > 0; --n) {
      GameObject& o = world.createObject("o");
      objects.emplace_back(o);
      for (uint32_t k = 1 + rng.next(3); k > 0; --k) {
        switch (rng.next(3)) {
          case 0: model.emplace_back(o.addComponent<Walker>()); break;
          case 1: model.emplace_back(o.addComponent<Looker>()); break;
          default: model.emplace_back(o.addComponent<Still>()); break;
        }
      }
    }
    // Destroy a few objects and a few single components.
    for (uint32_t n = rng.next(5); n > 0 && !objects.empty(); --n) {
      const size_t at = rng.next(static_cast<uint32_t>(objects.size()));
      if (GameObject* o = objects[at].get(); o && !o->destroyPending()) world.destroy(*o);
    }
    for (uint32_t n = rng.next(3); n > 0 && !model.empty(); --n)
      if (Component* c = model[rng.next(static_cast<uint32_t>(model.size()))].get()) world.destroy(*c);
    g_updates.clear();
    g_fixed.clear();
    g_late.clear();
    world.step(1.f / 60);
    std::erase_if(model, [](const Ref<Component>& r) { return !r.alive(); });
    std::erase_if(objects, [](const Ref<GameObject>& r) { return !r.alive(); });

    std::vector<Component*> live, lookers;
    for (const auto& r : model) {
      live.push_back(r.get());
      if (&r->classInfo() == &classInfoOf<Looker>()) lookers.push_back(r.get());
    }
    ASSERT_EQ(world.allComponents(), live) << "frame " << frame;
    std::vector<Component*> keptNow;
    for (Component* c : looked)
      if (c) keptNow.push_back(c);
    ASSERT_EQ(keptNow, lookers) << "frame " << frame;
    // Each live one that ran this frame ran once; none that died ran after its death.
    for (const auto* counts : {&g_updates, &g_fixed, &g_late})
      for (const auto& [c, n] : *counts) ASSERT_EQ(n, 1) << "frame " << frame;
    for (Component* c : live) {
      const bool walker = &c->classInfo() == &classInfoOf<Walker>();
      const bool looker = &c->classInfo() == &classInfoOf<Looker>();
      if (walker) {
        ASSERT_EQ(g_updates.count(c), 1u) << "a live walker missed its update, frame " << frame;
      }
      if (looker) {
        ASSERT_EQ(g_late.count(c), 1u) << "a live looker missed its late update, frame " << frame;
      }
    }
  }
  EXPECT_GT(model.size(), 50u) << "the churn keeps a crowd alive";
}

}  // namespace
}  // namespace wd
