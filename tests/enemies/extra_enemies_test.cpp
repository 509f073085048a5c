// The rifle, fat and space zombies and the hostage: hits they take, what they post and in which
// order, their effects, red flashes and where they end up.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "enemies/ctrl_fat.hpp"
#include "enemies/ctrl_girl.hpp"
#include "enemies/ctrl_rifle.hpp"
#include "enemies/ctrl_space_zombie.hpp"
#include "platform/anim/controller.hpp"
#include "platform/render/components.hpp"
#include "player/ctrl_personaje.hpp"
#include "tests/support/engine_test_support.hpp"
#include "tests/support/bus_recorder.hpp"

namespace wd {
namespace {

// bringOut sets aSalir, and an enemy that dies or leaves is expected to have cleared it again.
constexpr const char* kEnemyAnim = R"({
  "parameters": {"aSalir": false},
  "states": {"parked": {"length": 1, "loop": true}, "out": {"length": 1, "loop": true}},
  "transitions": [{"from": "parked", "to": "out", "when": {"aSalir": true}},
                  {"from": "out", "to": "parked", "when": {"aSalir": false}}]
})";
constexpr const char* kHandAnim = R"({
  "states": {"idle": {"length": 1, "loop": true}, "DUp": {"length": 0.2, "next": "idle"},
             "DFront": {"length": 0.2, "next": "idle"}, "IUp": {"length": 0.2, "next": "idle"},
             "IFront": {"length": 0.2, "next": "idle"}}
})";

// Used both to shoot at the enemies and, in posted(), to tell the test's own shots from what the
// enemies post.
const std::vector<std::string> kKills = {"muerteV1",   "muerteV2",     "muerteV3",    "muertePuerta",
                                         "muerteBush", "muerteCactus", "muerteSkull", "muerteCielo"};
// Slot releases of the points and of the special enemies, for checking that none of them was
// posted.
const std::vector<std::string> kFree = {"V1free",     "V2free",    "V3free",     "puertafree", "bushfree",
                                        "cactusfree", "skullfree", "mohawkfree", "fatfree",    "spacefree"};

struct Effect {
  std::string name;
  Vec2 at;
};

