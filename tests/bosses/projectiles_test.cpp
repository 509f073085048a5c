// The energy balls and Rov-Ezer's skeletons on hand-made objects: homing, what each posts when
// it reaches the player, is tapped or is swept away by the end of a wave or fight, the final
// ball's countdown and turn, the skeleton's reach (the door shots only once it is in place).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bosses/ctrl_little_bony.hpp"
#include "bosses/final_homing_ball.hpp"
#include "bosses/homing_ball.hpp"
#include "platform/anim/controller.hpp"
#include "platform/engine/physics.hpp"
#include "platform/render/components.hpp"
#include "player/ctrl_personaje.hpp"
#include "tests/support/bus_recorder.hpp"
#include "tests/support/engine_test_support.hpp"

namespace wd {
namespace {

using Posts = std::vector<std::string>;

// Moves its object 8 units to the right in 4 seconds, so the skeleton walks at 2 units a second.
// The walking tests derive their stopping place and times from this speed.
constexpr const char* kWalkAnim = R"({
  "states": {"walk": {"length": 4, "tracks": [{"path": "", "property": "position", "keys": [[0, [0, 0]], [4, [8, 0]]]}]}}
})";
// The skeleton's own clip: onPosition comes at the end of the 2-second walk-in, and the attack
// loops once a second with its hit at half time. An attack started at 0 therefore hits at 0.5,
// 1.5, 2.5 and so on.
constexpr const char* kBonyAnim = R"({
  "parameters": {"aAtacar": false},
  "states": {"walkIn": {"length": 2, "next": "walk", "events": [{"time": 2, "op": "onPosition"}]},
             "walk": {"length": 1, "loop": true},
             "attack": {"length": 1, "loop": true, "events": [{"time": 0.5, "op": "disparoZombie"}]}},
  "transitions": [{"from": "any", "to": "attack", "when": {"aAtacar": true}}]
})";

// Stands in for Rodiv-Ired: shows his trigger when the ball turns.
struct TriggerShower : Component {
  // The op name in reflect is the same string that start gives to AddObserver. The field what has
  // to be set before the notification arrives, because the handler uses it without a check.
  WD_CLASS(TriggerShower)
  Ref<GameObject> what;
  static void reflect(Reflect<TriggerShower>& r) { r.op("activaColliderBill", &TriggerShower::activaColliderBill); }
  void start() override { NotificationCenter::DefaultCenter(world())->AddObserver(this, "activaColliderBill"); }
  void activaColliderBill() { what->setActive(true); }
};

