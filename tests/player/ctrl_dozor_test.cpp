#include "player/ctrl_dozor.hpp"

#include "platform/anim/controller.hpp"
#include "power_up_fixture.hpp"

namespace wd::test {
namespace {

const std::vector<std::string> kKills = {"muerteV1",   "muerteV2",     "muerteV3",     "muerteSkull",
                                         "muerteBush", "muerteCactus", "muertePuerta", "muerteCielo"};

// Dozor with the shipped animation: the loops, shots and exit are scene data worth checking.
class DozorTest : public PowerUpFixture {
 protected:
  void SetUp() override {
    PowerUpFixture::SetUp();
    anim::ControllerLibrary::global().setDirectory(WD_SOURCE_DIR "/assets/anim");
  }
  void TearDown() override {
    anim::ControllerLibrary::global().setDirectory("assets/anim");
    PowerUpFixture::TearDown();
  }
  CtrlDozor& build(int level) {
    state.dozorState = level;
    world.beginBatch();
    dozor = &object("Dozor", nullptr, false);
    dozor->addComponent<Animator>().controller = "dozor";
    GameObject& body = object("Cuerpo", dozor);
    object("Fogonazo", &body, false);
    CtrlDozor& d = dozor->addComponent<CtrlDozor>();
    world.endBatch();
    world.step(kStep);
    // Stands in for the player character, who hides him when he is done.
    return d;
  }
  // Shows him and plays until he posts "finDeDozor" (hidden then, as the player character does).
  double visit(double limit = 60) {
    dozor->setActive(true);
    double t = 0;
    for (; t < limit && bus.count("finDeDozor") == finished_; t += kStep) world.step(kStep);
    finished_ = bus.count("finDeDozor");
    dozor->setActive(false);
    return t;
  }
  GameObject* dozor = nullptr;
  int finished_ = 0;
};

class DozorLevel : public DozorTest, public ::testing::WithParamInterface<int> {};

TEST_P(DozorLevel, ShootsOneLoopPerLevelThenLeaves) {
  const int level = GetParam();
  CtrlDozor& d = build(level);
  const double t = visit();
  EXPECT_EQ(bus.count("dozorAyuda"), 1);
  ASSERT_EQ(bus.count("finDeDozor"), 1) << "never left";
  EXPECT_EQ(d.loopTimes, level);
  // Each loop: low, high, then both barrels at every point; never the bush or the sky.
  EXPECT_EQ(bus.count("muertePuerta"), 2 * level);
  EXPECT_EQ(bus.count("muerteV1"), 2 * level);
  EXPECT_EQ(bus.count("muerteBush") + bus.count("muerteCielo"), 0);
  EXPECT_LT(t, 3.0 + 2.5 * level) << "walk in, the loops, walk out";
}

INSTANTIATE_TEST_SUITE_P(Levels, DozorLevel, ::testing::Values(1, 3, 5));

TEST_F(DozorTest, ShotsHitTheirGroupsInOrder) {
  CtrlDozor& d = build(1);
  struct Row {
    void (CtrlDozor::*shot)();
    std::vector<std::string> kills;
  };
  const Row rows[] = {
      {&CtrlDozor::disparaAbajo, {"muerteV3", "muertePuerta", "muerteSkull"}},
      {&CtrlDozor::disparaArriba, {"muerteCactus", "muerteV1", "muerteV2"}},
      {&CtrlDozor::disparaTodo, {"muerteV3", "muertePuerta", "muerteSkull", "muerteCactus", "muerteV1", "muerteV2"}},
  };
  for (const Row& r : rows) {
    bus.clear();
    (d.*r.shot)();
    EXPECT_EQ(bus.only(kKills), r.kills);
  }
}

TEST_F(DozorTest, ACompletedWaveSendsHimAwayAtOnceAndHeComesBackFresh) {
  CtrlDozor& d = build(5);
  dozor->setActive(true);
  run(2.0);  // in his first loop
  post("celebraCompletada");
  run(1.5);  // the walk out
  EXPECT_EQ(bus.count("finDeDozor"), 1);
  EXPECT_LT(d.loopTimes, 5);
  dozor->setActive(false);
  // Drawn again: the count starts over and he shoots his five loops.
  bus.clear();
  finished_ = 0;
  visit();
  EXPECT_EQ(d.loopTimes, 5);
  EXPECT_EQ(bus.count("dozorAyuda"), 1);
}

TEST_F(DozorTest, WithoutHisAnimationHeStillLeaves) {
  state.dozorState = 2;
  GameObject& o = object("Dozor", nullptr, false);
  o.addComponent<CtrlDozor>();
  world.step(kStep);
  LogCapture log;
  o.setActive(true);
  run(1.1);
  EXPECT_EQ(bus.count("finDeDozor"), 1);
  EXPECT_EQ(unsetFields(), std::vector<std::string>{"CtrlDozor on 'Dozor': field 'animatorDozor' is not set"});
}

}  // namespace
}  // namespace wd::test
