// The energy ball and Rov-Ezer's skeleton as the bosses copy them, with the player character
// and the attack zones of the battle: the ball's button only after its release, the skeleton
// out of the door zone's reach until it walks into it, and stopping at the player inside it.
#include <gtest/gtest.h>

#include <string>

#include "bosses/classes.hpp"
#include "bosses/ctrl_little_bony.hpp"
#include "bosses/homing_ball.hpp"
#include "enemies/ctrl_zombie.hpp"
#include "enemies/classes.hpp"
#include "platform/anim/controller.hpp"
#include "platform/render/components.hpp"
#include "platform/render/draw.hpp"
#include "platform/render/input.hpp"
#include "platform/scene/engine_classes.hpp"
#include "platform/scene/json_scene_source.hpp"
#include "player/classes.hpp"
#include "spawn/classes.hpp"
#include "tests/support/bus_recorder.hpp"

namespace wd {
namespace {

class ProjectileTemplates : public ::testing::Test {
 protected:
  void SetUp() override {
    registerEngineClasses();
    registerEnemiesClasses();
    registerBossesClasses();
    registerPlayerClasses();
    registerSpawnClasses();
    anim::ControllerLibrary::global().setDirectory(std::string(WD_SOURCE_DIR) + "/assets/anim");
    world.setSceneSource(&source);
    ASSERT_NE(world.instantiate("player/personaje", {2.75f, -5.f}), nullptr) << source.lastError();
    ASSERT_NE(world.instantiate("spawn/slots", {0, 0}), nullptr) << source.lastError();
    ASSERT_NE(world.instantiate("player/zonas", {0, 0}), nullptr) << source.lastError();
    frame();
    post("endingWave");  // no wave runs: the slots bring nobody out
    bus.clear();
  }
  void frame() { world.step(1.f / 60); }
  void post(const char* n) { NotificationCenter::DefaultCenter(world)->PostNotification(nullptr, n); }
  template <class F>
  double until(F done, double limit) {
    double t = 0;
    for (; !done() && t < limit; t += 1.0 / 60) frame();
    return t;
  }
  void tapDoor() { world.find("Zonas/ZonaPuerta")->getComponent<Button>()->click(); }