// Fixture that builds the player by hand and makes one projectile at a time. The member root
// follows the most recent copy only, so a test that makes a second one loses track of the first.
class BossProjectileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    anim::ControllerLibrary::global().add("test_lb_walk", kWalkAnim);
    anim::ControllerLibrary::global().add("test_lb", kBonyAnim);
    // Each effect template writes its name to made when it is instantiated, so made lists the
    // effects in the order they appeared.
    for (const char* fx : {"burst", "blood", "spark"})
      scenes.templates[fx] = [this, fx](World& w, GameObject* parent) {
        made.push_back(fx);
        return &w.createObject(fx, parent);
      };
    world.setSceneSource(&scenes);
    player = &world.createObject("player");
    player->setTag("Player");
    player->setPosition({2.75f, -5});
    auto& pc = player->addComponent<Collider2D>();
    // The player's position is at the feet: with the offset of 1.15 the trigger spans x 1.95 to
    // 3.55 and y -5 to -2.7. The arrival times and stopping places expected below come from these
    // edges.
    pc.size = {1.6f, 2.3f};
    pc.offset = {0, 1.15f};
    person = &player->addComponent<CtrlPersonaje>();
  }
  void post(const std::string& n) { NotificationCenter::DefaultCenter(world)->PostNotification(nullptr, n); }
  void frame() { world.step(1.f / 60); }
  void run(double s) {
    for (double t = 0; t < s; t += 1.0 / 60) frame();
  }
  // Steps the world until done holds and returns the simulated seconds. The condition is tested
  // before the first step, so it can return 0. Reaching the limit is not an error here: the caller
  // has to check the result or the condition again.
  template <class F>
  double until(F done, double limit) {
    double t = 0;
    for (; !done() && t < limit; t += 1.0 / 60) frame();
    return t;
  }

  // A ball as the boss's copy is made: root with body and trigger, its button the first child.
  template <class Ball>
  Ball& ball(Vec2 at) {
    // The object is put together in one batch, then one frame runs so that the ball has started
    // and found its target before a test touches it. Clearing the bus afterwards leaves only what
    // the test itself causes.
    world.beginBatch();
    GameObject& b = world.createObject("ball");
    b.setPosition(at);
    GameObject& btn = world.createObject("btn", &b);
    btn.setActive(false);
    b.addComponent<Rigidbody2D>();
    auto& col = b.addComponent<Collider2D>();
    col.shape = 1;
    col.radius = 0.3f;
    auto& c = b.addComponent<Ball>();
    c.ballEfect = {"burst"};
    root = &b;
    world.endBatch();
    frame();
    bus.clear();
    return c;
  }
  HomingBall& homing(Vec2 at = {-6, -1.5f}) { return ball<HomingBall>(at); }
  FinalHomingBall& finalBall(Vec2 at = {-6, 1}) {
    FinalHomingBall& f = ball<FinalHomingBall>(at);
    // Set by hand because this scene is built without the battle's wiring. It is the character
    // whose hands fire when the final ball is tapped.
    f.ctrlPerson = person;
    return f;
  }
  // The copy as Rov-Ezer makes it: root, walking child, skeleton below it.
  CtrlLittleBony& skeleton(Vec2 at = {-6, -3.9f}) {
    // Three levels: the root keeps the starting place, the middle object is moved by the walk clip
    // relative to it, and the skeleton below has its own clip for walk-in and attack. Stopping the
    // walk therefore leaves the attack clip running.
    world.beginBatch();
    GameObject& r = world.createObject("copy");
    r.setPosition(at);
    GameObject& walk = world.createObject("walk", &r);
    walk.addComponent<Animator>().controller = "test_lb_walk";
    GameObject& s = world.createObject("skeleton", &walk);
    s.addComponent<Animator>().controller = "test_lb";
    sprite = &s.addComponent<SpriteRenderer>();
    s.addComponent<Collider2D>().size = {0.8f, 1.6f};
    auto& c = s.addComponent<CtrlLittleBony>();
    c.littleForAnim = &walk;
    c.efectoSangre = {"blood"};
    c.recibeGolpe = {"spark"};
    root = &r;
    world.endBatch();
    frame();
    bus.clear();
    return c;
  }
  // The Ref turns null once the object is destroyed. That takes effect with the next frame, so
  // tests step once between a burst and this check.
  [[nodiscard]] bool alive() const { return root.get() != nullptr; }
  // Adds the trigger's offset to the feet position, which gives the middle of the trigger at y
  // -3.85.
  [[nodiscard]] Vec2 playerCentre() const { return player->position() + Vec2{0, 1.15f}; }

  World world;
  test::LambdaScenes scenes;
  test::BusRecorder bus;
  std::vector<std::string> made;
  GameObject* player = nullptr;
  CtrlPersonaje* person = nullptr;
  Ref<GameObject> root;
  SpriteRenderer* sprite = nullptr;
};

// ---------------------------------------------------------------- homing ball

TEST_F(BossProjectileTest, AHomingBallWaitsForItsReleaseThenFacesAndChasesThePlayer) {
  HomingBall& b = homing();
  run(0.5);
  EXPECT_EQ(root->position(), (Vec2{-6, -1.5f})) << "it grows in place until its clip lets it go";
  EXPECT_EQ(b.target.get(), player);

  b.activaSeguimiento();
  run(0.1);
  EXPECT_FALSE(b.btn->activeSelf()) << "the button shows only a moment after the release";
  run(0.1);
  EXPECT_TRUE(b.btn->activeSelf());

  // Move the player: the ball turns after it, at its fixed speed.
  player->setPosition({-6, -6});
  run(0.1);
  const Vec2 v = b.rb->velocity;
  // The ball aims at the player's position, which is the feet, not at the middle of the trigger.
  const Vec2 to = (player->position() - root->position()).normalized();
  EXPECT_NEAR(v.length(), HomingBall::kSpeed, 1e-3);
  EXPECT_NEAR(v.x, to.x * HomingBall::kSpeed, 0.05);
  EXPECT_NEAR(v.y, to.y * HomingBall::kSpeed, 0.05);
  // Rotation is in degrees and 0 faces right, so the angle of the direction vector can be compared
  // with it directly.
  EXPECT_NEAR(root->rotation(), std::atan2(to.y, to.x) / kDegToRad, 1.0) << "at the default rate it faces it at once";
}

