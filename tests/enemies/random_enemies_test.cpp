// The random point's bomb, ghost skull and skeleton: credited and uncredited explosions, what
// each posts and in which order, repeated shots in the frame of a destruction, the skeleton's
// stop at the player and its silent removal at the end of a wave.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enemies/ctrl_bomba_random.hpp"
#include "enemies/ctrl_ghost_skull.hpp"
#include "enemies/ctrl_little_bony_random.hpp"
#include "platform/anim/controller.hpp"
#include "platform/engine/physics.hpp"
#include "platform/render/components.hpp"
#include "tests/support/engine_test_support.hpp"
#include "tests/support/bus_recorder.hpp"

namespace wd {
namespace {

// Builds one bomb, skull or skeleton at a time from bare objects and short inline clips, then
// checks its posts, effects and removal. Each builder stores the copy in root, runs a frame and
// clears the record, so a test sees just what it causes. Tests call the component directly, as a
// tap or a clip event would, or post a notification as a zone does. A destroyed copy disappears
// with the next frame, and shots posted before that frame still reach it.
constexpr const char* kWalkAnim = R"({
  "states": {"walk": {"length": 4, "tracks": [{"path": "", "property": "position", "keys": [[0, [0, 0]], [4, [-8, 0]]]}]}}
})";
// The attack clip loops every second and calls disparoZombie at its middle, so a skeleton left
// attacking hurts the player about once a second.
constexpr const char* kBonyAnim = R"({
  "parameters": {"aAtacar": false},
  "states": {"walk": {"length": 1, "loop": true},
             "attack": {"length": 1, "loop": true, "events": [{"time": 0.5, "op": "disparoZombie"}]}},
  "transitions": [{"from": "walk", "to": "attack", "when": {"aAtacar": true}}]
})";

class RandomEnemyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The names have to match the controllers that skeleton() gives its two Animators.
    anim::ControllerLibrary::global().add("test_walk", kWalkAnim);
    anim::ControllerLibrary::global().add("test_bony", kBonyAnim);
    // Each effect is an empty object whose creation is logged in made, so tests can check which
    // effects appeared, how many and in what order. The lambda copies fx, a pointer to a string
    // literal, which stays valid after the loop.
    for (const char* fx : {"boom", "burst", "blood", "spark"})
      scenes.templates[fx] = [this, fx](World& w, GameObject* parent) {
        GameObject& o = w.createObject(fx, parent);
        made.push_back(fx);
        return &o;
      };
    world.setSceneSource(&scenes);
  }
  void post(const std::string& n) { NotificationCenter::DefaultCenter(world)->PostNotification(nullptr, n); }
  void frame() { world.step(0.02f); }
  void run(double s) {
    // Rounds up to whole frames of 0.02 seconds: run(1.5) takes about 75 of them.
    for (double t = 0; t < s; t += 0.02) frame();
  }
  // The slot's copy is its root; liveness is checked through it.
  [[nodiscard]] bool alive(const Ref<GameObject>& object) const { return object.get() != nullptr; }

  CtrlBombaRandom& bomb(Vec2 at = {2, 0.5f}) {
    GameObject& b = world.createObject("bomb");
    b.setPosition(at);
    GameObject& s = world.createObject("sprite", &b);
    // The renderer sits on a child, and the fixture keeps a pointer to it so that a test can see
    // the bomb change its layer.
    sprite = &s.addComponent<SpriteRenderer>();
    sprite->sortingLayer = 10;
    auto& c = b.addComponent<CtrlBombaRandom>();
    c.efectoBomba = {"boom"};
    root = &b;
    // The bomb gets one frame before the test touches it, and the record is cleared afterwards, so
    // bus.posts starts empty.
    frame();
    bus.clear();
    return c;
  }
  CtrlGhostSkull& skull(bool isRandom) {
    GameObject& o = world.createObject("skull");
    o.setPosition({2, 0.5f});
    auto& c = o.addComponent<CtrlGhostSkull>();
    // Decides whether the skull belongs to the random point, and so whether its end posts
    // randomfree.
    c.isRandom = isRandom;
    c.skullEfect = {"burst"};
    root = &o;
    frame();
    bus.clear();
    return c;
  }
  // The copy as the random point makes it: root, walking child, skeleton below it.
  CtrlLittleBonyRandom& skeleton(Vec2 at = {9.75f, -3.9f}) {
    // The three levels are built as one batch, and the links between them are in place before the
    // first frame runs.
    world.beginBatch();
    GameObject& r = world.createObject("copy");
    r.setPosition(at);
    GameObject& walk = world.createObject("walk", &r);
    walk.addComponent<Animator>().controller = "test_walk";
    GameObject& s = world.createObject("skeleton", &walk);
    s.addComponent<Animator>().controller = "test_bony";
    sprite = &s.addComponent<SpriteRenderer>();
    auto& col = s.addComponent<Collider2D>();
    // Half of this width, 0.4, plus half of the test player's 1.5 makes contact begin 1.15 units
    // from the player's centre.
    col.size = {0.8f, 1.6f};
    auto& c = s.addComponent<CtrlLittleBonyRandom>();
    // The walk is played by this parent, not by the skeleton itself; stopping the skeleton means
    // disabling the parent's Animator.
    c.littleForAnim = &walk;
    c.efectoSangre = {"blood"};
    c.recibeGolpe = {"spark"};
    root = &r;
    world.endBatch();
    frame();
    bus.clear();
    return c;
  }

  World world;
  test::LambdaScenes scenes;
  test::BusRecorder bus;
  std::vector<std::string> made;
  Ref<GameObject> root;
  SpriteRenderer* sprite = nullptr;
};

