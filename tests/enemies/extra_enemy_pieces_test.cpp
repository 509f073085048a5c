// The special and random-point enemies as the battle loads them: the slots template with its
// pooled enemies, the player character and the attack zones, played through their real clips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/state/estado_juego.hpp"
#include "enemies/ctrl_fat.hpp"
#include "enemies/ctrl_girl.hpp"
#include "enemies/ctrl_little_bony_random.hpp"
#include "enemies/ctrl_rifle.hpp"
#include "enemies/ctrl_space_zombie.hpp"
#include "enemies/ctrl_zombie.hpp"
#include "platform/anim/controller.hpp"
#include "platform/render/components.hpp"
#include "platform/render/draw.hpp"
#include "platform/render/input.hpp"
#include "platform/scene/json_scene_source.hpp"
#include "spawn/ctrl_random_pool.hpp"
#include "spawn/slots.hpp"
#include "tests/support/battle_pieces.hpp"
#include "tests/support/bus_recorder.hpp"

namespace wd {
namespace {

// Loads the player, touch-zone and slot templates into one world and plays single enemies through
// their clips by stepping that world at a fixed rate. The usual path is to bring a pooled enemy to
// its marker, step until a condition holds, then tap a zone or a screen point. Results are read
// from the enemy's own fields and from the notifications the recorder has gathered. The recorder
// keeps adding up until it is cleared, so a test clears it before each phase it wants to judge
// alone. A parameterised fixture at the end does the same for the copies the random slot makes,
// one row per boss number.
class SpecialPieces : public ::testing::Test {
 protected:
  void SetUp() override {
    // The global pointer is set before the pieces load, so a component that reads it while loading
    // finds this fixture's state.
    EstadoJuego::estadoJuego = &state;
    test::registerBattlePieceClasses();
    // As in the battle scene: the zones first, so the enemies' own touch regions lie over them.
    ASSERT_TRUE(test::addBattlePieces(world, source, {"player/personaje", "player/zonas", "spawn/slots"}));
    world.step(kStep);
    // No wave runs: an enemy freeing its slot brings out nobody else.
    post("endingWave");
    // Cleared last, so neither the posts made while loading nor endingWave itself show up in a
    // test's counts.
    bus.clear();
  }
  // The state is a member of the fixture and dies with it; without this reset the global pointer
  // would dangle into the next test.
  void TearDown() override { EstadoJuego::estadoJuego = nullptr; }

