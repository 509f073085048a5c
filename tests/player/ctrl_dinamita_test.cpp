/*
 * Checks how an exploding dynamite turns its upgrade level into an ordered run of kill posts, and
 * that going off, a boss wave or the player's death each end in dinamitaOFF. The level goes into
 * the shared state first, then the component starts in a stepped world, and a notification
 * triggers it. The recorder keeps the posts in order, so the tests can compare whole sequences.
 */
#include "player/ctrl_dinamita.hpp"

#include "power_up_fixture.hpp"

namespace wd::test {
namespace {

const std::vector<std::string> kKills = {"muerteV1",   "muerteV2",     "muerteV3",     "muerteSkull",
                                         "muerteBush", "muerteCactus", "muertePuerta", "muerteCielo"};

class DynamiteTest : public PowerUpFixture {
 protected:
  // The object is created hidden, so the level is not read in this step but when place() first
  // shows it.
  CtrlDinamita& build(int level) {
    state.tntState = level;
    tnt = &object("Dinamita", nullptr, false);
    CtrlDinamita& d = tnt->addComponent<CtrlDinamita>();
    world.step(kStep);
    return d;
  }
  void place() {
    tnt->setActive(true);
    world.step(kStep);
  }
  GameObject* tnt = nullptr;
};

TEST_F(DynamiteTest, KillsByLevelInOrder) {
  struct Row {
    int level;
    std::vector<std::string> kills;
  };
  const Row rows[] = {
      {1, {"muertePuerta", "muerteV3"}},
      {2, {"muertePuerta", "muerteV3", "muerteCactus"}},
      {3, {"muertePuerta", "muerteV3", "muerteCactus", "muerteSkull"}},
      {4, {"muertePuerta", "muerteV3", "muerteCactus", "muerteSkull", "muerteBush"}},
      {5, {"muertePuerta", "muerteV3", "muerteCactus", "muerteSkull", "muerteBush", "muerteV1", "muerteV2"}},
  };
  for (const Row& r : rows) {
    bus.clear();
    World fresh;  // each level in its own battle: the level is read when first placed
    state.tntState = r.level;
    GameObject& o = fresh.createObject("Dinamita");
    o.addComponent<CtrlDinamita>();
    fresh.step(kStep);
    NotificationCenter::DefaultCenter(fresh)->PostNotification(nullptr, "explotaDinamita");
    std::vector<std::string> expected = r.kills;
    std::vector<std::string> got = bus.only(kKills);
    EXPECT_EQ(got, expected) << "level " << r.level;
    // The quest count first, the fat zombies and skeletons after the points, then withdrawal.
    EXPECT_EQ(bus.posts.front(), "explotaDinamita");
    EXPECT_EQ(bus.posts[1], "tntExplotada");
    // At level 1 the checked order is explotaDinamita, tntExplotada, muertePuerta, muerteV3,
    // dinamitaExplotada, dinamitaOFF.
    EXPECT_EQ(bus.posts.end()[-2], "dinamitaExplotada");
    EXPECT_EQ(bus.posts.back(), "dinamitaOFF");
    // Drops the shared center before this pass's world is destroyed, so the next level does not
    // post through it.
    NotificationCenter::defaultCenter.reset();
  }
}

TEST_F(DynamiteTest, ALevelOutsideTheTableHitsNothingButIsStillWithdrawn) {
  build(7);
  place();
  post("explotaDinamita");
  EXPECT_TRUE(bus.only(kKills).empty());
  EXPECT_EQ(bus.count("dinamitaExplotada"), 0);
  EXPECT_EQ(bus.count("tntExplotada"), 1);
  EXPECT_EQ(bus.count("dinamitaOFF"), 1);
}

TEST_F(DynamiteTest, OnlyAPlacedDynamiteGoesOff) {
  build(5);
  place();
  tnt->setActive(false);  // gone off once and hidden by the player character
  // Cleared after hiding, so the exact comparison below shows that a hidden dynamite adds no post
  // to the three causes.
  bus.clear();
  post("explotaDinamita");
  post("bossBattle");
  post("personajeMuerto");
  EXPECT_EQ(bus.posts, (std::vector<std::string>{"explotaDinamita", "bossBattle", "personajeMuerto"}));
}

TEST_F(DynamiteTest, ABossWaveOrThePlayersDeathWithdrawsItUnexploded) {
  for (const char* cause : {"bossBattle", "personajeMuerto"}) {
    NotificationCenter::defaultCenter.reset();
    World fresh;
    state.tntState = 3;
    fresh.createObject("Dinamita").addComponent<CtrlDinamita>();
    fresh.step(kStep);
    bus.clear();
    NotificationCenter::DefaultCenter(fresh)->PostNotification(nullptr, cause);
    EXPECT_EQ(bus.posts, (std::vector<std::string>{cause, "dinamitaOFF"})) << cause;
  }
}

}  // namespace
}  // namespace wd::test