// ---------------------------------------------------------------- bomb

TEST_F(RandomEnemyTest, ATappedBombIsCreditedAndFreesThePoint) {
  bomb().explotaBomba();
  // A tap frees the point before it posts the player's shot and the credit, and the full list
  // fixes that order.
  EXPECT_EQ(bus.posts, (std::vector<std::string>{"randomfree", "dispara", "bombaDestruida"}));
  EXPECT_EQ(made, std::vector<std::string>{"boom"});
  frame();
  EXPECT_FALSE(alive(root));
}

TEST_F(RandomEnemyTest, OnlyTheLowerShotsSetTheBombOffAndWithoutCredit) {
  struct Case {
    std::string shot;
    bool explodes;
  };
  // Two of the nine notifications, muerteV3 and muerteSkull, set the bomb off. The rest leave it
  // flying, endingWave included.
  const Case cases[] = {{"muerteV1", false},     {"muerteV2", false},    {"muerteV3", true},
                        {"muertePuerta", false}, {"muerteBush", false},  {"muerteCactus", false},
                        {"muerteSkull", true},   {"muerteCielo", false}, {"endingWave", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shot);
    made.clear();
    bomb();
    post(c.shot);
    frame();
    EXPECT_EQ(alive(root), !c.explodes);
    // Even when the bomb explodes, these stay absent: a zone's shot brings no credit and costs no
    // life. The point is still freed.
    EXPECT_EQ(bus.only({"dispara", "bombaDestruida", "DisparoZombie"}), std::vector<std::string>{});
    EXPECT_EQ(bus.count("randomfree"), c.explodes ? 1 : 0);
    EXPECT_EQ(made.size(), c.explodes ? 1u : 0u);
    // A bomb that survived its row is removed by hand; otherwise it would also hear the next row's
    // notification and spoil the counts.
    if (alive(root)) world.destroy(*root.get());
    frame();
  }
}

