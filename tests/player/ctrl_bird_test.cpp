#include "player/ctrl_bird.hpp"

#include "power_up_fixture.hpp"

namespace wd::test {
namespace {

class BirdTest : public PowerUpFixture {
 protected:
  CtrlBird& build(int level, bool anyItem = true) {
    state.birdState = level;
    state.anyItem = anyItem;
    GameObject& root = object("PowerUps");
    bird = &object("Bird", &root, false);
    CtrlBird& b = root.addComponent<CtrlBird>();
    b.itemBird = bird;
    world.step(kStep);  // start: reads the levels, registers
    return b;
  }
  [[nodiscard]] bool shown() const { return bird->activeSelf(); }
  // Seconds of play until the bird shows (or the limit).
  double untilShown(double limit) {
    double t = 0;
    for (; t < limit && !shown(); t += kStep) world.step(kStep);
    return t;
  }
  GameObject* bird = nullptr;
};

TEST_F(BirdTest, IntervalByLevel) {
  const float expected[] = {0, 45, 40, 35, 25, 20, 0, 0};
  for (int level = 0; level <= 7; ++level) EXPECT_FLOAT_EQ(CtrlBird::intervalFor(level), expected[level]) << level;
  // Level 0 locks; a level outside the table changes nothing.
  CtrlBird& b = build(3);
  EXPECT_TRUE(b.unlocked);
  b.birdState = 9;
  b.timeToSpawn = 1;
  b.actualizaBird();
  EXPECT_TRUE(b.unlocked);
  EXPECT_FLOAT_EQ(b.timeToSpawn, 1);
  b.birdState = 0;
  b.actualizaBird();
  EXPECT_FALSE(b.unlocked);
}

TEST_F(BirdTest, FirstVisitAfterFortyFiveSecondsOfRunningWaveTimeThenEightSecondsOnScreen) {
  build(1);
  run(5);  // before the first wave the countdown does not run
  EXPECT_FALSE(shown());
  state.waveActual = 1;
  post("startWave");
  run(30);
  post("endingWave");
  run(20);  // a wave ending pauses it
  EXPECT_FALSE(shown());
  post("startWave");
  double t = untilShown(20);
  EXPECT_NEAR(t, 15, 0.11) << "45 s of running wave time in all";
  run(7.9);
  EXPECT_TRUE(shown());
  run(0.2);
  EXPECT_FALSE(shown()) << "gone after 8 s";
  // The countdown starts again at the level's interval.
  EXPECT_NEAR(untilShown(60), 45 - 8, 0.11);
}

TEST_F(BirdTest, NeverDuringABossWaveAndWithinTwoSecondsOfTheNextWave) {
  build(1);
  state.waveActual = 10;
  post("startWave");
  EXPECT_GE(untilShown(120), 120) << "no visit in the boss wave";
  post("endingWave");
  state.waveActual = 11;
  post("startWave");
  EXPECT_LE(untilShown(3), 2.0);
}

TEST_F(BirdTest, NoVisitWithoutAPowerUpBoughtOrAfterThePlayersDeath) {
  build(5, /*anyItem=*/false);
  post("startWave");
  EXPECT_GE(untilShown(60), 60);
}

TEST_F(BirdTest, PlayersDeathStopsTheCountdown) {
  CtrlBird& b = build(5);
  post("startWave");
  run(10);
  post("personajeMuerto");
  const float left = b.timeToSpawn;
  run(30);
  EXPECT_FALSE(shown());
  EXPECT_FLOAT_EQ(b.timeToSpawn, left);
}

TEST_F(BirdTest, ABirdLeftUnsetIsLoggedOnceAndStillCountsDown) {
  state.birdState = 5;
  state.anyItem = true;
  LogCapture log;
  CtrlBird& b = object("PowerUps").addComponent<CtrlBird>();
  world.step(kStep);
  EXPECT_EQ(unsetFields(), std::vector<std::string>{"CtrlBird on 'PowerUps': field 'itemBird' is not set"});
  post("startWave");
  run(21);  // appears with nothing to show: no crash, the interval starts again
  EXPECT_GT(b.timeToSpawn, 18);
}

}  // namespace
}  // namespace wd::test
