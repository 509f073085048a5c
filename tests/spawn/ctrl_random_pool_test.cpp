#include <gtest/gtest.h>

#include "core/state/estado_juego.hpp"
#include "spawn/ctrl_random_pool.hpp"
#include "tests/support/engine_test_support.hpp"
#include "tests/support/bus_recorder.hpp"

namespace wd {
namespace {

class RandomPoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pool reaches the state through this global pointer. The state belongs to the fixture, so
    // TearDown clears the pointer before the state is destroyed.
    EstadoJuego::estadoJuego = &state;
    for (const char* t : {"bomb", "ghost", "skeleton"})
      scenes.templates[t] = [t](World& w, GameObject* parent) { return &w.createObject(t, parent); };
    world.setSceneSource(&scenes);
    world.beginBatch();
    auto& a = world.createObject("pointA");
    a.setPosition({5, 1});
    auto& b = world.createObject("pointB");
    b.setPosition({-6, -2});
    pool = &world.createObject("randomPool").addComponent<CtrlRandomPool>();
    pool->randomON = &a;
    pool->randomONLB = &b;
    pool->randomObjects = {{"bomb"}, {"ghost"}, {"skeleton"}};
    world.endBatch();
  }
  void TearDown() override { EstadoJuego::estadoJuego = nullptr; }

  void post(const char* n) { NotificationCenter::DefaultCenter(world)->PostNotification(nullptr, n); }
  void run(double s) {
    // Time advances in whole steps and may overshoot by nearly 0.05 s, less than the 0.1 s margin
    // used around the delay.
    for (double t = 0; t < s; t += 0.05) world.step(0.05f);
  }
  [[nodiscard]] GameObject& slot() const { return pool->gameObject(); }

  EstadoJuego state;
  World world;
  test::LambdaScenes scenes;
  test::BusRecorder bus;
  CtrlRandomPool* pool = nullptr;
};

TEST_F(RandomPoolTest, EntryAndPointFollowTheNextBoss) {
  struct Row {
    int boss;
    const char* entry;
    Vec2 at;
  };
  // The entry is the smaller of boss - 1 and 2: boss 2 gives entry 1, the ghost, and boss 4 gives
  // entry 2, the skeleton again. The skeleton alone uses the second point.
  const Row rows[] = {{1, "bomb", {5, 1}}, {2, "ghost", {5, 1}}, {3, "skeleton", {-6, -2}}, {4, "skeleton", {-6, -2}}};
  world.step(0.01f);
  for (const Row& r : rows) {
    state.bossActual = r.boss;
    int before = slot().childCount();
    post("startWave");  // reads the boss again
    EXPECT_GE(pool->tiempoGenRandom, 10.f);
    EXPECT_LE(pool->tiempoGenRandom, 18.f);
    // The delay is random, so the test reads the one drawn and checks just before and just after
    // it.
    run(pool->tiempoGenRandom - 0.1);
    EXPECT_EQ(slot().childCount(), before) << "too early for boss " << r.boss;
    run(0.2);
    ASSERT_EQ(slot().childCount(), before + 1) << "boss " << r.boss;
    GameObject* made = slot().child(before);
    EXPECT_EQ(made->name(), r.entry);
    EXPECT_EQ(made->position(), r.at);
  }
  EXPECT_EQ(bus.count("zombieGenerado"), 4);
}

TEST_F(RandomPoolTest, EndingWaveStopsAtOnceAndTheWaitingDelayBringsNothing) {
  world.step(0.01f);
  post("startWave");
  run(3);
  post("endingWave");
  EXPECT_EQ(bus.count("randomParada"), 1);
  // Longer than the longest delay of 18 s, so a wait left running would have created its enemy by
  // now.
  run(20);
  EXPECT_EQ(slot().childCount(), 0);
  EXPECT_EQ(bus.count("zombieGenerado"), 0);
  EXPECT_EQ(bus.count("randomParada"), 1);
  post("randomfree");  // an enemy that outlived the wave leaves
  EXPECT_EQ(bus.count("randomParada"), 2);
  run(20);
  EXPECT_EQ(slot().childCount(), 0);
}

TEST_F(RandomPoolTest, BossOutsideTheTableCreatesNothingAndStillStops) {
  state.bossActual = 9;  // a damaged save: the smaller of boss - 1 and 2 still gives the skeleton
  world.step(0.01f);
  post("startWave");
  run(20);
  EXPECT_EQ(slot().childCount(), 1);  // clamped to the last entry: the skeleton
  // Boss 0 would give entry -1, so nothing is created; the one generation counted below is the
  // skeleton from before.
  state.bossActual = 0;
  post("startWave");
  run(20);
  EXPECT_EQ(bus.count("zombieGenerado"), 1);
  post("endingWave");
  EXPECT_EQ(bus.count("randomParada"), 1);
}

}  // namespace
}  // namespace wd
