// Vavada Vad's bomb: a tap is credited, reaching the player costs a life unless the fight is
// already over, and the end of the wave sets it off without credit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bosses/ctrl_bomba.hpp"
#include "tests/support/engine_test_support.hpp"
#include "tests/support/bus_recorder.hpp"

namespace wd {
namespace {

class BossBombTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scenes.templates["boom"] = [this](World& w, GameObject* parent) {
      ++booms;
      return &w.createObject("boom", parent);
    };
    world.setSceneSource(&scenes);
  }
  CtrlBomba& bomb() {
    GameObject& b = world.createObject("bomb");
    auto& c = b.addComponent<CtrlBomba>();
    c.efectoBomba = {"boom"};
    root = Ref<GameObject>(b);
    world.step(0.02f);
    bus.clear();
    booms = 0;
    return c;
  }
  void post(const char* n) { NotificationCenter::DefaultCenter(world)->PostNotification(nullptr, n); }

  World world;
  test::LambdaScenes scenes;
  test::BusRecorder bus;
  Ref<GameObject> root;
  int booms = 0;
};

TEST_F(BossBombTest, ATapBlowsItUpForThePlayersCredit) {
  bomb().explotaBomba();
  EXPECT_EQ(bus.posts, (std::vector<std::string>{"dispara", "bombaDestruida"}));
  EXPECT_EQ(booms, 1);
  world.step(0.02f);
  EXPECT_FALSE(root);
}

// Reaching the player: a life, except once the boss is dead and its round over.
TEST_F(BossBombTest, ReachingThePlayerCostsALifeUnlessTheFightIsOver) {
  struct Case {
    std::vector<const char*> before;
    bool attacks;
  };
  const Case cases[] = {{{}, true}, {{"bossKilled"}, true}, {{"bossEnd"}, true}, {{"bossEnd", "bossKilled"}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before.size());
    CtrlBomba& b = bomb();
    for (const char* n : c.before) post(n);
    EXPECT_TRUE(root) << "the fight's end alone does not set it off";
    bus.clear();
    b.disparoZombie();
    EXPECT_EQ(bus.posts, c.attacks ? std::vector<std::string>{"DisparoZombie"} : std::vector<std::string>{});
    EXPECT_EQ(booms, 1);
    world.step(0.02f);
    EXPECT_FALSE(root);
  }
}

TEST_F(BossBombTest, TheEndOfTheWaveSetsItOffWithoutCredit) {
  bomb();
  post("endingWave");
  EXPECT_EQ(bus.only({"dispara", "bombaDestruida", "DisparoZombie"}), std::vector<std::string>{});
  EXPECT_EQ(booms, 1);
  world.step(0.02f);
  EXPECT_FALSE(root);
}

}  // namespace
}  // namespace wd