TEST_F(BossProjectileTest, ASlowTurningRateTurnsTheBallPartOfTheWayEachStep) {
  HomingBall& b = homing({0, 0});
  player->setPosition({0, 5});  // straight up: 90 degrees
  b.rotateSpeed = 6;            // a tenth of the way per 1/60 s step
  b.activaSeguimiento();
  frame();
  // One step turns 6 / 60 = 0.1 of the remaining 90 degrees, which is 9. The ball did not turn in
  // the frame that created it because it had not been released yet.
  EXPECT_NEAR(root->rotation(), 9, 0.5);
}

TEST_F(BossProjectileTest, AHomingBallReachingThePlayerBurstsAndHitsTwice) {
  HomingBall& b = homing();
  b.activaSeguimiento();
  const double took = until([&] { return !alive(); }, 5);
  EXPECT_LT(took, 5) << "it never reached the player";
  // From (-6, -1.5) to the player's trigger at 5 units a second.
  EXPECT_NEAR(took, ((playerCentre() - Vec2{-6, -1.5f}).length() - 1.1) / HomingBall::kSpeed, 0.25);
  // Contact posts what disparoZombie posts, the shot and one hit, and then a second hit of its
  // own.
  EXPECT_EQ(bus.posts, (Posts{"dispara", "DisparoZombie", "DisparoZombie"}));
  EXPECT_EQ(made, Posts{"burst"});
}

// Table of the endings. A tap, contact and disparoZombie are called directly on the ball, so
// physics plays no part; the other cases go through the notification centre.
TEST_F(BossProjectileTest, WhatAHomingBallPostsByHowItEnds) {
  struct Case {
    std::string how;  // an operation of its own, a notification, or "player" (trigger contact)
    bool finalBoss, rondaTerminada;
    Posts posts;
  };
  const Case cases[] = {
      {"tap", false, false, {"dispara"}},
      {"tap", false, true, {}},  // after the fight no credit
      {"player", false, false, {"dispara", "DisparoZombie", "DisparoZombie"}},
      {"player", true, false, {"dispara", "DisparoZombie", "DisparoZombie"}},
      {"player", true, true, {"DisparoZombie"}},  // the boss is dead and the round over: only the extra hit
      {"disparoZombie", false, false, {"dispara", "DisparoZombie"}},
      {"endingWave", false, false, {"dispara"}},  // the flag is set after the burst
      {"bossEnd", false, false, {"dispara"}},
      {"bossKilled", false, false, {"dispara"}},
      {"bossKilled", false, true, {}},
      {"muertePuerta", false, false, {}},  // no shot reaches it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how + (c.finalBoss ? " final" : "") + (c.rondaTerminada ? " ended" : ""));
    made.clear();
    HomingBall& b = homing();
    // The flags are set after the ball is made, to put it in the state an earlier end of round or
    // boss death would have left.
    b.finalBoss = c.finalBoss;
    b.rondaTerminada = c.rondaTerminada;
    if (c.how == "tap") b.explotaSola();
    else if (c.how == "player") b.onTriggerEnter(*player);
    else if (c.how == "disparoZombie") b.disparoZombie();
    else post(c.how);
    // The filter is needed because the recorder also sees the notification the test itself posts,
    // such as endingWave.
    EXPECT_EQ(bus.only({"dispara", "DisparoZombie"}), c.posts);
    const bool bursts = c.how != "muertePuerta";
    EXPECT_EQ(made.size(), bursts ? 1u : 0u);
    frame();
    EXPECT_EQ(alive(), !bursts);
    // A ball that survived its case has to be removed here, or it would still be listening during
    // the next cases and root would no longer point to it.
    if (alive()) world.destroy(*root.get());
    frame();
  }
}