TEST_F(RandomEnemyTest, ALowerBandTapExplodesTheBombTwiceInItsLastFrame) {
  bomb();
  post("muerteV3");
  post("muertePuerta");
  post("muerteSkull");
  // The first and third posts each explode it, since no frame runs in between; muertePuerta adds
  // nothing. The point is therefore freed twice, and whoever listens for randomfree has to expect
  // that.
  EXPECT_EQ(bus.count("randomfree"), 2);
  EXPECT_EQ(made, (std::vector<std::string>{"boom", "boom"}));
  frame();
  EXPECT_FALSE(alive(root));
}

TEST_F(RandomEnemyTest, ABombReachingThePlayerBlowsUpThenCostsALife) {
  CtrlBombaRandom& b = bomb();
  b.changeLayer();
  EXPECT_EQ(sprite->sortingLayer, CtrlBombaRandom::kZombiesLayer);
  // Reaching the player uses the same explosion and freeing as a shot, followed by DisparoZombie
  // and without the credit of a tap.
  b.disparoZombie();
  EXPECT_EQ(bus.posts, (std::vector<std::string>{"randomfree", "DisparoZombie"}));
  EXPECT_EQ(made, std::vector<std::string>{"boom"});
}

// ---------------------------------------------------------------- ghost skull

TEST_F(RandomEnemyTest, SkullBurstsCreditedOrNotAndOnlyTheRandomOneFreesThePoint) {
  struct Case {
    bool isRandom;
    std::string how;  // "tap", or a notification
    std::vector<std::string> posts;
  };
  // Every row ends with one burst and the skull's removal; the rows differ in what is posted. Only
  // a tap gives credit, and only a random skull frees the point.
  const Case cases[] = {
      {true, "tap", {"calaveraMuerta", "dispara", "randomfree"}},
      {false, "tap", {"calaveraMuerta", "dispara"}},
      {true, "muerteV1", {"randomfree"}},
      {true, "muerteV3", {"randomfree"}},
      {false, "muerteV1", {}},
      {true, "bossEnd", {"randomfree"}},
      {false, "bossKilled", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how + (c.isRandom ? " random" : " boss"));
    made.clear();
    CtrlGhostSkull& s = skull(c.isRandom);
    if (c.how == "tap") s.explotaSkull();
    else post(c.how);
    // The filter leaves out the notification that the test itself posted, so an empty list means
    // that the skull posted none of these four.
    EXPECT_EQ(bus.only({"calaveraMuerta", "dispara", "randomfree", "DisparoZombie"}), c.posts);
    EXPECT_EQ(made, std::vector<std::string>{"burst"});
    frame();
    EXPECT_FALSE(alive(root));
  }
}

TEST_F(RandomEnemyTest, ARandomSkullShotTwiceInItsLastFrameBurstsTwiceAndFreesThePointTwice) {
  skull(true);
  post("muerteV1");  // the upper band
  post("muerteV3");  // and the lower band, in the same frame
  EXPECT_EQ(bus.count("randomfree"), 2);
  EXPECT_EQ(made, (std::vector<std::string>{"burst", "burst"}));
  // Being shot twice still gives no credit, because both shots came through zones and not through
  // a tap on the skull.
  EXPECT_EQ(bus.count("calaveraMuerta"), 0);
  frame();
  EXPECT_FALSE(alive(root));
}

TEST_F(RandomEnemyTest, SkullsOtherShotsPassThrough) {
  skull(true);
  // The list includes muerteSkull: despite its name it doesn't touch this skull, though it does
  // set off the bomb.
  for (const char* n : {"muerteV2", "muertePuerta", "muerteBush", "muerteCactus", "muerteSkull", "muerteCielo"})
    post(n);
  frame();
  EXPECT_TRUE(alive(root));
  EXPECT_TRUE(made.empty());
}