// Shared world for the four enemies. SetUp opens a batch, the derived fixture adds its enemy to it
// and bringOut closes it, so a test calls its build helper once and first.
class SpecialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    anim::ControllerLibrary::global().add("test_enemy", kEnemyAnim);
    anim::ControllerLibrary::global().add("test_hand", kHandAnim);
    // The name is captured by value, because the loop variable is gone by the time a template
    // runs. The effects land in one list, so their order across kinds can be checked too.
    for (const char* fx : {"blood", "spark", "debris", "ball"})
      scenes.templates[fx] = [this, fx](World& w, GameObject* parent) {
        GameObject& o = w.createObject(fx, parent);
        made.push_back({fx, Ref<GameObject>(o)});
        return &o;
      };
    world.setSceneSource(&scenes);
    // Left open on purpose: the enemy still has to be added, and bringOut ends the batch.
    world.beginBatch();
    off = &world.createObject("off");
    off->setPosition({-40, -40});
    GameObject& player = world.createObject("player");
    auto& right = world.createObject("right", &player);
    auto& left = world.createObject("left", &player);
    right.addComponent<Animator>().controller = "test_hand";
    left.addComponent<Animator>().controller = "test_hand";
    hero = &player.addComponent<CtrlPersonaje>();
    hero->manoD = right.getComponent<Animator>();
    hero->manoI = left.getComponent<Animator>();
    personaje = &player;
  }

  // An enemy root at `at` with a body child and a torso grandchild (1, 0.5) further on.
  GameObject& enemyObject(Vec2 at, const std::string& tag = "") {
    // The torso ends up at `at` + (1, 0.5), since the body has no offset. Body and torso both
    // carry sprites so that the red flash can be checked on more than one level.
    GameObject& z = world.createObject("enemy");
    z.setTag(tag);
    z.setPosition(at);
    GameObject& body = world.createObject("body", &z);
    body.addComponent<SpriteRenderer>();
    GameObject& torso = world.createObject("torso", &body);
    torso.setLocalPosition({1, 0.5f});
    torso.addComponent<SpriteRenderer>();
    z.addComponent<Animator>().controller = "test_enemy";
    return z;
  }
  // Ends the build, lets the scene start and sends the enemy out as its slot does.
  void bringOut(GameObject& z) {
    // The bool is set after the first step and given one more step to take effect. Clearing the
    // recorder and the effects last lets a test start from empty lists.
    world.endBatch();
    world.step(0.01f);
    z.getComponent<Animator>()->setBool("aSalir", true);
    world.step(0.01f);
    bus.clear();
    made.clear();
  }
  void post(const std::string& n) { NotificationCenter::DefaultCenter(world)->PostNotification(nullptr, n); }
  // Steps of 0.01 s are fine enough to look just after the short red flash.
  void run(double s) {
    for (double t = 0; t < s; t += 0.01) world.step(0.01f);
  }
  [[nodiscard]] std::vector<std::string> effects() const {
    std::vector<std::string> out;
    for (auto& e : made) out.push_back(e.name);
    return out;
  }
  // Reads where the effect object is now, not where it was made; an index past the end throws.
  [[nodiscard]] Vec2 effectAt(size_t i) const { return made.at(i).object->position(); }
  // What the enemies posted: the shots the test itself posts left out.
  [[nodiscard]] std::vector<std::string> posted() const {
    // Drops the eight kill names and dinamitaExplotada, whoever posted them. The similar
    // explotaDinamita is kept, as the fat zombie posts it itself.
    std::vector<std::string> out;
    for (const auto& p : bus.posts)
      if (std::find(kKills.begin(), kKills.end(), p) == kKills.end() && p != "dinamitaExplotada") out.push_back(p);
    return out;
  }
  static void expectAt(Vec2 got, Vec2 want) {
    // The small tolerance absorbs float rounding in sums such as 3 - 0.3f.
    EXPECT_NEAR(got.x, want.x, 1e-5);
    EXPECT_NEAR(got.y, want.y, 1e-5);
  }
  // Every kill notification but `except`, as the zones and power-ups could post them.
  void postAllKillsBut(const std::string& except) {
    // No kill has an empty name, so passing "" posts all eight.
    for (const auto& k : kKills)
      if (k != except) post(k);
  }
  // Returns false when no sprite is found, so a missing hierarchy cannot pass as coloured.
  static bool allColoured(GameObject& root, gfx::Color c) {
    std::vector<SpriteRenderer*> sprites;
    root.getComponentsInChildren(sprites, true);
    for (auto* s : sprites)
      if (!(s->color == c)) return false;
    return !sprites.empty();
  }

  struct Made {
    std::string name;
    Ref<GameObject> object;
  };
  World world;
  test::LambdaScenes scenes;
  test::BusRecorder bus;
  std::vector<Made> made;
  GameObject* off = nullptr;
  GameObject* personaje = nullptr;
  CtrlPersonaje* hero = nullptr;
};

// ---------------------------------------------------------------- rifle zombie

class RifleTest : public SpecialTest {
 protected:
  // With the default position the helmet sits at (2, 3 + 1.45) = (2, 4.45). The code sets which
  // slot is freed, while the argument of onPosition sets which shot reaches it.
  CtrlRifle& rifle(int code, Vec2 at = {2, 3}) {
    GameObject& z = enemyObject(at);
    helmet = &world.createObject("helmet", &z);
    helmet->setLocalPosition({0, 1.45f});
    auto& c = z.addComponent<CtrlRifle>();
    c.OffZombies = off;
    c.personaje = personaje;
    c.tipeOfZombie = code;
    c.casco = helmet;
    c.efectoSangre = {"blood"};
    c.efectoRoto = {"debris"};
    c.recibeGolpe = {"spark"};
    bringOut(z);
    return c;
  }
  GameObject* helmet = nullptr;
};