// The two handlers set separate flags: endingWave only the end of the round, bossKilled only the
// boss's death. The flags are read before another frame runs, since each handler also bursts its
// ball.
TEST_F(BossProjectileTest, TheFlagsSetByTheEndOfTheRoundLastForTheBallsThatRemain) {
  HomingBall& b = homing();
  b.endingWave();
  EXPECT_TRUE(b.rondaTerminada);
  EXPECT_FALSE(b.finalBoss);
  HomingBall& k = homing();
  k.bossKilled();
  EXPECT_TRUE(k.finalBoss);
  EXPECT_FALSE(k.rondaTerminada);
}

TEST_F(BossProjectileTest, SomethingOtherThanThePlayerDoesNotStopAHomingBall) {
  GameObject& rock = world.createObject("rock");
  rock.setPosition({-3, -2.5f});
  rock.addComponent<Collider2D>().size = {1, 1};
  HomingBall& b = homing();
  // Replaces the player that the ball found in its first frame. The rock is about 3.2 units away,
  // reached in some 0.65 seconds at speed 5, so 1.5 seconds is enough to meet its trigger.
  b.target = &rock;  // fly straight through it
  b.activaSeguimiento();
  run(1.5);
  EXPECT_TRUE(alive());
  EXPECT_TRUE(bus.posts.empty());
}

// ---------------------------------------------------------------- final ball

TEST_F(BossProjectileTest, TheTwentyFirstTapTurnsTheFinalBallAndLaterTapsDoNothing) {
  GameObject& bill = world.createObject("colliderBill");
  bill.setTag("Bill");
  // The target starts inactive and is shown by TriggerShower during the post. That the ball then
  // has it as target shows the order inside the turning tap: post first, look for the tagged
  // object afterwards.
  bill.setActive(false);
  auto& shower = world.createObject("bill").addComponent<TriggerShower>();
  shower.what = &bill;
  FinalHomingBall& f = finalBall();
  f.activaSeguimiento();
  for (int tap = 1; tap <= 25; ++tap) {
    SCOPED_TRACE(tap);
    const bool handBefore = person->manoDerUsada;
    f.recibeDisparo();
    const bool shot = person->manoDerUsada != handBefore;
    EXPECT_EQ(shot, tap <= 21) << "every tap up to the turning one makes the character shoot";
    // Life starts at 20. Taps 1 to 20 bring it down to 0 and tap 21, finding 0, turns the ball.
    // Taps 22 to 25 change nothing, so the notification count stays at 1.
    EXPECT_EQ(f.lifeToChange, std::max(0, 20 - tap));
    EXPECT_EQ(f.changed, tap >= 21);
    EXPECT_EQ(bus.count("activaColliderBill"), tap >= 21 ? 1 : 0);
    EXPECT_EQ(f.target.get(), tap >= 21 ? &bill : player);
  }
}

TEST_F(BossProjectileTest, AnUnturnedFinalBallHitsThePlayerSixTimesThenComesAgain) {
  FinalHomingBall& f = finalBall({2.75f, 1});
  f.activaSeguimiento();
  run(0.5);
  // Five taps bring the life down to 15, so that the 20 expected after the hit proves it was
  // refilled.
  for (int i = 0; i < 5; ++i) f.recibeDisparo();
  const double took = until([&] { return bus.count("DisparoZombie") > 0; }, 10);
  // Slow: straight down from y 1 to the top of the player's trigger (-2.7) less its radius, at 2 a second.
  EXPECT_NEAR(took + 0.5, (1 - (-2.7 + 0.3)) / FinalHomingBall::kSpeed, 0.05);
  // Only hits are expected: unlike the homing ball, this one posts no dispara on contact.
  EXPECT_EQ(bus.posts, Posts(6, "DisparoZombie"));
  EXPECT_EQ(made, Posts{"burst"});
  // A shield may have saved the player: the ball gathers again where it was shown, in full.
  frame();
  ASSERT_TRUE(alive());
  EXPECT_EQ(root->position(), (Vec2{2.75f, 1}));
  EXPECT_FALSE(f.seguimiento);
  EXPECT_FALSE(f.btn->activeSelf());
  EXPECT_EQ(f.lifeToChange, 20);
  EXPECT_EQ(f.rb->velocity, (Vec2{0, 0}));
  run(1);
  EXPECT_EQ(bus.count("DisparoZombie"), 6) << "it waits for its clip to let it go again";
}