  // Fifty steps make about one simulated second, and no measured time is finer than one step.
  static constexpr float kStep = 0.02f;
  void post(const char* n) { NotificationCenter::DefaultCenter(world)->PostNotification(nullptr, n); }
  // Steps until `done` holds or `limit` seconds have passed; the time it took.
  template <class F>
  double until(F done, double limit) {
    // The condition is tested before the first step, so one that already holds returns 0. Without
    // it the loop ends only once t has reached the limit, so a result below the limit proves that
    // the condition came true. Callers rely on this: a wait with limit 2.0 that must be under 1.0
    // also fails on a timeout.
    double t = 0;
    while (!done() && t < limit) {
      world.step(kStep);
      t += kStep;
    }
    return t;
  }
  // Clicks the zone's button directly, with no search for what lies on top at that place. Tests
  // about overlapping regions use tapAt with a screen point instead. The zone must exist, as the
  // result of find is used unchecked.
  void tap(const std::string& zone) { world.find("Zonas/" + zone)->getComponent<Button>()->click(); }
  // The middle of a touch region on the screen, where a finger would land.
  static Vec2 centre(GameObject& region) {
    // A region without a screen rectangle falls back to a default Rect, so tests first wait until
    // the region is active. With x 100 and width 40 the middle is at 120.
    const Rect r = screenRectOf(region).value_or(Rect{});
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  // Brings a pooled enemy out at its slot's point, as the slot does.
  GameObject& bringOut(const std::string& path, const std::string& marker) {
    // Callers name an enemy and a marker of the same slot, such as p1/Z7 with p1/v1ON, so the
    // position can be copied straight across.
    GameObject& e = *world.find("Slots/" + path);
    e.setPosition(world.find("Slots/" + marker)->position());
    // This only starts the clip. The enemy cannot be hit yet, so callers step until it is hittable
    // or on the scene.
    e.getComponent<Animator>()->setBool("aSalir", true);
    return e;
  }

  // Members are destroyed in reverse order, so the recorder goes before the world, and the state
  // outlives both.
  EstadoJuego state;
  World world;
  JsonSceneSource source{std::string(WD_SOURCE_DIR) + "/assets"};
  test::BusRecorder bus;
};

// Copies a slot's list as plain pointers in list order. Entries are added without a null check, so
// an empty one would keep its place and the indexes still match; the caller checks for null.
template <class Slot>
std::vector<GameObject*> listOf(World& world, const std::string& slot) {
  std::vector<GameObject*> out;
  for (auto& z : world.find("Slots/" + slot)->getComponent<Slot>()->zombies) out.push_back(z.get());
  return out;
}

TEST_F(SpecialPieces, WindowAndDoorListsEndWithHostageDisguisedZombieAndRifleZombie) {
  struct Row {
    std::string slot;
    std::vector<GameObject*> list;
    // The expected tipeOfZombie, 0 for p1 up to 3 for p4, shared by the hostage and the rifle
    // zombie of that slot.
    int code;
  };
  // Each slot has its own component type, which must be known at compile time, so the lists are
  // taken here and not in the loop.
  const Row rows[] = {{"p1", listOf<CtrlPools>(world, "p1"), 0},
                      {"p2", listOf<CtrlPoolV2>(world, "p2"), 1},
                      {"p3", listOf<CtrlPoolV3>(world, "p3"), 2},
                      {"p4", listOf<CtrlPoolPuerta>(world, "p4"), 3}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.slot);
    // Must hold before indexes 5 to 7 are read; a failed ASSERT ends the whole test, not just this
    // row.
    ASSERT_EQ(r.list.size(), 8u);
    GameObject* girl = r.list[5];
    GameObject* disguised = r.list[6];
    GameObject* rifle = r.list[7];
    ASSERT_TRUE(girl && disguised && rifle);
    ASSERT_NE(girl->getComponent<CtrlGirl>(), nullptr);
    EXPECT_EQ(girl->getComponent<CtrlGirl>()->tipeOfZombie, r.code);
    EXPECT_TRUE(disguised->compareTag("ZombieGirl"));
    ASSERT_NE(rifle->getComponent<CtrlRifle>(), nullptr);
    EXPECT_EQ(rifle->getComponent<CtrlRifle>()->tipeOfZombie, r.code);
    // The unlocks open them in this order: hostage, disguised zombie, rifle zombie.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(r.list[static_cast<size_t>(i)]->getComponent<CtrlGirl>(), nullptr);
  }
}

TEST_F(SpecialPieces, ARifleZombieStandsAtEachWindowAndTheDoorAndTwoTapsOfItsZoneKillIt) {
  struct Row {
    const char* slot;
    const char* marker;
    const char* zone;
    const char* freeName;
  };
  for (const Row r : {Row{"p1", "p1/v1ON", "ZonaV1", "V1free"}, Row{"p2", "p2/v2ON", "ZonaV2", "V2free"},
                      Row{"p3", "p3/v3ON", "ZonaV3", "V3free"}, Row{"p4", "p4/puertaON", "ZonaPuerta", "puertafree"}}) {
    SCOPED_TRACE(r.slot);
    GameObject& e = bringOut(std::string(r.slot) + "/Z7", r.marker);
    auto* z = e.getComponent<CtrlRifle>();
    // The wait may last 2 seconds but must take less than 1, so both a slow entrance and a missing
    // one fail.
    EXPECT_LT(until([&] { return z->hittable(); }, 2.0), 1.0) << "never stood at its point";
    bus.clear();
    tap(r.zone);
    // The first tap only takes the casco off. The second kills, and the casco is active again at
    // once, so the pooled enemy is whole for its next outing.
    EXPECT_FALSE(z->casco->activeSelf());
    EXPECT_EQ(bus.count("zombieMuerto"), 0);
    tap(r.zone);
    // The recorder's only() keeps just the named posts, in the order they were made and with
    // repeats, so this checks order as well as presence.
    EXPECT_EQ(bus.only({"escopeteroMuerto", "zombieMuerto", r.freeName}),
              (std::vector<std::string>{"escopeteroMuerto", "zombieMuerto", r.freeName}));
    EXPECT_TRUE(z->casco->activeSelf());
    // The body is checked after one more step, not straight after the tap.
    world.step(kStep);
    EXPECT_FALSE(e.findChild("Body")->activeSelf());  // gone from sight
  }
}

TEST_F(SpecialPieces, ASparedRifleZombieFiresAfterAFairDelayAndReloads) {
  GameObject& e = bringOut("p2/Z7", "p2/v2ON");
  auto* z = e.getComponent<CtrlRifle>();
  until([&] { return z->hittable(); }, 2.0);
  // Counted from the moment it can be hit, not from its entrance, so this is the time the player
  // has to react. A timeout returns at least 5 and fails the upper bound.
  const double fired = until([&] { return bus.count("DisparoZombie") > 0; }, 5.0);
  EXPECT_GT(fired, 1.0);
  EXPECT_LT(fired, 3.0);
  EXPECT_LT(until([&] { return bus.count("V2free") > 0; }, 10.0), 10.0) << "it never left by itself";
}

TEST_F(SpecialPieces, TheHostageDiesOnlyWhenAFingerLandsOnHerWhileSheStandsThere) {
  GameObject& g = *world.find("Slots/p1/Z5");
  tap("ZonaV1");  // parked: nobody is hurt
  EXPECT_EQ(bus.count("girlMuerta"), 0);
  bringOut("p1/Z5", "p1/v1ON");
  GameObject* hit = g.findChild("Body/Hit");
  ASSERT_NE(hit, nullptr);
  EXPECT_LT(until([&] { return hit->activeInHierarchy(); }, 2.0), 1.0);
  // The window's zone reaches the enemies at the window, not her.
  bus.clear();
  tap("ZonaV1");
  // Compares the whole record, so the zone's tap may cause no other post at all.
  EXPECT_EQ(bus.posts, std::vector<std::string>{"muerteV1"});
  // A finger on her: her own region lies over the zone.
  bus.clear();
  // Taken while she stands there: once shot she is moved to the Off marker, and her region no
  // longer gives this point.
  const Vec2 onHer = centre(*hit);
  ASSERT_TRUE(tapAt(world, onHer));
  // muerteV1 is asked for but not expected, which proves that the zone beneath her did not receive
  // the tap as well.
  EXPECT_EQ(bus.only({"muerteV1", "DisparoZombie", "girlMuerta", "V1free"}),
            (std::vector<std::string>{"DisparoZombie", "girlMuerta", "V1free"}));
  EXPECT_EQ(g.position(), world.find("Slots/p1/Off")->position());
  world.step(kStep);
  bus.clear();
  ASSERT_TRUE(tapAt(world, onHer));  // she is gone: the tap only shoots the window
  EXPECT_EQ(bus.posts, std::vector<std::string>{"muerteV1"});
}

// The power-ups (and the zones) strike points through the kill notifications, which the hostage
// does not observe: every one of them, posted while she stands in a window or the doorway,
// leaves her standing; only a finger on her shoots her.
TEST_F(SpecialPieces, NoKillNotificationShootsAHostageStandingAtItsPoint) {
  for (const char* at : {"p4/Z5|p4/puertaON", "p2/Z5|p2/v2ON"}) {
    // Each entry packs the enemy and its marker around a bar: "p4/Z5|p4/puertaON" splits into
    // p4/Z5 and p4/puertaON.
    const std::string s(at);
    const std::string who = s.substr(0, s.find('|')), marker = s.substr(s.find('|') + 1);
    SCOPED_TRACE(who);
    bringOut(who, marker);
    GameObject* her = world.find("Slots/" + who + "/Body/Hit");
    ASSERT_NE(her, nullptr);
    ASSERT_LT(until([&] { return her->activeInHierarchy(); }, 2.0), 1.0);
    bus.clear();
    for (const char* kill : {"muerteV1", "muerteV2", "muerteV3", "muertePuerta", "muerteBush", "muerteCactus",
                             "muerteSkull", "muerteCielo", "dinamitaExplotada"})
      post(kill);
    world.step(kStep);
    EXPECT_EQ(bus.count("girlMuerta"), 0);
    EXPECT_EQ(bus.count("DisparoZombie"), 0) << "no life lost";
    EXPECT_TRUE(her->activeInHierarchy()) << "still standing there";
    until([&] { return !her->activeInHierarchy(); }, 8.0);  // she leaves by herself
  }
}

TEST_F(SpecialPieces, ATapOnTheRunnerOrTheFatZombieInFrontOfAHostageHitsThemNotHer) {
  // She is brought out once for both cases below, so both enemies must arrive and be tapped before
  // her clip takes her away.
  bringOut("p4/Z5", "p4/puertaON");
  GameObject* her = world.find("Slots/p4/Z5/Body/Hit");
  ASSERT_LT(until([&] { return her->activeInHierarchy(); }, 2.0), 1.0);
  struct Case {
    const char *enemy, *marker;
  };
  for (const Case c : {Case{"p8/Z0", "p8/mohawkON"}, Case{"fatPool/Z0", "fatPool/fatON"}}) {
    SCOPED_TRACE(c.enemy);
    GameObject& e = bringOut(c.enemy, c.marker);
    GameObject* hit = e.findChild("Body/Hit");
    ASSERT_NE(hit, nullptr);
    // One of these two pointers is null in each case, and fat being set or not picks which checks
    // apply.
    auto* fat = e.getComponent<CtrlFat>();
    auto* runner = e.getComponent<CtrlZombie>();
    ASSERT_LT(until([&] { return fat ? fat->onScene : runner->hittable(); }, 4.0), 4.0);
    // A point where the enemy stands over her body, if the two overlap; else the enemy's middle.
    const Rect a = *screenRectOf(*hit), b = *screenRectOf(*her);
    // The overlap runs from the larger left edge to the smaller right edge. With spans 100 to 160
    // and 140 to 200 it is 140 to 160, and the tap lands at 150; if x0 is not below x1 there is no
    // overlap.
    const float x0 = std::max(a.x, b.x), x1 = std::min(a.x + a.width, b.x + b.width);
    const float y0 = std::max(a.y, b.y), y1 = std::min(a.y + a.height, b.y + b.height);
    const Vec2 at = x0 < x1 && y0 < y1 ? Vec2{(x0 + x1) / 2, (y0 + y1) / 2} : centre(*hit);
    EXPECT_EQ(topTargetAt(world, at), hit);
    // Read before the tap, because the fat zombie survives it and must lose exactly one life,
    // while the runner dies from a single tap.
    const int fatLife = fat ? fat->vidaZombie : 0;
    bus.clear();
    tapAt(world, at);
    if (fat) EXPECT_EQ(fat->vidaZombie, fatLife - 1) << "the fat zombie takes the hit";
    else EXPECT_EQ(bus.count("zombieMuerto"), 1) << "the runner dies";
    EXPECT_EQ(bus.count("girlMuerta"), 0);
    EXPECT_EQ(bus.count("DisparoZombie"), 0);
  }
  EXPECT_TRUE(her->activeInHierarchy()) << "the hostage is still standing in the doorway";
}

TEST_F(SpecialPieces, TheWalkingSkeletonTakesATapOnItsOwnBones) {
  GameObject* copy = world.instantiate("enemies/skeleton", {3.0f, -3.9f});
  ASSERT_NE(copy, nullptr) << source.lastError();
  world.step(kStep);
  GameObject* hit = copy->findChild("Walk/Skeleton/Hit");
  ASSERT_NE(hit, nullptr);
  // The life counter sits on the Walk/Skeleton child, not on the root of the copy.
  auto* bones = copy->findChild("Walk/Skeleton")->getComponent<CtrlLittleBonyRandom>();
  const int life = bones->vidaZombie;
  bus.clear();
  ASSERT_TRUE(tapAt(world, centre(*hit)));
  EXPECT_EQ(bones->vidaZombie, life - 1);
  EXPECT_EQ(bus.count("disparaFrente"), 1) << "the player fires at it";
}

// The random skeleton's bones pass over the skull zone on their way to the player: there the
// zone takes the tap, which hits the skeleton (as every skull-zone tap does, wherever it is) and
// the skull zombie behind it; elsewhere its bones take the tap themselves.
TEST_F(SpecialPieces, OverTheSkullZoneATapOnTheSkeletonIsTheZonesAndHitsTheZombieThereToo) {
  GameObject* start = world.find("Slots/randomPool/randomONLB");
  ASSERT_NE(start, nullptr);
  GameObject* copy = world.instantiate("enemies/skeleton", start->position());
  ASSERT_NE(copy, nullptr) << source.lastError();
  GameObject* hit = copy->findChild("Walk/Skeleton/Hit");
  auto* bones = copy->findChild("Walk/Skeleton")->getComponent<CtrlLittleBonyRandom>();
  GameObject* zone = world.find("Zonas/ZonaSkull");
  const Rect skull = screenRectOf(*zone).value();
  // Walk until its bones lie over the skull zone.
  Rect r{};
  // The condition also refreshes r on each test, so when the wait ends r holds the bones' current
  // rectangle, which the points below are built from. It stops once their middle is left of the
  // zone's right edge.
  until(
      [&] {
        r = screenRectOf(*hit).value_or(Rect{});
        return r.x + r.width / 2 < skull.x + skull.width;
      },
      8);
  const float x0 = std::max(r.x, skull.x), x1 = std::min(r.x + r.width, skull.x + skull.width);
  const float y0 = std::max(r.y, skull.y), y1 = std::min(r.y + r.height, skull.y + skull.height);
  ASSERT_TRUE(x0 < x1 && y0 < y1) << "its bones cross the skull zone";
  const Vec2 over{(x0 + x1) / 2, (y0 + y1) / 2};
  // Halfway between the zone's bottom and the bones' bottom: with bottoms at 400 and 440 the tap
  // is at 420. The check below asks for more than 2 units of bone under the zone, which keeps this
  // point more than 1 unit clear of it.
  const Vec2 below{r.x + r.width / 2, (skull.y + skull.height + r.y + r.height) / 2};  // under the zone
  ASSERT_GT(r.y + r.height, skull.y + skull.height + 2) << "its feet reach below the zone";
  EXPECT_EQ(topTargetAt(world, over), zone);
  EXPECT_EQ(topTargetAt(world, below), hit);

  GameObject& z = bringOut("p7/Z0", "p7/skullON");
  auto* zombie = z.getComponent<CtrlZombie>();
  ASSERT_NE(zombie, nullptr);
  until([&] { return zombie->hittable(); }, 3);
  ASSERT_TRUE(zombie->hittable());
  bus.clear();
  ASSERT_TRUE(tapAt(world, over));
  EXPECT_EQ(bus.count("muerteSkull"), 1) << "a skull-zone tap";
  EXPECT_EQ(bus.count("zombieMuerto"), 1) << "the skull zombie behind is hit";
  // One life is left after the zone's tap, so the next tap on the bones has to be the last.
  EXPECT_EQ(bones->vidaZombie, 1) << "and the skeleton";
  bus.clear();
  // This point was computed before the skull zombie came out, so the bones must still cover it
  // after that wait.
  ASSERT_TRUE(tapAt(world, below));
  EXPECT_EQ(bus.count("muerteSkull"), 0);
  EXPECT_EQ(bus.count("esqueletoEliminado"), 1) << "its own bones take the last hit";
}

TEST_F(SpecialPieces, ASparedHostageLeavesByHerselfAtEveryPoint) {
  struct Row {
    const char* slot;
    const char* marker;
    const char* freeName;
  };
  for (const Row r :
       {Row{"p2", "p2/v2ON", "V2free"}, Row{"p3", "p3/v3ON", "V3free"}, Row{"p4", "p4/puertaON", "puertafree"}}) {
    SCOPED_TRACE(r.slot);
    bringOut(std::string(r.slot) + "/Z5", r.marker);
    // Measured from the start of her entrance. The recorder is not cleared between rows, which
    // works because each row waits for a different free notification, and the zero counts below
    // cover the earlier rows too.
    const double left = until([&] { return bus.count(r.freeName) > 0; }, 8.0);
    EXPECT_GT(left, 2.0) << "too short to be seen";
    EXPECT_LT(left, 5.0);
    EXPECT_EQ(bus.count("DisparoZombie"), 0);
    EXPECT_EQ(bus.count("girlMuerta"), 0);
  }
}

TEST_F(SpecialPieces, TheFatZombieTakesFiveDoorTapsTheAstronautThreeSkyTaps) {
  GameObject& f = bringOut("fatPool/Z0", "fatPool/fatON");
  auto* fat = f.getComponent<CtrlFat>();
  until([&] { return fat->onScene; }, 2.0);
  // Taps take effect at once, with no step between them: four leave the fat zombie alive and the
  // fifth kills it.
  for (int i = 0; i < 4; ++i) tap("ZonaPuerta");
  EXPECT_EQ(bus.count("obesoMuerto"), 0);
  tap("ZonaPuerta");
  EXPECT_EQ(bus.only({"obesoMuerto", "zombieMuerto", "fatfree"}),
            (std::vector<std::string>{"obesoMuerto", "zombieMuerto", "fatfree"}));

  GameObject& s = bringOut("spacePool/Z0", "spacePool/spaceOn");
  auto* space = s.getComponent<CtrlSpaceZombie>();
  EXPECT_LT(until([&] { return space->onScene; }, 2.0), 1.5);
  tap("ZonaCielo");
  EXPECT_FALSE(space->cristal->activeSelf());
  tap("ZonaCielo");
  tap("ZonaCielo");
  // The recorder still holds the fat zombie's posts, so the first zombieMuerto is his and the
  // second belongs to the astronaut.
  EXPECT_EQ(bus.only({"zombieMuerto", "astronautaEliminado", "spacefree"}),
            (std::vector<std::string>{"zombieMuerto", "zombieMuerto", "astronautaEliminado", "spacefree"}));
  EXPECT_EQ(s.position(), world.find("Slots/spacePool/Off")->position());
}

TEST_F(SpecialPieces, ASparedAstronautFiresItsBallAndFliesOff) {
  GameObject& s = bringOut("spacePool/Z1", "spacePool/spaceOn");
  auto* space = s.getComponent<CtrlSpaceZombie>();
  until([&] { return space->onScene; }, 2.0);
  const double fired = until([&] { return bus.count("DisparoZombie") > 0; }, 5.0);
  EXPECT_GT(fired, 1.0);
  EXPECT_LT(fired, 3.0);
  EXPECT_LT(until([&] { return bus.count("spacefree") > 0; }, 8.0), 8.0);
  EXPECT_EQ(s.position(), world.find("Slots/spacePool/Off")->position());
}

// One case for the random slot: the boss number to set, and the name and start marker expected of
// the copy it makes.
struct RandomRow {
  int boss;
  const char* name;
  const char* marker;
};
// GoogleTest finds this by argument type when it prints a parameter, so it must stay in the same
// namespace as RandomRow.
void PrintTo(const RandomRow& r, std::ostream* os) { *os << "boss " << r.boss; }

class RandomPoint : public SpecialPieces, public ::testing::WithParamInterface<RandomRow> {
 protected:
  // Starts a wave and waits for the slot's copy.
  GameObject* release() {
    // Set before the wave starts, because which enemy the slot makes depends on it.
    state.bossActual = GetParam().boss;
    GameObject& slot = *world.find("Slots/randomPool");
    // New copies are added after the existing children, so the old count is the index of the first
    // new one: with 5 children before, the copy is child 5. On a timeout the result is null, which
    // callers must check.
    const int before = slot.childCount();
    slot.getComponent<CtrlRandomPool>()->startWave();  // this slot alone
    until([&] { return slot.childCount() > before; }, 18.5);
    return slot.childCount() > before ? slot.child(before) : nullptr;
  }
};

TEST_P(RandomPoint, ItsEnemyComesOutAtItsPointAndReachesThePlayer) {
  const RandomRow& r = GetParam();
  GameObject* made = release();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->name(), r.name);
  const Vec2 from = world.find(std::string("Slots/randomPool/") + r.marker)->position();
  // A small distance is allowed instead of equality, since the copy may already have moved during
  // the step in which it appeared.
  EXPECT_LT(std::hypot(made->position().x - from.x, made->position().y - from.y), 0.3f);
  EXPECT_EQ(bus.count("zombieGenerado"), 1);
  // This reference turns null when the object is destroyed, which the later checks rely on; the
  // plain pointer would dangle.
  Ref<GameObject> copy(*made);
  bus.clear();
  const double hurt = until([&] { return bus.count("DisparoZombie") > 0; }, 12.0);
  EXPECT_GT(hurt, 3.0) << "no time to shoot it";
  EXPECT_LT(hurt, 12.0) << "never reached the player";
  // For bosses 1 and 2 the enemy is used up by its hit: it frees the slot, then hurts the player,
  // and is gone after one more step.
  if (r.boss < 3) {
    EXPECT_EQ(bus.only({"randomfree", "DisparoZombie"}), (std::vector<std::string>{"randomfree", "DisparoZombie"}));
    world.step(kStep);
    EXPECT_EQ(copy.get(), nullptr);
    return;
  }
  // The skeleton stops at the player and keeps attacking; two door taps break it.
  const Vec2 stopped = copy->findChild("Walk/Skeleton")->position();
  // Accepts a stop between x 1.15 and 4.35. The position must then be exactly the same after a
  // second attack, so it attacks without walking on.
  EXPECT_LT(std::abs(stopped.x - 2.75f), 1.6f);
  until([&] { return bus.count("DisparoZombie") > 1; }, 3.0);
  EXPECT_EQ(copy->findChild("Walk/Skeleton")->position(), stopped);
  bus.clear();
  tap("ZonaPuerta");
  tap("ZonaPuerta");
  // The final tap posts esqueletoEliminado before its own disparaFrente, so the second shot comes
  // after the elimination here.
  EXPECT_EQ(bus.only({"disparaFrente", "esqueletoEliminado", "randomfree"}),
            (std::vector<std::string>{"disparaFrente", "esqueletoEliminado", "disparaFrente", "randomfree"}));
  world.step(kStep);
  EXPECT_EQ(copy.get(), nullptr);
}

TEST_P(RandomPoint, ATapOnTheFlyingEnemyIsCreditedTheWavesEndIsNot) {
  const RandomRow& r = GetParam();
  GameObject* made = release();
  ASSERT_NE(made, nullptr);
  Ref<GameObject> copy(*made);
  // A condition that never holds simply runs the world for one second, so the copy is on its way
  // before it is tapped.
  until([] { return false; }, 1.0);
  bus.clear();
  if (r.boss == 1) {
    made->getComponent<Button>()->click();
    EXPECT_EQ(bus.only({"randomfree", "dispara", "bombaDestruida"}),
              (std::vector<std::string>{"randomfree", "dispara", "bombaDestruida"}));
  } else if (r.boss == 2) {
    made->getComponent<Button>()->click();
    EXPECT_EQ(bus.only({"calaveraMuerta", "dispara", "randomfree"}),
              (std::vector<std::string>{"calaveraMuerta", "dispara", "randomfree"}));
  } else {
    post("endingWave");  // stops the slot at once and takes the skeleton away silently
    EXPECT_EQ(bus.posts, (std::vector<std::string>{"endingWave", "randomParada"}));
  }
  // In all three branches the copy is checked as destroyed only after one more step.
  world.step(kStep);
  EXPECT_EQ(copy.get(), nullptr);
}

// Bosses 3 and 4 expect the same enemy and marker. The boss number becomes the test's name, so
// each row needs a different one.
INSTANTIATE_TEST_SUITE_P(ByNextBoss, RandomPoint,
                         ::testing::Values(RandomRow{1, "Bomba", "randomON"}, RandomRow{2, "Calavera", "randomON"},
                                           RandomRow{3, "Esqueleto", "randomONLB"},
                                           RandomRow{4, "Esqueleto", "randomONLB"}),
                         [](const auto& test) { return "boss" + std::to_string(test.param.boss); });

}  // namespace
}  // namespace wd