// Two lives: the first hit costs the helmet and one life, and the second runs the whole death and
// resets the zombie for its next turn.
TEST_F(RifleTest, FirstHitTakesTheHelmetSecondKillsInOrder) {
  CtrlRifle& z = rifle(1);
  z.onPosition(2);
  post("muerteV2");
  EXPECT_FALSE(helmet->activeSelf());
  EXPECT_EQ(effects(), (std::vector<std::string>{"spark", "debris"}));
  // The spark appears at the helmet, before the debris.
  expectAt(effectAt(0), {2, 4.45f});
  EXPECT_EQ(z.vidaZombie, 1);
  EXPECT_EQ(hero->manoD->currentStateName(), "DUp");  // the player fires at the window
  EXPECT_EQ(posted(), std::vector<std::string>{});    // nothing counted yet
  EXPECT_TRUE(z.onV2);                                // still out, still hittable

  // Leaves just the effects of the second hit in the list.
  made.clear();
  post("muerteV2");
  EXPECT_EQ(posted(), (std::vector<std::string>{"escopeteroMuerto", "zombieMuerto", "V2free"}));
  // The hands take turns, so the second shot comes from the left one.
  EXPECT_EQ(hero->manoI->currentStateName(), "IUp");  // a second shot
  EXPECT_EQ(effects(), std::vector<std::string>{"blood"});
  // The window offset gives (2 - 3.7, 3 - 0.3) = (-1.7, 2.7), measured from where it stood before
  // it was parked.
  expectAt(effectAt(0), {2 - 3.7f, 3 - 0.3f});
  EXPECT_TRUE(helmet->activeSelf());  // ready for the next time, at the parking place
  EXPECT_EQ(z.gameObject().position(), (Vec2{-40, -40}));
  EXPECT_EQ(z.vidaZombie, 2);
  EXPECT_TRUE(z.muerto);
  EXPECT_FALSE(z.hittable());
  EXPECT_FALSE(z.gameObject().getComponent<Animator>()->getBool("aSalir"));
  // A little over a second is enough for the dead flag to clear.
  run(1.05);
  EXPECT_FALSE(z.muerto);
}

TEST_F(RifleTest, TheClipsArgumentDecidesWhichShotReachesIt) {
  struct Case {
    int arg;
    std::string killedBy;  // empty: nothing reaches it
  };
  // 1 to 4 choose a window or the door; 0 and 5 lie just outside that range and leave it out of
  // reach.
  const Case cases[] = {{1, "muerteV1"}, {2, "muerteV2"}, {3, "muerteV3"}, {4, "muertePuerta"}, {0, ""}, {5, ""}};
  // The point code says window V1 throughout: only the argument counts.
  CtrlRifle& z = rifle(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    // Releases the previous row's visit. No time passes between rows, yet the zombie can be killed
    // again after this and a new onPosition. The release is posted too, hence the clear.
    z.dejaLibre();
    bus.clear();
    z.onPosition(c.arg);
    postAllKillsBut(c.killedBy);
    // A single wrong hit would already show as 1, because the first one takes a life.
    EXPECT_EQ(z.vidaZombie, 2) << "hit by another point's notification";
    if (c.killedBy.empty()) continue;
    post(c.killedBy);
    // The first post takes the helmet and the second kills, so one death is counted. The slot
    // freed is V1free in each killing row because the point code stays 0.
    post(c.killedBy);
    EXPECT_EQ(bus.count("zombieMuerto"), 1);
    EXPECT_EQ(bus.count("V1free"), 1);
  }
}

// Cover stops hits but not its own fire; death stops the fire as well.
TEST_F(RifleTest, CoveredItCannotBeHitAndFiresOnlyWhileAlive) {
  CtrlRifle& z = rifle(3, {-1, -2.5f});
  z.onPosition(4);
  z.outPosition();
  post("muertePuerta");
  EXPECT_EQ(z.vidaZombie, 2);
  z.disparoZombie();
  EXPECT_EQ(posted(), std::vector<std::string>{"DisparoZombie"});
  z.onPosition(4);
  post("muertePuerta");
  post("muertePuerta");
  // Index 2 is the blood, after the first hit's spark and debris. It lands at (-1 - 4.5, -2.5 -
  // 0.3) = (-5.5, -2.8).
  expectAt(effectAt(2), {-1 - 4.5f, -2.5f - 0.3f});  // the door's blood offset
  bus.clear();
  z.disparoZombie();
  EXPECT_EQ(posted(), std::vector<std::string>{});
}

// The argument 1 still makes it hittable, so it dies and is counted, but code 9 names no slot:
// nothing is freed and it is not parked.
TEST_F(RifleTest, UnknownPointFreesNoSlotAndStaysWhereItIs) {
  CtrlRifle& z = rifle(9);
  z.onPosition(1);
  post("muerteV1");
  post("muerteV1");
  EXPECT_EQ(posted(), (std::vector<std::string>{"escopeteroMuerto", "zombieMuerto"}));
  EXPECT_EQ(z.gameObject().position(), (Vec2{2, 3}));
  EXPECT_EQ(z.efectoPos, (Vec2{0, 0}));
}

// ---------------------------------------------------------------- fat zombie