TEST_F(BossProjectileTest, ATurnedFinalBallPassesThroughThePlayerAndBreaksOnRodivIred) {
  GameObject& bill = world.createObject("colliderBill");
  bill.setTag("Bill");
  bill.setPosition({2.75f, -9});  // beyond the player: the way back crosses the player's trigger
  bill.addComponent<Collider2D>().size = {1, 1};
  FinalHomingBall& f = finalBall({2.75f, 0});
  // With no life left the next tap is the turning one, which saves the twenty before it.
  f.lifeToChange = 0;
  f.recibeDisparo();
  ASSERT_TRUE(f.changed);
  ASSERT_EQ(f.target.get(), &bill);
  f.activaSeguimiento();
  bool crossed = false;
  until(
      [&] {
        // The position may only be read while the ball exists. Height -3 lies inside the player's
        // trigger, whose top is at -2.7, so passing it proves that the two overlapped.
        if (alive()) crossed = crossed || root->position().y < -3;
        return !alive();
      },
      10);
  EXPECT_TRUE(crossed);
  EXPECT_EQ(bus.only({"DisparoZombie", "impactoColliderBill"}), Posts{"impactoColliderBill"});
  EXPECT_EQ(made, Posts{"burst"});
}

TEST_F(BossProjectileTest, AFinalBallTurnedWithNoRodivIredToFlyToBreaksAtOnce) {
  FinalHomingBall& f = finalBall();
  f.lifeToChange = 0;
  f.recibeDisparo();
  // With no object tagged Bill the ball posts the impact itself, right after the request to show
  // the trigger, so the turn still ends in a hit.
  EXPECT_EQ(bus.posts, (Posts{"activaColliderBill", "impactoColliderBill"}));
  frame();
  EXPECT_FALSE(alive());
}

TEST_F(BossProjectileTest, TheFinalBallIgnoresTheEndOfTheWave) {
  finalBall();
  for (const char* n : {"endingWave", "bossEnd", "bossKilled", "muertePuerta"}) post(n);
  frame();
  EXPECT_TRUE(alive());
  EXPECT_TRUE(made.empty());
}

// ---------------------------------------------------------------- skeleton minion

TEST_F(BossProjectileTest, TheDoorShotsReachTheSkeletonOnlyOnceItIsInPlace) {
  CtrlLittleBony& s = skeleton();
  post("muertePuerta");
  EXPECT_EQ(bus.posts, Posts{"muertePuerta"}) << "still walking in";
  EXPECT_TRUE(made.empty());
  // The walk-in lasts 2 seconds. By 2.1 seconds the skeleton is near x -1.8, still well short of
  // the player, so no attack mixes into the posts checked next.
  run(2.1);  // the walk's onPosition
  ASSERT_TRUE(s.onScene);
  bus.clear();
  post("muertePuerta");
  EXPECT_EQ(bus.posts, (Posts{"muertePuerta", "disparaFrente"}));
  EXPECT_EQ(sprite->color, (gfx::Color{1, 0, 0, 1}));
  EXPECT_EQ(made, Posts{"spark"});
  run(0.1);
  EXPECT_EQ(sprite->color, (gfx::Color{1, 1, 1, 1}));
  // The skeleton starts with 2 lives, so this first hit leaves 1 and the next one kills.
  EXPECT_EQ(s.vidaZombie, 1);

  bus.clear();
  post("muertePuerta");
  // On the killing hit the elimination is posted before the shot, and the spark still comes before
  // the blood.
  EXPECT_EQ(bus.posts, (Posts{"muertePuerta", "esqueletoEliminado", "disparaFrente"}));
  EXPECT_EQ(made, (Posts{"spark", "spark", "blood"}));
  EXPECT_TRUE(s.muerto);
  frame();
  EXPECT_FALSE(alive()) << "the whole copy goes";
}