TEST_F(RandomEnemyTest, EndingWaveBurstsABossSkullButARandomOneFliesOn) {
  CtrlGhostSkull& r = skull(true);
  post("endingWave");
  frame();
  EXPECT_TRUE(alive(root));
  // The random skull survives the end of its wave but remembers it in this flag.
  EXPECT_TRUE(r.rondaTerminada);
  bus.clear();
  r.disparoZombie();  // it still reaches the player after its wave
  EXPECT_EQ(bus.posts, (std::vector<std::string>{"randomfree", "DisparoZombie"}));
  frame();
  EXPECT_FALSE(alive(root));

  // The random skull is already gone, so this endingWave reaches just the boss skull, which bursts
  // without freeing the random point.
  skull(false);
  post("endingWave");
  EXPECT_EQ(bus.count("randomfree"), 0);
  frame();
  EXPECT_FALSE(alive(root));
}

TEST_F(RandomEnemyTest, ASkullReachingThePlayerAfterTheBossDiedAndTheFightEndedHurtsNoOne) {
  struct Case {
    bool finalBoss, rondaTerminada;
    int hurts;
  };
  // The two flags matter only together: with either one alone the skull still hurts the player
  // once, and with both set it hurts no one.
  for (const Case c : {Case{false, false, 1}, Case{true, false, 1}, Case{false, true, 1}, Case{true, true, 0}}) {
    SCOPED_TRACE(std::to_string(c.finalBoss) + std::to_string(c.rondaTerminada));
    CtrlGhostSkull& s = skull(false);
    s.finalBoss = c.finalBoss;
    s.rondaTerminada = c.rondaTerminada;
    s.disparoZombie();
    EXPECT_EQ(bus.count("DisparoZombie"), c.hurts);
    EXPECT_EQ(bus.count("randomfree"), 0);
    frame();
  }
}

// ---------------------------------------------------------------- skeleton

TEST_F(RandomEnemyTest, SkeletonFlashesOnTheFirstHitAndDiesOnTheSecond) {
  CtrlLittleBonyRandom& s = skeleton();
  post("muertePuerta");
  // The record starts with the test's own notification, followed by the skeleton's answer to the
  // hit.
  EXPECT_EQ(bus.posts, (std::vector<std::string>{"muertePuerta", "disparaFrente"}));
  EXPECT_EQ(sprite->color, (gfx::Color{1, 0, 0, 1}));
  EXPECT_EQ(made, std::vector<std::string>{"spark"});
  // The red flash is over within 0.1 seconds, when the sprite is back to white.
  run(0.1);
  EXPECT_EQ(sprite->color, (gfx::Color{1, 1, 1, 1}));
  // The hit effect's offset varies, so the test checks its bounds: 0.3 to either side and 0.5 up
  // or down.
  EXPECT_GE(s.efectoPos.x, -0.3f);
  EXPECT_LE(s.efectoPos.x, 0.3f);
  EXPECT_GE(s.efectoPos.y, -0.5f);
  EXPECT_LE(s.efectoPos.y, 0.5f);

  bus.clear();
  post("muerteSkull");
  EXPECT_EQ(bus.posts, (std::vector<std::string>{"muerteSkull", "esqueletoEliminado", "disparaFrente", "randomfree"}));
  // The fatal hit also makes a spark, and the blood follows it.
  EXPECT_EQ(made, (std::vector<std::string>{"spark", "spark", "blood"}));
  EXPECT_TRUE(s.muerto);
  frame();
  EXPECT_FALSE(alive(root)) << "the whole copy goes";
}

TEST_F(RandomEnemyTest, ALowerBandTapHitsTheSkeletonThreeTimesInOneFrame) {
  skeleton();
  post("muerteV3");
  post("muertePuerta");
  post("muerteSkull");
  // All three shots are answered because the skeleton stays until the frame runs. The second one
  // kills it, and the third posts disparaFrente without reporting the death or freeing the point
  // again.
  EXPECT_EQ(bus.count("disparaFrente"), 3);
  EXPECT_EQ(bus.count("esqueletoEliminado"), 1);
  EXPECT_EQ(bus.count("randomfree"), 1);
  frame();
  EXPECT_FALSE(alive(root));
}