class FatTest : public SpecialTest {
 protected:
  // Standing at (0.6, -3.2), its torso is at (1.6, -2.7), the point from which its effects are
  // measured.
  CtrlFat& fat() {
    GameObject& z = enemyObject({0.6f, -3.2f});
    auto& c = z.addComponent<CtrlFat>();
    c.OffZombies = off;
    c.personaje = personaje;
    c.efectoSangre = {"blood"};
    c.recibeGolpe = {"spark"};
    bringOut(z);
    return c;
  }
};

// Four hits spark and flash, the fifth kills. Hits before onPosition and after the death cost no
// life.
TEST_F(FatTest, TakesExactlyFiveDoorHitsWhileOut) {
  CtrlFat& z = fat();
  post("muertePuerta");  // still coming out
  EXPECT_EQ(z.vidaZombie, 5);
  z.onPosition();
  postAllKillsBut("muertePuerta");
  EXPECT_EQ(z.vidaZombie, 5);
  const Vec2 torso{1.6f, -2.7f};
  for (int hit = 1; hit <= 4; ++hit) {
    SCOPED_TRACE(hit);
    // Saved before the shot, because the hit uses this offset and then picks a new one for the
    // next hit.
    const Vec2 offset = z.efectoPos;
    EXPECT_GE(offset.x, -1.f);
    EXPECT_LE(offset.x, 0.3f);
    EXPECT_GE(offset.y, 0.5f);
    EXPECT_LE(offset.y, 2.f);
    post("muertePuerta");
    EXPECT_EQ(z.vidaZombie, 5 - hit);
    ASSERT_EQ(made.size(), static_cast<size_t>(hit));
    EXPECT_EQ(made.back().name, "spark");
    EXPECT_NEAR(effectAt(made.size() - 1).x, torso.x + offset.x, 1e-5);
    EXPECT_NEAR(effectAt(made.size() - 1).y, torso.y + offset.y, 1e-5);
    EXPECT_NE(z.efectoPos, offset) << "the next hit lands elsewhere";
    EXPECT_TRUE(allColoured(z.gameObject(), {1, 0, 0, 1}));
    // The flash must be over within 0.06 s, so sprites are red right after the hit and white here.
    run(0.06);
    EXPECT_TRUE(allColoured(z.gameObject(), {1, 1, 1, 1}));
  }
  EXPECT_EQ(posted(), std::vector<std::string>{});
  EXPECT_TRUE(hero->manoDerUsada == false);              // four shots: right, left, right, left
  // The fourth shot was about 0.06 s ago, still inside the 0.2 s of the shot state.
  EXPECT_EQ(hero->manoI->currentStateName(), "IFront");  // point code 2 shoots to the front

  post("muertePuerta");
  EXPECT_EQ(posted(), (std::vector<std::string>{"obesoMuerto", "zombieMuerto", "fatfree"}));
  EXPECT_EQ(effects().back(), "blood");
  // The blood appears one unit above the torso, at y = -2.7 + 1 = -1.7, without the changing spark
  // offset.
  EXPECT_NEAR(effectAt(made.size() - 1).y, torso.y + 1, 1e-5);
  // It stays where it died, ready for five hits again.
  EXPECT_EQ(z.gameObject().position(), (Vec2{0.6f, -3.2f}));
  EXPECT_EQ(z.vidaZombie, 5);
  EXPECT_FALSE(z.onScene);
  bus.clear();
  // It is no longer on scene, so another door shot neither hurts it nor posts anything.
  post("muertePuerta");
  EXPECT_EQ(posted(), std::vector<std::string>{});
}

// Unlike door shots, the explosion needs no onPosition and kills at once with five lives left. The
// dead flag then blocks its shot until it wears off.
TEST_F(FatTest, TheDynamiteKillsItWhateverItsState) {
  CtrlFat& z = fat();
  post("dinamitaExplotada");  // not even out yet
  EXPECT_EQ(posted(), (std::vector<std::string>{"obesoMuerto", "zombieMuerto", "fatfree"}));
  EXPECT_TRUE(z.muerto);
  bus.clear();
  z.disparoZombie();  // dead: no shot
  EXPECT_EQ(posted(), std::vector<std::string>{});
  // Past the second for which it counts as dead, so it can fire and set off the dynamite again.
  run(1.05);
  z.disparoZombie();
  z.explotaDinamita();
  EXPECT_EQ(posted(), (std::vector<std::string>{"DisparoZombie", "explotaDinamita"}));
}

