/*
 * Drives a CtrlTormenta in a bare world and checks it through the notifications it posts and the
 * objects it switches or tints. The tests build an inactive cloud with its fields wired, activate
 * it to start the storm, then post strike requests at chosen times and compare the recorded kill
 * posts. Timing comes from fixed steps of the world, so each delay is the sum of the steps run
 * since the storm began or the last bolt.
 */
#include "player/ctrl_tormenta.hpp"

#include "platform/anim/animator.hpp"
#include "platform/anim/controller.hpp"
#include "platform/render/components.hpp"
#include "power_up_fixture.hpp"

namespace wd::test {
namespace {

constexpr const char* kCloudAnim = R"({
  "states": {"Llega": {"length": 0.5, "next": "Tormenta"}, "Tormenta": {"length": 1, "loop": true},
             "Reduccion": {"length": 1}}
})";

struct Point {
  const char* request;
  const char* kill;
  // A pointer to member, so one static table can name the field to fill in build() and to read
  // back in the tests through `t.*p.bolt`, before any storm exists.
  Ref<GameObject> CtrlTormenta::*bolt;
};
const Point kPoints[] = {{"rayoAV1", "muerteV1", &CtrlTormenta::rayoV1},
                         {"rayoAV2", "muerteV2", &CtrlTormenta::rayoV2},
                         {"rayoAV3", "muerteV3", &CtrlTormenta::rayoV3},
                         {"rayoASkull", "muerteSkull", &CtrlTormenta::rayoSkull},
                         {"rayoABush", "muerteBush", &CtrlTormenta::rayoBush},
                         {"rayoACactus", "muerteCactus", &CtrlTormenta::rayoCactus},
                         {"rayoAPuerta", "muertePuerta", &CtrlTormenta::rayoPuerta}};
// Repeats the kill column of kPoints as the filter for kills(), so a point added to one table must
// be added to the other.
const std::vector<std::string> kKills = {"muerteV1",   "muerteV2",     "muerteV3",    "muerteSkull",
                                         "muerteBush", "muerteCactus", "muertePuerta"};

class StormTest : public PowerUpFixture {
 protected:
  void SetUp() override {
    PowerUpFixture::SetUp();
    anim::ControllerLibrary::global().add("test_storm_cloud", kCloudAnim);
  }
  // The renderer sits on a child and the parent is returned; tint() relies on this by reading
  // child 0.
  GameObject& image(const char* name) {
    GameObject& o = object(name);
    object("image", &o).addComponent<SpriteRenderer>();
    return o;
  }
  // The cloud and its bolts are created inactive and wired inside one batch. Nothing starts until
  // begin(), and a bolt found active later was switched on by a strike.
  CtrlTormenta& build() {
    world.beginBatch();
    cloud = &object("Tormenta", nullptr, false);
    cloud->addComponent<Animator>().controller = "test_storm_cloud";
    CtrlTormenta& t = cloud->addComponent<CtrlTormenta>();
    for (const Point& p : kPoints) t.*p.bolt = &object(p.kill, cloud, false);
    t.cieloA = &image("Sky");
    t.nubes = {&image("Nube1"), &image("Nube2")};
    storm = &t;
    world.endBatch();
    world.step(kStep);
    return t;
  }
  void begin() {
    cloud->setActive(true);
    world.step(0.01f);
  }
  static float tint(const Ref<GameObject>& o) { return o->child(0)->getComponent<SpriteRenderer>()->color.r; }
  std::vector<std::string> kills() const { return bus.only(kKills); }

  GameObject* cloud = nullptr;
  CtrlTormenta* storm = nullptr;
};