TEST_F(BossProjectileTest, OtherShotsPassTheSkeletonBy) {
  CtrlLittleBony& s = skeleton();
  // Puts the skeleton in place without the walk, so that a shot without effect cannot be explained
  // by it being out of reach.
  s.onPosition();
  for (const char* n : {"muerteV1", "muerteV2", "muerteV3", "muerteBush", "muerteCactus", "muerteSkull", "muerteCielo",
                        "dinamitaExplotada"})
    post(n);
  EXPECT_EQ(s.vidaZombie, 2);
  EXPECT_TRUE(made.empty());
}

TEST_F(BossProjectileTest, TheSkeletonDrawsItsSparkOffsetInItsBox) {
  CtrlLittleBony& s = skeleton();
  s.onPosition();
  for (int i = 0; i < 20; ++i) {
    const Vec2 before = s.efectoPos;
    EXPECT_GE(before.x, -0.3f);
    EXPECT_LE(before.x, 0.3f);
    EXPECT_GE(before.y, -0.5f);
    EXPECT_LE(before.y, 0.5f);
    // Refilled before each hit, since with its usual 2 lives the second hit would kill it. Each
    // hit draws the offset the next pass checks.
    s.vidaZombie = 5;
    s.recibeDisparo();
    EXPECT_NE(s.efectoPos, before);
  }
}

TEST_F(BossProjectileTest, EndOfWaveOrFightRemovesTheSkeletonSilently) {
  for (const char* end : {"endingWave", "bossEnd", "bossKilled"}) {
    SCOPED_TRACE(end);
    made.clear();
    skeleton();
    post(end);
    // The recorder holds the posted end alone: a skeleton swept away this way is not reported as
    // eliminated.
    EXPECT_EQ(bus.posts, Posts{end});
    EXPECT_EQ(made, Posts{"blood"});
    frame();
    EXPECT_FALSE(alive());
  }
}

TEST_F(BossProjectileTest, TheSkeletonStopsAtThePlayerAndAttacksUntilKilled) {
  CtrlLittleBony& s = skeleton({-4, -3.9f});  // walks right, 2 units a second
  Animator* walk = s.zombieParentAnimator.get();
  ASSERT_EQ(walk, root->child(0)->getComponent<Animator>());
  // From x -4 to 1.55 is 5.55 units, about 2.8 seconds at 2 a second, so the limit of 4 leaves
  // room. It stops by switching off the Animator of the walking parent.
  until([&] { return !walk->enabled(); }, 4);
  ASSERT_FALSE(walk->enabled()) << "it walked through the player";
  const Vec2 stoppedAt = s.gameObject().position();
  EXPECT_NEAR(stoppedAt.x, 2.75 - 0.8 - 0.4, 0.1) << "stops where the triggers meet";
  run(2.2);
  EXPECT_EQ(s.gameObject().position(), stoppedAt);
  // In 2.2 seconds of attacking the hits fall at about 0.5 and 1.5; the third would come at 2.5.
  EXPECT_EQ(bus.count("DisparoZombie"), 2) << "one attack a second";

  post("muertePuerta");
  post("muertePuerta");
  frame();
  EXPECT_FALSE(alive());
  bus.clear();
  run(1.0);
  EXPECT_EQ(bus.count("DisparoZombie"), 0);
}

TEST_F(BossProjectileTest, ADeadSkeletonNoLongerAttacks) {
  CtrlLittleBony& s = skeleton();
  s.disparoZombie();
  EXPECT_EQ(bus.posts, Posts{"DisparoZombie"});
  // Sets the flag alone, without a killing hit, so the skeleton still exists and the silence can
  // only come from the check of muerto.
  s.muerto = true;
  bus.clear();
  s.disparoZombie();
  EXPECT_TRUE(bus.posts.empty());
}

}  // namespace
}  // namespace wd