// ---------------------------------------------------------------- space zombie

class SpaceTest : public SpecialTest {
 protected:
  // The glass hangs from the torso, at (5.5 + 1, 3 + 0.5 + 0.5) = (6.5, 4), and the gun is at (5,
  // 3.2). child(0) is the body only because enemyObject adds it first, so new children must come
  // after it.
  CtrlSpaceZombie& space() {
    GameObject& z = enemyObject({5.5f, 3});
    glass = &world.createObject("glass", z.child(0)->child(0));
    glass->setLocalPosition({0, 0.5f});
    gun = &world.createObject("gun", &z);
    gun->setLocalPosition({-0.5f, 0.2f});
    auto& c = z.addComponent<CtrlSpaceZombie>();
    c.OffZombies = off;
    c.personaje = personaje;
    c.efectoSangre = {"blood"};
    c.recibeGolpe = {"spark"};
    c.efectoRoto = {"debris"};
    c.efectoBola = {"ball"};
    c.cristal = glass;
    c.spaceBody = z.child(0);
    c.bola = gun;
    bringOut(z);
    return c;
  }
  GameObject* glass = nullptr;
  GameObject* gun = nullptr;
};

// Three lives, and muerteCielo is the one kill that counts. The first hit also breaks the glass,
// and the third parks it and restores both glass and lives.
TEST_F(SpaceTest, OnlyTheSkyReachesItGlassBreaksFirstThirdHitKills) {
  CtrlSpaceZombie& z = space();
  z.onPosition();
  postAllKillsBut("muerteCielo");
  EXPECT_EQ(z.vidaZombie, 3);

  post("muerteCielo");
  EXPECT_FALSE(glass->activeSelf());
  // The first spark and the debris belong to the glass; the last spark is the normal mark of a
  // hit.
  EXPECT_EQ(effects(), (std::vector<std::string>{"spark", "debris", "spark"}));
  expectAt(effectAt(0), {6.5f, 4});  // at the glass
  EXPECT_TRUE(allColoured(z.gameObject(), {1, 0, 0, 1}));
  EXPECT_EQ(hero->manoD->currentStateName(), "DUp");  // the sky is shot upwards

  made.clear();
  // Read before the shot, as with the fat zombie, since the hit is marked at this offset. Here it
  // is added to the root position (5.5, 3), not to the torso.
  const Vec2 offset = z.efectoPos;
  post("muerteCielo");
  EXPECT_EQ(effects(), std::vector<std::string>{"spark"});  // the glass breaks only once
  EXPECT_NEAR(effectAt(0).x, 5.5f + offset.x, 1e-5);
  EXPECT_NEAR(effectAt(0).y, 3 + offset.y, 1e-5);
  EXPECT_EQ(posted(), std::vector<std::string>{});

  made.clear();
  post("muerteCielo");
  // The general count comes first here, before its own one, the reverse of the rifle and fat
  // zombies.
  EXPECT_EQ(posted(), (std::vector<std::string>{"zombieMuerto", "astronautaEliminado", "spacefree"}));
  EXPECT_EQ(effects(), (std::vector<std::string>{"spark", "blood"}));
  // One unit above the torso at (6.5, 3.5), so the place has to be taken before it moves to (-40,
  // -40).
  expectAt(effectAt(1), {6.5f, 4.5f});  // where it died, not where it is parked
  EXPECT_EQ(z.gameObject().position(), (Vec2{-40, -40}));
  EXPECT_TRUE(glass->activeSelf());
  EXPECT_EQ(z.vidaZombie, 3);
  EXPECT_FALSE(z.onScene);
}

TEST_F(SpaceTest, ItsShotHurtsAndThrowsABallItsClipMakesTheSound) {
  CtrlSpaceZombie& z = space();
  z.onPosition();
  z.disparoZombie();
  EXPECT_EQ(posted(), std::vector<std::string>{"DisparoZombie"});
  ASSERT_EQ(effects(), std::vector<std::string>{"ball"});
  // The ball starts at the gun shifted by (-2, -1), which is (3, 2.2).
  expectAt(effectAt(0), {5 - 2, 3.2f - 1});
  // Leaving also ends its reach, so the sky shot that follows costs no life.
  z.outPosition();  // out of reach: parked at once
  EXPECT_EQ(z.gameObject().position(), (Vec2{-40, -40}));
  post("muerteCielo");
  EXPECT_EQ(z.vidaZombie, 3);
}

