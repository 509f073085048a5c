// A paused world keeps running frames, but its game time stands still: nothing that waits for
// time (routines, delayed calls, delayed destruction, physics steps) moves, and everything
// carries on from where it stopped once the pause ends.
#include <gtest/gtest.h>

#include "platform/engine/world.hpp"

namespace wd {
namespace {

class Clockwork : public Component {
 public:
  WD_CLASS(Clockwork)
  int ticks = 0;  // a routine's steps, one per game second
  int rings = 0;  // delayed calls
  int fixedSteps = 0;
  int frames = 0;  // updates, which run paused or not
  float lastDt = -1, lastUnscaled = -1;
  static void reflect(Reflect<Clockwork>& r) {
    r.op("ticker", &Clockwork::ticker);
    r.op("ring", &Clockwork::ring);
  }
  Routine ticker() {
    for (;;) {
      co_await wait(1.0);
      ++ticks;
    }
  }
  void ring() { ++rings; }
  void fixedUpdate() override { ++fixedSteps; }
  void update() override {
    ++frames;
    lastDt = world().deltaTime();
    lastUnscaled = world().unscaledDeltaTime();
  }
};

class WorldPause : public ::testing::Test {
 protected:
  static constexpr float kStep = 1.f / 60.f;
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.step(kStep);
  }
  World world{3};
};

TEST_F(WorldPause, GameTimeStandsStillAndResumesWhereItStopped) {
  GameObject& o = world.createObject("Clock");
  Clockwork& c = o.addComponent<Clockwork>();
  GameObject& doomed = world.createObject("Doomed");
  Ref<GameObject> doomedRef(doomed);
  world.step(kStep);
  c.startRoutine("ticker");
  c.invoke("ring", 1.5);
  world.destroy(doomed, 1.5);
  frames(60);  // one second in: the routine has ticked once, nothing else is due
  ASSERT_EQ(c.ticks, 1);
  ASSERT_EQ(c.rings, 0);
  const double before = world.time();
  const int fixedBefore = c.fixedSteps;

  world.setPaused(true);
  frames(600);  // ten seconds of frames
  EXPECT_DOUBLE_EQ(world.time(), before);
  EXPECT_EQ(c.ticks, 1);
  EXPECT_EQ(c.rings, 0);
  EXPECT_TRUE(doomedRef.alive());
  EXPECT_EQ(c.fixedSteps, fixedBefore);
  EXPECT_FLOAT_EQ(c.lastDt, 0.f);
  EXPECT_FLOAT_EQ(c.lastUnscaled, kStep) << "what must move while paused still sees the real frame";
  EXPECT_GE(c.frames, 660) << "updates keep running";

  world.setPaused(false);
  frames(29);  // 1.48 s of game time in all: the call and the destruction are still ahead
  EXPECT_EQ(c.rings, 0);
  EXPECT_TRUE(doomedRef.alive());
  frames(2);
  EXPECT_EQ(c.rings, 1);
  EXPECT_FALSE(doomedRef.alive());
  frames(30);  // two game seconds: the routine's second step, not ten more
  EXPECT_EQ(c.ticks, 2);
  EXPECT_GT(c.fixedSteps, fixedBefore);
  EXPECT_FLOAT_EQ(c.lastDt, kStep);
}

TEST_F(WorldPause, NextFrameWaitsDoNotCreepOnWhilePaused) {
  GameObject& o = world.createObject("Clock");
  Clockwork& c = o.addComponent<Clockwork>();
  world.step(kStep);
  int steps = 0;
  c.startRoutine([](int& n) -> Routine {
    for (;;) {
      ++n;
      co_await wait(0);
    }
  }(steps));
  world.step(kStep);
  const int running = steps;
  world.setPaused(true);
  frames(10);
  EXPECT_EQ(steps, running);
  world.setPaused(false);
  frames(3);
  EXPECT_EQ(steps, running + 3);
}

}  // namespace
}  // namespace wd
