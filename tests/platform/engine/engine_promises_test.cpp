// What the engine promises its components at the edges: handles never revive, a routine or
// delayed call never runs on an object already on its way out, physics does not try to catch
// up a stall, and a wait that ends on a frame boundary is not a frame late.
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/handle.hpp"
#include "platform/engine/world.hpp"

namespace wd {
namespace {

// Counted outside the component, which may be gone when the test reads them.
int g_ticks = 0;
int g_calls = 0;

class Counter : public Component {
 public:
  WD_CLASS(Counter)
  Counter() { g_ticks = g_calls = 0; }
  int fixedSteps = 0;
  double waitSeconds = 1.0;
  bool destroyInUpdate = false;
  static void reflect(Reflect<Counter>& r) {
    r.op("ticker", &Counter::ticker);
    r.op("ping", &Counter::ping);
  }
  void fixedUpdate() override { ++fixedSteps; }
  void update() override {
    if (destroyInUpdate) world().destroy(gameObject());
  }
  void ping() { ++g_calls; }
  Routine ticker() {
    for (;;) {
      co_await wait(waitSeconds);
      ++g_ticks;
    }
  }
};

// The slot a freed handle leaves is the next one taken: the newcomer gets the same index, and
// only the generation tells them apart.
TEST(Handles, ASlotTakenAgainDoesNotReviveTheOldReference) {
  auto first = std::make_unique<Counter>();
  Ref<Counter> old(*first);
  const Handle was = first->handle();
  first.reset();
  auto second = std::make_unique<Counter>();
  ASSERT_EQ(second->handle().index, was.index) << "the test needs the freed slot to be reused";
  EXPECT_NE(second->handle().gen, was.gen);
  EXPECT_EQ(old.get(), nullptr);
  EXPECT_FALSE(old.alive());
  EXPECT_EQ(Ref<Counter>(*second).get(), second.get());
}

TEST(Destruction, ADueRoutineOrDelayedCallDoesNotRunOnAnObjectMarkedForDestructionThatFrame) {
  World world;
  GameObject& o = world.createObject("doomed");
  auto& c = o.addComponent<Counter>();
  world.step(0.25f);  // start
  c.startRoutine(Name("ticker"));
  c.invoke(Name("ping"), 1.0);
  world.step(0.25f);
  world.step(0.25f);
  world.step(0.25f);
  ASSERT_EQ(g_ticks, 0);
  ASSERT_EQ(world.scheduler().routineCount(), 1u);
  Ref<Counter> ref(c);
  c.destroyInUpdate = true;  // marked in update; the routine and the call are due in this same frame
  world.step(0.25f);
  EXPECT_FALSE(ref.alive());
  EXPECT_EQ(g_ticks, 0);
  EXPECT_EQ(g_calls, 0);
  EXPECT_EQ(world.scheduler().routineCount(), 0u) << "the routine ended with its object";
}

TEST(Destruction, ARoutineStillRunsInTheFrameBeforeItsObjectIsMarked) {
  World world;
  auto& c = world.createObject("o").addComponent<Counter>();
  world.step(0.25f);
  c.startRoutine(Name("ticker"));
  c.invoke(Name("ping"), 1.0);
  for (int i = 0; i < 4; ++i) world.step(0.25f);
  EXPECT_EQ(g_ticks, 1);
  EXPECT_EQ(g_calls, 1);
}

TEST(Physics, AStallRunsAtMostFiveFixedStepsAndIsNotCaughtUpAfterwards) {
  World world;
  world.setFixedDeltaTime(0.02f);
  auto& c = world.createObject("o").addComponent<Counter>();
  world.step(0.02f);
  ASSERT_EQ(c.fixedSteps, 1);
  c.fixedSteps = 0;
  world.step(1.0f);  // a one-second stall would be fifty steps
  EXPECT_EQ(c.fixedSteps, 5);
  c.fixedSteps = 0;
  world.step(0.02f);
  EXPECT_EQ(c.fixedSteps, 1) << "the rest of the stall is dropped, not run over the next frames";
  c.fixedSteps = 0;
  world.step(0.09f);  // a slow frame inside the limit still gets all its steps
  EXPECT_EQ(c.fixedSteps, 4);
}

// With quarter-second frames the game time is exact, so the cases sit right at the boundary:
// a wait of two frames, or a hair (under the tolerance) longer, ends on the second frame; a
// wait longer than the tolerance waits for the third.
TEST(Waits, AWaitEndingOnAFrameBoundaryResumesOnThatFrame) {
  struct Case {
    double seconds;
    int frames;  // frames after the start until the routine has run once
  };
  const Case cases[] = {{0.5, 2}, {0.5 + 1e-10, 2}, {0.5 + 1e-6, 3}, {0.4999, 2}, {0.0, 1}};
  for (const Case& k : cases) {
    World world;
    auto& c = world.createObject("o").addComponent<Counter>();
    c.waitSeconds = k.seconds;
    world.step(0.25f);
    c.startRoutine(Name("ticker"));
    c.invoke(Name("ping"), k.seconds);
    int frames = 0;
    while (g_ticks == 0 && frames < 10) {
      world.step(0.25f);
      ++frames;
    }
    EXPECT_EQ(frames, k.frames) << "wait(" << k.seconds << ")";
    EXPECT_EQ(g_calls, 1) << "the delayed call keeps the same boundary, wait " << k.seconds;
  }
}

}  // namespace
}  // namespace wd
