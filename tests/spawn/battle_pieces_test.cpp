// The battle's scene pieces as the game loads them: the slots template with its pooled
// zombies, the player character and the attack zones, played through their real animations.
#include <gtest/gtest.h>

#include "enemies/ctrl_zombie.hpp"
#include "platform/anim/controller.hpp"
#include "platform/render/components.hpp"
#include "platform/scene/json_scene_source.hpp"
#include "player/ctrl_personaje.hpp"
#include "spawn/slots.hpp"
#include "tests/support/battle_pieces.hpp"
#include "tests/support/bus_recorder.hpp"

namespace wd {
namespace {

// Loads the real pieces into a fresh world for each test, then drives them from outside by posting
// notifications, clicking zones and stepping time. What happened is read from the recorder and
// from the components' own flags.
class BattlePieces : public ::testing::Test {
 protected:
  void SetUp() override {
    // The classes are registered before the pieces are loaded, as scene data can only build
    // components whose classes are known. The single step afterwards lets the new components start
    // before a test posts anything.
    test::registerBattlePieceClasses();
    ASSERT_TRUE(test::addBattlePieces(world, source));
    world.step(0.02f);
  }

  void post(const char* n) { NotificationCenter::DefaultCenter(world)->PostNotification(nullptr, n); }
  // Steps until `done` holds or `limit` seconds have passed; the time it took.
  template <class F>
  double until(F done, double limit) {
    double t = 0;
    // The condition is checked before each step, so one that already holds returns 0. On a timeout
    // the result is at or just past `limit`, which is why callers assert that it is less than the
    // limit they passed.
    while (!done() && t < limit) {
      world.step(0.02f);
      t += 0.02;
    }
    return t;
  }
  CtrlZombie* zombieAt(const char* slot, Vec2 point) {
    // A slot's zombies are told apart by where they stand: the released one is at the point and
    // the pooled ones are elsewhere. Children without a CtrlZombie are skipped, and the result is
    // null when nobody is there.
    for (GameObject* z : world.find(std::string("Slots/") + slot)->children())
      if (auto* c = z->getComponent<CtrlZombie>(); c && distance(z->position(), point) < 0.01f) return c;
    return nullptr;
  }
  static float distance(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

  World world;
  JsonSceneSource source{std::string(WD_SOURCE_DIR) + "/assets"};
  test::BusRecorder bus;
};

TEST_F(BattlePieces, EverySlotHasItsMarkerAndPooledZombiesOfItsPoint) {
  struct Row {
    const char* slot;
    int code;
    size_t zombies;
  };
  // Windows and door: five gunslingers and the disguised zombie (the hostage and rifle zombie are other classes).
  const Row rows[] = {{"p1", 0, 6}, {"p2", 1, 6}, {"p3", 2, 6}, {"p4", 3, 6},
                      {"p5", 4, 3}, {"p6", 5, 3}, {"p7", 6, 3}, {"p8", 7, 2}};
  auto* personaje = world.find("Personaje")->getComponent<CtrlPersonaje>();
  for (const Row& r : rows) {
    GameObject* slot = world.find(std::string("Slots/") + r.slot);
    ASSERT_NE(slot, nullptr) << r.slot;
    size_t n = 0;
    for (GameObject* z : slot->children()) {
      auto* c = z->getComponent<CtrlZombie>();
      // The slot's markers and enemies of other classes are children too, so they must not enter
      // the count.
      if (!c) continue;
      ++n;
      EXPECT_EQ(c->tipeOfZombie, r.code) << z->name();
      // This reference crosses from the slots to the player's piece, so it holds only if both were
      // loaded into one world and linked.
      EXPECT_EQ(c->ctrlPerson.get(), personaje) << z->name();
      EXPECT_TRUE(c->zombieAnimator.alive()) << z->name();
      EXPECT_TRUE(c->posOFFZombies.alive()) << z->name();
    }
    EXPECT_EQ(n, r.zombies) << r.slot;
  }
  for (const char* s : {"fatPool", "spacePool", "randomPool"})
    EXPECT_NE(world.find(std::string("Slots/") + s), nullptr);
}

TEST_F(BattlePieces, AWindowZombieComesOutStandsFiresAfterAFairDelayAndDiesOnItsZone) {
  // With the other slots off, each zombieGenerado and DisparoZombie counted below can only come
  // from p1.
  for (const char* s : {"p2", "p3", "p4", "p5", "p6", "p7", "p8", "fatPool", "spacePool", "randomPool"})
    world.find(std::string("Slots/") + s)->setActive(false);
  const Vec2 v1{-4.25f, 1.0f};
  post("startWave");
  // The wait is a little longer than the 4.0 s that slots_test.cpp gives as the longest default
  // delay of the slot freed by V1free.
  ASSERT_LT(until([&] { return bus.count("zombieGenerado") == 1; }, 4.1), 4.1);
  CtrlZombie* z = zombieAt("p1", v1);
  ASSERT_NE(z, nullptr);
  double comingOut = until([&] { return z->onV1; }, 3);
  EXPECT_GT(comingOut, 0.1);
  EXPECT_LT(comingOut, 1.0);
  // Timed from the moment onV1 was seen, so the coming out is not part of the reaction time.
  double exposed = until([&] { return bus.count("DisparoZombie") == 1; }, 5);
  EXPECT_GE(exposed, 1.2) << "the player needs time to react";
  EXPECT_LT(exposed, 4.0) << "left alone it fires within seconds";

  // Left alone it takes cover, comes back to fire again and then leaves its point.
  ASSERT_LT(until([&] { return bus.count("V1free") == 1; }, 15), 15);
  EXPECT_EQ(bus.count("DisparoZombie"), 2);
  EXPECT_EQ(bus.count("zombieMuerto"), 0);

  // The next one is shot through the V1 zone's touch region.
  ASSERT_LT(until([&] { return bus.count("zombieGenerado") == 2; }, 4.1), 4.1);
  z = zombieAt("p1", v1);
  ASSERT_NE(z, nullptr);
  // The returned time is dropped here; the assertion on onV1 right after it catches a timeout.
  until([&] { return z->onV1; }, 3);
  ASSERT_TRUE(z->onV1);
  // Cleared so that the list below holds just what the click causes, not the first zombie's
  // V1free.
  bus.clear();
  world.find("Zonas/ZonaV1")->getComponent<Button>()->click();
  EXPECT_EQ(bus.only({"PistoleroMuerto", "zombieMuerto", "V1free", "casaMuerto"}),
            (std::vector<std::string>{"PistoleroMuerto", "zombieMuerto", "V1free", "casaMuerto"}));
  auto* hero = world.find("Personaje")->getComponent<CtrlPersonaje>();
  EXPECT_EQ(hero->manoD->currentStateName(), "DUp");
  // A dead zombie goes back to the Off marker, ready for the pool to use it again.
  EXPECT_EQ(z->gameObject().position(), world.find("Slots/p1/Off")->position());
}

TEST_F(BattlePieces, TheRunnerRunsInToTheDoorPointAndDiesOnTheDoorZone) {
  for (const char* s : {"p1", "p2", "p3", "p4", "p5", "p6", "p7", "fatPool", "spacePool", "randomPool"})
    world.find(std::string("Slots/") + s)->setActive(false);
  post("startWave");
  // The mohawk slot's longest default delay is 6.0 s, hence a longer wait than for the window.
  ASSERT_LT(until([&] { return bus.count("zombieGenerado") == 1; }, 6.1), 6.1);
  CtrlZombie* z = zombieAt("p8", {-1.0f, -3.9f});
  ASSERT_NE(z, nullptr);
  GameObject* body = z->gameObject().findChild("Body");
  until([&] { return body->activeSelf(); }, 1);
  EXPECT_GT(body->position().x, 8.9f) << "starts off screen on the road, at the right";
  double run = until([&] { return z->onPuerta; }, 4);
  EXPECT_GT(run, 1.0);
  EXPECT_NEAR(body->position().x, -1.0f, 0.05f);
  // A wrong zone first: the runner stands at the door, so a click on the V1 zone must leave him
  // alive. Only the door zone may kill him.
  world.find("Zonas/ZonaV1")->getComponent<Button>()->click();
  EXPECT_FALSE(z->muerto);
  world.find("Zonas/ZonaPuerta")->getComponent<Button>()->click();
  EXPECT_TRUE(z->muerto);
  // casaMuerto is asked for but not expected, so this also checks that the runner's death does not
  // post it, unlike the window zombie's.
  EXPECT_EQ(bus.only({"corredorMuerto", "mohawkfree", "casaMuerto"}),
            (std::vector<std::string>{"corredorMuerto", "mohawkfree"}));
}

TEST_F(BattlePieces, TheGatlingSweepsThePointsWhileItIsShown) {
  auto* hero = world.find("Personaje")->getComponent<CtrlPersonaje>();
  hero->timeOfGatling = 4;
  hero->activaGatling();
  bus.clear();
  // A condition that never holds turns `until` into a fixed wait: 33 steps, or 0.66 s, for a limit
  // of 0.65.
  until([] { return false; }, 0.65);
  // One turn of the barrel reaches every band, the sky included.
  for (const char* kill :
       {"muerteV1", "muerteV2", "muerteCielo", "muerteCactus", "muerteBush", "muerteV3", "muertePuerta", "muerteSkull"})
    EXPECT_GE(bus.count(kill), 1) << kill;
  // About 0.66 s of the gatling's 4 s are already used, so 4 more are enough for it to end. If it
  // kept firing, the next second would hold a whole turn and the muerteV1 count would show it.
  until([&] { return !hero->usandoGatling; }, 4);
  bus.clear();
  until([] { return false; }, 1);
  EXPECT_EQ(bus.count("muerteV1"), 0) << "hidden, it shoots no more";
}

TEST_F(BattlePieces, SlotsWithoutEnemiesStillReportTheirStops) {
  post("startWave");
  until([] { return false; }, 20);
  post("endingWave");
  // Read before any further step, so this stop has to be reported within the delivery of
  // endingWave. The fat and space slots may first let a running delay end, up to 8.0 s for the fat
  // one.
  EXPECT_EQ(bus.count("randomParada"), 1);
  until([&] { return bus.count("fatParada") == 1 && bus.count("spaceParada") == 1; }, 8.1);
  EXPECT_EQ(bus.count("fatParada"), 1);
  EXPECT_EQ(bus.count("spaceParada"), 1);
}

}  // namespace
}  // namespace wd