TEST_F(StormTest, EachRequestStrikesItsOwnPointOnceCharged) {
  CtrlTormenta& t = build();
  begin();
  EXPECT_EQ(bus.count("tormentaUsada"), 1);
  for (const Point& p : kPoints) {
    // Emptied on each pass so kills() holds this point's post alone; the tormentaUsada count has
    // to be checked before the loop.
    bus.clear();
    run(1.45);  // recharged
    post(p.request);
    world.step(0.01f);
    EXPECT_TRUE((t.*p.bolt)->activeSelf()) << p.request;
    EXPECT_EQ(kills(), std::vector<std::string>{p.kill}) << p.request;
    // Three steps of 0.05 s on top of the 0.01 s one make 0.16 s, past the 0.1 s flash.
    run(0.15);
    EXPECT_FALSE((t.*p.bolt)->activeSelf()) << "the bolt flashes for 0.1 s";
  }
  EXPECT_EQ(t.rayosCaidos, 7);
}

TEST_F(StormTest, OneChargeForAllPointsAndRequestsWhileChargingAreDropped) {
  build();
  begin();
  run(1.0);
  post("rayoAV1");  // still charging at 1 s: dropped
  run(0.5);
  EXPECT_TRUE(kills().empty());
  post("rayoAV3");    // 1.5 s: struck
  post("rayoABush");  // same moment: the charge is spent
  run(1.2);
  post("rayoACactus");  // 1.3 s after the bolt: still recharging
  run(2.0);
  EXPECT_EQ(kills(), std::vector<std::string>{"muerteV3"}) << "nothing is served later either";
  post("rayoACactus");
  world.step(0.01f);
  EXPECT_EQ(kills(), (std::vector<std::string>{"muerteV3", "muerteCactus"}));
}

TEST_F(StormTest, DarkensSkyAndCloudsAndTheEndRestoresThemWhileTheCloudStillShows) {
  CtrlTormenta& t = build();
  begin();
  EXPECT_NEAR(tint(t.cieloA), 0.23f, 1e-4);
  for (auto& n : t.nubes) EXPECT_NEAR(tint(n), 0.319f, 1e-4);
  // Outlasts the 1.3 s charge, so the refusal below comes from the storm's end and not from a
  // charge still under way.
  run(2);
  post("desactivaTormenta");
  world.step(0.01f);
  EXPECT_FLOAT_EQ(tint(t.cieloA), 1.f);
  for (auto& n : t.nubes) EXPECT_FLOAT_EQ(tint(n), 1.f);
  EXPECT_EQ(cloud->getComponent<Animator>()->currentStateName(), "Reduccion");
  EXPECT_TRUE(cloud->activeSelf());
  post("rayoAV1");  // no charge after the end
  run(0.2);
  EXPECT_TRUE(kills().empty());
}

TEST_F(StormTest, AHiddenCloudNeverStrikesAndTheNextStormStartsAfresh) {
  CtrlTormenta& t = build();
  begin();
  run(1.0);
  post("desactivaTormenta");
  run(0.5);  // the charge begun at the start still completes
  cloud->setActive(false);
  post("rayoAPuerta");
  run(0.2);
  EXPECT_TRUE(kills().empty());
  begin();  // a second storm: a new quest count, and a fresh 1.3 s charge
  EXPECT_EQ(bus.count("tormentaUsada"), 2);
  // Checked right after activation, since the 1.4 s run below completes the new charge.
  EXPECT_FALSE(t.rayoCargado);
  run(1.4);
  post("rayoAPuerta");
  world.step(0.01f);
  EXPECT_EQ(kills(), std::vector<std::string>{"muertePuerta"});
}

TEST_F(StormTest, UnsetBoltsAreLoggedAndTheirPointsStillStruck) {
  // Must exist before the storm wakes, because unsetFields() reads the captured lines.
  LogCapture log;
  world.beginBatch();
  cloud = &object("Tormenta", nullptr, false);
  cloud->addComponent<CtrlTormenta>();
  world.endBatch();
  begin();
  EXPECT_EQ(unsetFields().size(), 8u) << "the sky and seven bolts, one line each";
  EXPECT_EQ(unsetFields()[0], "CtrlTormenta on 'Tormenta': field 'cieloA' is not set");
  run(1.4);
  post("rayoASkull");
  world.step(0.01f);
  EXPECT_EQ(kills(), std::vector<std::string>{"muerteSkull"});
}

}  // namespace
}  // namespace wd::test