TEST_F(RandomEnemyTest, TheDynamiteKillsASkeletonAtFullHealth) {
  skeleton();
  post("dinamitaExplotada");
  // The dynamite acts as two hits in a row, so the posts come in the same order as for two
  // separate shots.
  EXPECT_EQ(bus.only({"disparaFrente", "esqueletoEliminado", "randomfree"}),
            (std::vector<std::string>{"disparaFrente", "esqueletoEliminado", "disparaFrente", "randomfree"}));
  frame();
  EXPECT_FALSE(alive(root));
}

TEST_F(RandomEnemyTest, EndOfWaveOrBossFightRemovesTheSkeletonSilently) {
  for (const char* end : {"endingWave", "bossEnd", "bossKilled"}) {
    SCOPED_TRACE(end);
    made.clear();
    skeleton();
    post(end);
    // Comparing the whole record proves the silence: no credit, no shot and no randomfree. The
    // blood effect still appears.
    EXPECT_EQ(bus.posts, std::vector<std::string>{end});
    EXPECT_EQ(made, std::vector<std::string>{"blood"});
    frame();
    EXPECT_FALSE(alive(root));
  }
}

TEST_F(RandomEnemyTest, TheSkeletonWalksUntilItTouchesThePlayerThenAttacksUntilKilled) {
  GameObject& player = world.createObject("player");
  player.setTag("Player");
  player.setPosition({4, -3.9f});
  // With the player at x 4, contact starts near 5.15. The skeleton sets out from 9.75 at 2 units a
  // second, so it gets there after about 2.3 seconds.
  player.addComponent<Collider2D>().size = {1.5f, 2.f};
  GameObject& rock = world.createObject("rock");  // anything else on its way is ignored
  rock.setPosition({8, -3.9f});
  rock.addComponent<Collider2D>().size = {1, 1};
  CtrlLittleBonyRandom& s = skeleton();
  Animator* walk = s.zombieParentAnimator.get();
  ASSERT_NE(walk, nullptr);
  EXPECT_EQ(walk, root->child(0)->getComponent<Animator>());

  // By now the skeleton is near x 6.7 and has already been touching the rock, whose contact starts
  // at 8.9, yet the walk goes on.
  run(1.5);
  EXPECT_TRUE(walk->enabled()) << "stopped by something that is not the player";
  EXPECT_EQ(bus.count("DisparoZombie"), 0);
  run(2.0);
  EXPECT_FALSE(walk->enabled());
  const Vec2 stoppedAt = s.gameObject().position();
  // The bound of 5.2 leaves a little room around the contact point of 5.15. Without the stop the
  // skeleton would be near 2.7 by this time.
  EXPECT_LT(stoppedAt.x, 4 + 1.2f);
  EXPECT_GT(stoppedAt.x, 4);
  run(2.0);
  EXPECT_EQ(s.gameObject().position(), stoppedAt);
  EXPECT_GE(bus.count("DisparoZombie"), 2);  // it keeps attacking

  // Two hits kill it while it attacks. The record is cleared once it is gone, so the last count
  // would reveal an attack that outlived it.
  post("muerteV3");
  post("muerteV3");
  frame();
  EXPECT_FALSE(alive(root));
  bus.clear();
  run(1.0);
  EXPECT_EQ(bus.count("DisparoZombie"), 0);
}

TEST_F(RandomEnemyTest, ADeadSkeletonNoLongerAttacks) {
  CtrlLittleBonyRandom& s = skeleton();
  s.disparoZombie();
  EXPECT_EQ(bus.posts, std::vector<std::string>{"DisparoZombie"});
  // Set by hand, which marks the skeleton dead without removing it, so its methods can still be
  // called.
  s.muerto = true;
  bus.clear();
  s.disparoZombie();
  s.explotaDinamita();
  // The dead skeleton skips the attack, but explotaDinamita still posts its notification.
  EXPECT_EQ(bus.posts, std::vector<std::string>{"explotaDinamita"});
}

}  // namespace
}  // namespace wd