  World world;
  JsonSceneSource source{std::string(WD_SOURCE_DIR) + "/assets"};
  test::BusRecorder bus;
};

TEST_F(ProjectileTemplates, TheBallCanBeTappedOnlyOnceReleasedAndBurstsForTheShooter) {
  for (const char* name : {"bosses/energy_ball", "bosses/energy_ball_bony"}) {
    SCOPED_TRACE(name);
    bus.clear();
    Ref<GameObject> ball = world.instantiate(name, {-6.4f, -1.5f});
    ASSERT_TRUE(ball) << source.lastError();
    EXPECT_EQ(ball->getComponent<HomingBall>()->isBony, std::string(name).ends_with("bony"));
    Button* btn = ball->child(0)->getComponent<Button>();
    ASSERT_NE(btn, nullptr) << "the button is the first child";
    frame();
    const double released = until([&] { return ball->getComponent<HomingBall>()->seguimiento; }, 3);
    EXPECT_GT(released, 0.5) << "it grows in the hand first: the throw's telegraph";
    EXPECT_EQ(ball->position(), (Vec2{-6.4f, -1.5f}));
    btn->click();
    EXPECT_TRUE(bus.posts.empty()) << "no button yet";
    until([&] { return ball->child(0)->activeInHierarchy(); }, 0.5);
    const Vec2 at = ball->position();
    EXPECT_LT(at.x, -5.5f) << "still far from the player when it can be tapped";
    btn->click();
    EXPECT_EQ(bus.only({"dispara", "DisparoZombie"}), std::vector<std::string>{"dispara"});
    frame();
    EXPECT_FALSE(ball);
  }
}

TEST_F(ProjectileTemplates, AnUntouchedBallReachesThePlayerInAboutTwoSeconds) {
  Ref<GameObject> ball = world.instantiate("bosses/energy_ball", {-6.4f, -1.5f});
  const double took = until([&] { return !ball; }, 6);
  EXPECT_GT(took, 2.0);  // 0.8 s in the hand, then 8 units at 5 a second
  EXPECT_LT(took, 3.2);
  EXPECT_EQ(bus.count("DisparoZombie"), 2);
}

TEST_F(ProjectileTemplates, TheSkeletonWalksIntoTheDoorZoneAndStopsAtThePlayerStillInside) {
  Ref<GameObject> copy = world.instantiate("bosses/little_bony", {-7.8f, -3.9f});
  ASSERT_TRUE(copy) << source.lastError();
  GameObject& skeleton = *copy->child(0)->child(0);
  auto* s = skeleton.getComponent<CtrlLittleBony>();
  ASSERT_NE(s, nullptr);
  Button* bones = skeleton.child(0)->getComponent<Button>();
  ASSERT_NE(bones, nullptr);
  until([] { return false; }, 2);
  tapDoor();
  bones->click();
  EXPECT_EQ(s->vidaZombie, 2) << "out of reach while walking in";
  EXPECT_LT(skeleton.getComponent<SpriteRenderer>()->color.a, 0.9f) << "and drawn pale so";
  until([&] { return s->onScene; }, 8);
  ASSERT_TRUE(s->onScene);
  // In the door zone (x -2.25 ... 1.45) from the moment it can be hit.
  EXPECT_GT(skeleton.position().x, -2.25f);
  until([&] { return bus.count("DisparoZombie") > 0; }, 8);
  ASSERT_EQ(bus.count("DisparoZombie"), 1) << "it never reached the player";
  EXPECT_LT(skeleton.position().x + 0.4f, 1.45f) << "it attacks from inside the door zone";
  EXPECT_EQ(skeleton.getComponent<SpriteRenderer>()->color, (gfx::Color{1, 1, 1, 1}));
  tapDoor();
  bones->click();  // a tap on its bones is a door shot of its own
  EXPECT_EQ(bus.count("esqueletoEliminado"), 1);
  EXPECT_EQ(bus.count("disparaFrente"), 2);
  frame();
  EXPECT_FALSE(copy);
}

// Where its bones lie over the door zone the zone takes the tap, as the door zone does with the
// skeleton in front of the door: the skeleton is hit and so is the door zombie behind it. The
// bones still take a tap of their own where no door zone lies under them.
TEST_F(ProjectileTemplates, ATapOnTheSkeletonOverTheDoorZoneIsADoorShotThatAlsoHitsTheZombieBehind) {
  Ref<GameObject> copy = world.instantiate("bosses/little_bony", {-7.8f, -3.9f});
  ASSERT_TRUE(copy) << source.lastError();
  GameObject& skeleton = *copy->child(0)->child(0);
  auto* s = skeleton.getComponent<CtrlLittleBony>();
  GameObject* bones = skeleton.child(0);
  until([&] { return bus.count("DisparoZombie") > 0; }, 16);  // in place, attacking
  ASSERT_TRUE(s->onScene);
  const Rect door = screenRectOf(*world.find("Zonas/ZonaPuerta")).value();
  const Rect hit = screenRectOf(*bones).value();
  // The part of the bones over the door zone, and the part beside it (if any).
  const float x0 = std::max(hit.x, door.x), x1 = std::min(hit.x + hit.width, door.x + door.width);
  const float y0 = std::max(hit.y, door.y), y1 = std::min(hit.y + hit.height, door.y + door.height);
  ASSERT_TRUE(x0 < x1 && y0 < y1) << "it stands in the door zone";
  const Vec2 over{(x0 + x1) / 2, (y0 + y1) / 2};
  EXPECT_EQ(topTargetAt(world, over), world.find("Zonas/ZonaPuerta"));

  // A zombie in the doorway, behind the skeleton.
  GameObject& z = *world.find("Slots/p4/Z0");
  auto* zombie = z.getComponent<CtrlZombie>();
  ASSERT_NE(zombie, nullptr);
  z.setPosition(world.find("Slots/p4/puertaON")->position());
  z.getComponent<Animator>()->setBool("aSalir", true);
  until([&] { return zombie->hittable(); }, 3);
  ASSERT_TRUE(zombie->hittable());
  bus.clear();
  const int life = s->vidaZombie;
  ASSERT_TRUE(tapAt(world, over));
  EXPECT_EQ(bus.count("muertePuerta"), 1) << "a door-zone tap";
  EXPECT_EQ(bus.count("zombieMuerto"), 1) << "the door zombie behind is hit";
  EXPECT_EQ(s->vidaZombie, life - 1) << "and the skeleton";

  if (hit.x + hit.width > door.x + door.width + 2) {  // its bones past the door zone's edge
    const Vec2 beside{(door.x + door.width + hit.x + hit.width) / 2, hit.y + hit.height / 2};
    EXPECT_EQ(topTargetAt(world, beside), bones);
    bus.clear();
    ASSERT_TRUE(tapAt(world, beside));
    EXPECT_EQ(bus.count("esqueletoEliminado"), 1) << "its own tap reaches it there";
  }
}

}  // namespace
}  // namespace wd
