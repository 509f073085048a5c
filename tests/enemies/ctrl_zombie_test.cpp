/*
 * Drives one zombie through kill notifications, storms, shots and unassisted exits, and checks
 * what it posts, where it ends up and how the player's hands react. The fixture builds a small
 * world with a parking object, a two-handed player and the zombie, then sends notifications
 * through the world's center while a recorder keeps what was posted in order. A zombie has to be
 * told onPosition before a kill can reach it; outPosition or death takes that back. The
 * parameterized tests run the same steps for the eight point codes, and the single tests cover the
 * disguise tag, firing, leaving and an unknown code.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/state/sound_manager.hpp"
#include "enemies/ctrl_zombie.hpp"
#include "platform/anim/controller.hpp"
#include "platform/sound/audio_service.hpp"
#include "platform/sound/audio_source.hpp"
#include "player/ctrl_personaje.hpp"
#include "tests/support/engine_test_support.hpp"
#include "tests/support/bus_recorder.hpp"
#include "sounds/sounds.hpp"

namespace wd {
namespace {

// The sounds the game plays are its own.
[[maybe_unused]] const bool kSoundsInstalled = (sounds::install(), true);

// The bool aSalir alone moves the zombie between the two looping states, so reading it back tells
// whether the zombie was sent in again.
constexpr const char* kZombieAnim = R"({
  "parameters": {"aSalir": false},
  "states": {"parked": {"length": 1, "loop": true}, "out": {"length": 1, "loop": true}},
  "transitions": [{"from": "parked", "to": "out", "when": {"aSalir": true}},
                  {"from": "out", "to": "parked", "when": {"aSalir": false}}]
})";
// Each shot state lasts 0.2 s and falls back to idle, so a hand's state must be read right after
// the hit, before enough steps have passed.
constexpr const char* kHandAnim = R"({
  "states": {"idle": {"length": 1, "loop": true}, "DUp": {"length": 0.2, "next": "idle"},
             "DFront": {"length": 0.2, "next": "idle"}, "IUp": {"length": 0.2, "next": "idle"},
             "IFront": {"length": 0.2, "next": "idle"}}
})";

// No row of kCases dies from muerteCielo; it is here as one more notification that must be
// ignored.
const std::vector<std::string> kKills = {"muerteV1",   "muerteV2",     "muerteV3",    "muertePuerta",
                                         "muerteBush", "muerteCactus", "muerteSkull", "muerteCielo"};

// One row per point code: which notification kills there and what must follow from it.
struct PointCase {
  int code;
  std::string killedBy;
  std::vector<std::string> posts;  // counters, score and free notifications, in order
  std::string storm;               // posted by onPosition while a storm runs; empty: none
  std::string rightHandState;      // the first shot of a battle uses the right hand
  Vec2 bloodOffset;
};

void PrintTo(const PointCase& c, std::ostream* os) { *os << "code " << c.code; }

// Codes 0 to 3 end with casaMuerto and shift the blood to the left, while 4 to 6 end with
// fueraCasaMuerto and no shift. Code 7 shares muertePuerta with code 3 but counts as
// corredorMuerto, frees mohawkfree and posts neither of the two.
const std::vector<PointCase> kCases = {
    {0, "muerteV1", {"PistoleroMuerto", "zombieMuerto", "V1free", "casaMuerto"}, "rayoAV1", "DUp", {-3, -0.3f}},
    {1, "muerteV2", {"PistoleroMuerto", "zombieMuerto", "V2free", "casaMuerto"}, "rayoAV2", "DUp", {-3, -0.3f}},
    {2, "muerteV3", {"PistoleroMuerto", "zombieMuerto", "V3free", "casaMuerto"}, "rayoAV3", "DFront", {-3, -0.3f}},
    {3,
     "muertePuerta",
     {"PistoleroMuerto", "zombieMuerto", "puertafree", "casaMuerto"},
     "rayoAPuerta",
     "DFront",
     {-4.5f, -0.3f}},
    {4, "muerteBush", {"PistoleroMuerto", "zombieMuerto", "bushfree", "fueraCasaMuerto"}, "rayoABush", "DUp", {0, 0}},
    {5,
     "muerteCactus",
     {"PistoleroMuerto", "zombieMuerto", "cactusfree", "fueraCasaMuerto"},
     "rayoACactus",
     "DUp",
     {0, 0}},
    {6,
     "muerteSkull",
     {"PistoleroMuerto", "zombieMuerto", "skullfree", "fueraCasaMuerto"},
     "rayoASkull",
     "DFront",
     {0, 0}},
    {7, "muertePuerta", {"corredorMuerto", "zombieMuerto", "mohawkfree"}, "", "DFront", {0, 0}},
};

// Filtering by this list drops the kill notifications the tests post themselves, so that the rest
// can be compared as an exact ordered list.
const std::vector<std::string> kWatched = {"PistoleroMuerto", "corredorMuerto", "disfrazadoMuerto", "zombieMuerto",
                                           "V1free",          "V2free",         "V3free",           "puertafree",
                                           "bushfree",        "cactusfree",     "skullfree",        "mohawkfree",
                                           "casaMuerto",      "fueraCasaMuerto"};

class ZombieTest : public ::testing::Test {
 protected:
  void SetUp() override {
    anim::ControllerLibrary::global().add("test_zombie", kZombieAnim);
    anim::ControllerLibrary::global().add("test_hand", kHandAnim);
    // Keeps a pointer to each blood object, so a test can count them and read their positions.
    scenes.templates["blood"] = [this](World& w, GameObject* parent) {
      GameObject& o = w.createObject("blood", parent);
      bloods.push_back(&o);
      return &o;
    };
    world.setSceneSource(&scenes);
  }

  // Fields and child objects are set inside the batch, before the first step runs. The zombie
  // stands at (2, 3) with its torso at (3, 3.5), far from the parking object at (-40, -40), so its
  // position shows whether it was parked.
  CtrlZombie& build(int code, const std::string& tag = "") {
    world.beginBatch();
    auto& off = world.createObject("off");
    off.setPosition({-40, -40});
    auto& player = world.createObject("player");
    auto& right = world.createObject("right", &player);
    auto& left = world.createObject("left", &player);
    right.addComponent<Animator>().controller = "test_hand";
    left.addComponent<Animator>().controller = "test_hand";
    hero = &player.addComponent<CtrlPersonaje>();
    hero->manoD = right.getComponent<Animator>();
    hero->manoI = left.getComponent<Animator>();
    auto& z = world.createObject("zombie");
    z.setTag(tag);
    z.setPosition({2, 3});
    auto& body = world.createObject("body", &z);
    auto& torso = world.createObject("torso", &body);
    torso.setLocalPosition({1, 0.5f});
    z.addComponent<Animator>().controller = "test_zombie";
    auto& c = z.addComponent<CtrlZombie>();
    c.OffZombies = &off;
    c.personaje = &player;
    c.tipeOfZombie = code;
    c.efectoSangre = {"blood"};
    world.endBatch();
    world.step(0.01f);
    // The slot brings it out.
    z.getComponent<Animator>()->setBool("aSalir", true);
    return c;
  }
  void post(const std::string& n) { NotificationCenter::DefaultCenter(world)->PostNotification(nullptr, n); }
  // Advances in whole steps of 0.05 s, rounding up when s is not a multiple.
  void run(double s) {
    for (double t = 0; t < s; t += 0.05) world.step(0.05f);
  }

  World world;
  test::LambdaScenes scenes;
  test::BusRecorder bus;
  CtrlPersonaje* hero = nullptr;
  std::vector<GameObject*> bloods;
};

class ZombiePoints : public ZombieTest, public ::testing::WithParamInterface<PointCase> {};

// Takes the zombie from unreachable, through the wrong notifications, to its own kill, and then
// waits until it can be used again.
TEST_P(ZombiePoints, DiesOnlyOnItsPointsKillWhileHittable) {
  const PointCase& pc = GetParam();
  CtrlZombie& z = build(pc.code);
  for (const auto& k : kKills) post(k);  // still coming out: nothing can hit it
  EXPECT_FALSE(z.muerto);
  EXPECT_EQ(bus.only(kWatched), std::vector<std::string>{});

  z.onPosition();
  EXPECT_TRUE(z.hittable());
  for (const auto& k : kKills)
    if (k != pc.killedBy) post(k);
  EXPECT_FALSE(z.muerto) << "killed by a notification for another point";

  post(pc.killedBy);
  post(pc.killedBy);  // a second hit in the same frame finds it dead already
  EXPECT_TRUE(z.muerto);
  EXPECT_FALSE(z.hittable());
  // The whole list is compared, so a second death from the repeated post would show up as doubled
  // entries.
  EXPECT_EQ(bus.only(kWatched), pc.posts);
  EXPECT_EQ(z.gameObject().position(), (Vec2{-40, -40}));
  EXPECT_FALSE(z.gameObject().getComponent<Animator>()->getBool("aSalir"));
  // Read with no step since the kill, while the hand is still in its shot state.
  EXPECT_EQ(hero->manoD->currentStateName(), pc.rightHandState);
  EXPECT_TRUE(hero->manoDerUsada);

  // Blood where the zombie stood (the runner: where its body was), shifted by the point's offset.
  ASSERT_EQ(bloods.size(), 1u);
  // The torso gives (2 + 1, 3 + 0.5) = (3, 3.5) for code 7. For code 0 the blood lands at (2 - 3,
  // 3 - 0.3) = (-1, 2.7).
  Vec2 base = pc.code == 7 ? Vec2{3, 3.5f} : Vec2{2, 3};
  EXPECT_NEAR(bloods[0]->position().x, base.x + pc.bloodOffset.x, 1e-4);
  EXPECT_NEAR(bloods[0]->position().y, base.y + pc.bloodOffset.y, 1e-4);

  // The dead flag wears off with time, which lets the same object come out again.
  run(1.1);
  EXPECT_FALSE(z.muerto);
}

// The call is made on arrival, so the zombie has to leave and arrive again once the storm has
// begun.
TEST_P(ZombiePoints, StormCallOnReachingThePoint) {
  const PointCase& pc = GetParam();
  CtrlZombie& z = build(pc.code);
  z.onPosition();
  z.outPosition();
  EXPECT_FALSE(z.hittable());
  post("activaTormenta");
  // Drops the test's own storm post, because the next check compares everything recorded and not
  // just the watched names.
  bus.clear();
  z.onPosition();
  std::vector<std::string> expected;
  // Code 7 has no storm name and must stay silent.
  if (!pc.storm.empty()) expected.push_back(pc.storm);
  EXPECT_EQ(bus.posts, expected);
  post("desactivaTormenta");
  bus.clear();
  z.outPosition();
  z.onPosition();
  EXPECT_EQ(bus.posts, std::vector<std::string>{});
}

// The code makes the test name, such as code3, so codes in kCases have to stay unique.
INSTANTIATE_TEST_SUITE_P(EveryPoint, ZombiePoints, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return "code" + std::to_string(test.param.code); });

// The tag adds disfrazadoMuerto in second place; the rest is the normal list of code 1.
TEST_F(ZombieTest, DisguisedZombieCountsItselfRightAfterTheGunman) {
  CtrlZombie& z = build(1, "ZombieGirl");
  z.onPosition();
  post("muerteV2");
  EXPECT_EQ(bus.only(kWatched),
            (std::vector<std::string>{"PistoleroMuerto", "disfrazadoMuerto", "zombieMuerto", "V2free", "casaMuerto"}));
}

TEST_F(ZombieTest, FiresOnlyWhileAlive) {
  // The effects source of the game's sound manager, to hear the shots.
  auto& sm = world.createObject("SoundManager").addComponent<SoundManager>();
  auto& sfx = world.createObject("Sfx").addComponent<AudioSource>();
  sm.sourceSfx = &sfx;
  // The count is a running total for this source, so it stays at 1 when a later call makes no
  // sound.
  auto shots = [&] { return AudioService::current().mixer().oneShotCount(sfx.mixerSource()); };
  CtrlZombie& z = build(0);
  z.disparoZ = {"enemy_shot"};
  z.onPosition();
  z.disparoZombie();
  EXPECT_EQ(bus.count("DisparoZombie"), 1);
  EXPECT_EQ(shots(), 1);
  z.zombieSfx = {};  // the death cry is not what this test listens for
  post("muerteV1");
  z.disparoZombie();  // a key frame that comes after the death
  // Arriving while dead must not make it hittable again, which the hittable check below confirms.
  z.onPosition();
  EXPECT_EQ(bus.count("DisparoZombie"), 1);
  EXPECT_EQ(shots(), 1) << "no sound from a dead zombie";
  EXPECT_FALSE(z.hittable());
  // Once the dead flag has worn off the shot works again, although nothing has called onPosition
  // since.
  run(1.1);
  z.disparoZombie();
  EXPECT_EQ(bus.count("DisparoZombie"), 2);
}

// Leaving shares the slot release and the parking with a death, but adds no kill counters and sets
// no dead flag.
TEST_F(ZombieTest, LeavingOnItsOwnFreesTheSlotWithoutAKill) {
  CtrlZombie& z = build(4);
  z.onPosition();
  z.dejaLibre();
  EXPECT_EQ(bus.only(kWatched), (std::vector<std::string>{"bushfree", "fueraCasaMuerto"}));
  EXPECT_EQ(z.gameObject().position(), (Vec2{-40, -40}));
  EXPECT_FALSE(z.hittable());
  EXPECT_FALSE(z.muerto);
  EXPECT_EQ(hero->manoD->currentStateName(), "idle");  // no shot
}

// With code 9 there is no slot to free, so dejaLibre posts none of the watched names and leaves
// the zombie at (2, 3) instead of parking it.
TEST_F(ZombieTest, UnknownPointCodeNeverBecomesHittableNorFreesASlot) {
  CtrlZombie& z = build(9);
  z.onPosition();
  EXPECT_FALSE(z.hittable());
  EXPECT_EQ(z.efectoPos, (Vec2{0, 0}));
  z.dejaLibre();
  EXPECT_EQ(bus.only(kWatched), std::vector<std::string>{});
  EXPECT_EQ(z.gameObject().position(), (Vec2{2, 3}));
}

}  // namespace
}  // namespace wd