// ---------------------------------------------------------------- hostage

class GirlTest : public SpecialTest {
 protected:
  // The code picks the point she frees and how her blood is placed.
  CtrlGirl& girl(int code, Vec2 at) {
    GameObject& z = enemyObject(at);
    auto& c = z.addComponent<CtrlGirl>();
    c.OffZombies = off;
    c.personaje = personaje;
    c.tipeOfZombie = code;
    c.efectoSangre = {"blood"};
    bringOut(z);
    return c;
  }
};

// Here blood is the final world position, not an offset from where she stood.
struct GirlCase {
  int code;
  Vec2 at;
  std::string freeName;
  Vec2 blood;
  std::string hand;
};
void PrintTo(const GirlCase& c, std::ostream* os) { *os << "code " << c.code; }

class GirlPoints : public GirlTest, public ::testing::WithParamInterface<GirlCase> {};

// She dies through a direct girlMuerta call, not through a kill notification. The DisparoZombie
// she posts first is the one the enemies post when they fire.
TEST_P(GirlPoints, ShootingHerCostsALifeThenTheScoreThenFreesHerPoint) {
  const GirlCase& c = GetParam();
  CtrlGirl& g = girl(c.code, c.at);
  postAllKillsBut("");  // the zones' shots never reach her
  EXPECT_EQ(posted(), std::vector<std::string>{});
  bus.clear();
  g.girlMuerta();
  EXPECT_EQ(posted(), (std::vector<std::string>{"DisparoZombie", "girlMuerta", c.freeName}));
  EXPECT_EQ(hero->manoD->currentStateName(), c.hand);
  ASSERT_EQ(effects(), std::vector<std::string>{"blood"});
  expectAt(effectAt(0), c.blood);
  EXPECT_EQ(g.gameObject().position(), (Vec2{-40, -40}));
  EXPECT_FALSE(g.gameObject().getComponent<Animator>()->getBool("aSalir"));
  // No dead flag: a second call repeats all of it.
  bus.clear();
  // Both lists are emptied so that the repeat is compared on its own.
  made.clear();
  g.girlMuerta();
  EXPECT_EQ(posted(), (std::vector<std::string>{"DisparoZombie", "girlMuerta", c.freeName}));
  EXPECT_EQ(effects(), std::vector<std::string>{"blood"});
}

// Code 0 gives (-4.25 - 2.7, 1 - 0.3) = (-6.95, 0.7). The door shifts by 3.5 and not by the 2.7 of
// the windows. Code 7 uses the torso instead: (-1 + 1, -3.9 + 0.5) = (0, -3.4).
INSTANTIATE_TEST_SUITE_P(Points, GirlPoints,
                         ::testing::Values(GirlCase{0, {-4.25f, 1}, "V1free", {-4.25f - 2.7f, 0.7f}, "DUp"},
                                           GirlCase{2, {-4.25f, -2.45f}, "V3free", {-4.25f - 2.7f, -2.75f}, "DFront"},
                                           GirlCase{3, {-1, -2.5f}, "puertafree", {-1 - 3.5f, -2.8f}, "DFront"},
                                           // blood at her body, two levels down
                                           GirlCase{7, {-1, -3.9f}, "mohawkfree", {0, -3.4f}, "DFront"}),
                         [](const auto& test) { return "code" + std::to_string(test.param.code); });

// Calling out and leaving posts just the release of her point, with no shot, score or blood.
TEST_F(GirlTest, SparedSheLeavesWithoutCostAndAnUnknownPointKeepsHer) {
  CtrlGirl& g = girl(1, {-1, 1});
  g.girlOut();
  g.dejaLibre();
  EXPECT_EQ(posted(), std::vector<std::string>{"V2free"});
  EXPECT_EQ(g.gameObject().position(), (Vec2{-40, -40}));
  EXPECT_EQ(effects(), std::vector<std::string>{});

  g.tipeOfZombie = 11;
  // She was parked by the first exit, so she is moved back; otherwise staying put could not be
  // told from being parked again.
  g.gameObject().setPosition({1, 1});
  bus.clear();
  g.dejaLibre();
  EXPECT_EQ(bus.only(kFree), std::vector<std::string>{});
  EXPECT_EQ(g.gameObject().position(), (Vec2{1, 1}));
}

}  // namespace
}  // namespace wd
