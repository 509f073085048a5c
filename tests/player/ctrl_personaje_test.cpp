#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/state/estado_juego.hpp"
#include "core/state/sound_manager.hpp"
#include "platform/anim/controller.hpp"
#include "platform/render/components.hpp"
#include "platform/sound/audio_service.hpp"
#include "platform/sound/audio_source.hpp"
#include "player/ctrl_personaje.hpp"
#include "tests/support/bus_recorder.hpp"
#include "tests/support/log_capture.hpp"
#include "sounds/sounds.hpp"

namespace wd {
namespace {

// The sounds the game plays are its own.
[[maybe_unused]] const bool kSoundsInstalled = (sounds::install(), true);

// Each shot state restarts the hand's clock and falls back to idle after 0.2 s; lastShot relies on
// that clock.
constexpr const char* kHandAnim = R"({
  "states": {"idle": {"length": 1, "loop": true}, "DUp": {"length": 0.2, "next": "idle"},
             "DFront": {"length": 0.2, "next": "idle"}, "IUp": {"length": 0.2, "next": "idle"},
             "IFront": {"length": 0.2, "next": "idle"}}
})";
constexpr const char* kBodyAnim = R"({
  "parameters": {"aCelebrar": false},
  "states": {"idle": {"length": 1, "loop": true}, "celebra": {"length": 1, "loop": true}},
  "transitions": [{"from": "idle", "to": "celebra", "when": {"aCelebrar": true}},
                  {"from": "celebra", "to": "idle", "when": {"aCelebrar": false}}]
})";

// Publishes its own state through the global EstadoJuego pointer for the length of one test. The
// pointer is cleared in TearDown because the state dies with the fixture.
class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    anim::ControllerLibrary::global().add("test_hand", kHandAnim);
    anim::ControllerLibrary::global().add("test_body", kBodyAnim);
    EstadoJuego::estadoJuego = &state;
  }
  void TearDown() override { EstadoJuego::estadoJuego = nullptr; }

  GameObject& child(GameObject& parent, const char* name, bool active) {
    auto& o = world.createObject(name, &parent);
    o.addComponent<SpriteRenderer>();
    o.setActive(active);
    return o;
  }

  // Set the upgrade levels in state before calling this. All references are filled in before the
  // batch ends and the first step runs, because the ones left unset are logged as errors at
  // startup.
  CtrlPersonaje& build() {
    world.beginBatch();
    auto& root = world.createObject("personaje");
    root.addComponent<Animator>().controller = "test_body";
    auto& right = child(root, "manoDerecha", true);
    auto& left = child(root, "manoIzquierda", true);
    right.addComponent<Animator>().controller = "test_hand";
    left.addComponent<Animator>().controller = "test_hand";
    auto& gat = child(root, "gatling", false);
    child(gat, "barrel", true);
    auto& sh = child(root, "shield", false);
    auto& box = child(root, "cajaItem", false);
    auto& tnt = child(root, "dinamita", false);
    auto& cloud = child(root, "nube", false);
    auto& dz = child(root, "dozor", false);
    p = &root.addComponent<CtrlPersonaje>();
    p->manoD = right.getComponent<Animator>();
    p->manoI = left.getComponent<Animator>();
    p->manoDerecha = &right;
    p->manoIzquierda = &left;
    p->gatling = &gat;
    p->shield = &sh;
    p->cajaItem = &box;
    p->dinamita = &tnt;
    p->nubeTormenta = &cloud;
    p->dozor = &dz;
    world.endBatch();
    world.step(0.01f);
    return *p;
  }
  void post(const char* n) { NotificationCenter::DefaultCenter(world)->PostNotification(nullptr, n); }
  // The small slack keeps rounding in the summed time from adding an extra step: run(0.1) makes
  // exactly two steps of 0.05 s.
  void run(double s) {
    for (double t = 0; t < s - 1e-9; t += 0.05) world.step(0.05f);
  }
  // The hand that shot last and the state it plays: "D:DUp", "I:IFront"...
  std::string lastShot() {
    // The hand with the smaller state time changed state last. A tie counts as the left hand, so
    // callers step the world between shots to keep the two clocks apart.
    std::string d = p->manoD->stateTime() < p->manoI->stateTime() ? "D:" + p->manoD->currentStateName()
                                                                  : "I:" + p->manoI->currentStateName();
    return d;
  }

  EstadoJuego state;
  World world;
  test::BusRecorder bus;
  CtrlPersonaje* p = nullptr;
};

// The hands alternate across the whole test, so the order of the rows matters: even positions in
// the table belong to D, odd ones to I. Ten rows end on I, which is why the posted shots after
// them start again with D.
TEST_F(PlayerTest, ShotDirectionByPointCodeAndHandsAlternate) {
  build();
  struct Row {
    int code;
    const char* shot;
  };
  // Front for V3, door, skull and the runner; upward for everything else (bosses pass 0..3).
  const Row rows[] = {{0, "D:DUp"}, {1, "I:IUp"},    {2, "D:DFront"}, {3, "I:IFront"}, {4, "D:DUp"},
                      {5, "I:IUp"}, {6, "D:DFront"}, {7, "I:IFront"}, {8, "D:DUp"},    {-1, "I:IUp"}};
  for (const Row& r : rows) {
    world.step(0.02f);  // the previous shot is older than this one
    p->dispara(r.code);
    EXPECT_EQ(lastShot(), r.shot) << "code " << r.code;
  }
  world.step(0.02f);
  post("dispara");  // the no-argument form: upward
  EXPECT_EQ(lastShot(), "D:DUp");
  world.step(0.02f);
  post("disparaFrente");
  EXPECT_EQ(lastShot(), "I:IFront");
}

TEST_F(PlayerTest, UpgradeLevelsSetLocksAndDurations) {
  struct Row {
    int level;
    bool unlocked;
    float gatling, shieldTime, storm;
  };
  // Level 0 comes last on purpose: it locks everything but leaves the durations of level 5 (12, 10
  // and 15 s) in place.
  const Row rows[] = {{1, true, 4, 5, 7},   {2, true, 6, 6, 9},    {3, true, 8, 7, 11},
                      {4, true, 10, 8, 13}, {5, true, 12, 10, 15}, {0, false, 12, 10, 15}};
  build();
  EXPECT_FALSE(p->anyItem);
  for (const Row& r : rows) {
    state.gatlingState = state.shieldState = state.tntState = state.tormentaState = state.dozorState = r.level;
    p->actualizaItemState();
    EXPECT_EQ(p->gatlingUnlocked, r.unlocked) << r.level;
    EXPECT_EQ(p->shieldUnlocked, r.unlocked) << r.level;
    EXPECT_EQ(p->dinamitaUnlocked, r.unlocked) << r.level;
    EXPECT_EQ(p->tormentaUnlocked, r.unlocked) << r.level;
    EXPECT_EQ(p->dozorUnlocked, r.unlocked) << r.level;
    EXPECT_FLOAT_EQ(p->timeOfGatling, r.gatling) << r.level;
    EXPECT_FLOAT_EQ(p->timeOfShield, r.shieldTime) << r.level;
    EXPECT_FLOAT_EQ(p->timeOfTormenta, r.storm) << r.level;
    EXPECT_TRUE(p->anyItem);  // never cleared once set
  }
  // Out of the table: only the copied level changes.
  state.gatlingState = 6;
  // The loop ended on level 0, so the gatling was already locked; level 6 leaves that lock as it
  // was.
  p->actualizaGatlingState();
  EXPECT_EQ(p->gatlingState, 6);
  EXPECT_FALSE(p->gatlingUnlocked);
}

TEST_F(PlayerTest, GatlingAtLevelThreeShowsEightSecondsBlinkingInTheLast) {
  auto& sm = world.createObject("SoundManager").addComponent<SoundManager>();
  auto& sfx = world.createObject("Sfx").addComponent<AudioSource>();
  sm.sourceSfx = &sfx;
  // Counts the one-shots on the effects source. The world is not stepped between taking the count
  // and comparing it, so a difference comes from the calls in between.
  auto sounds = [&] { return AudioService::current().mixer().oneShotCount(sfx.mixerSource()); };
  state.gatlingState = 3;
  build();
  p->disp1 = {"shot"};
  p->disp2 = {"shotgun"};
  p->activaGatling();
  EXPECT_TRUE(p->gatling->activeSelf());
  EXPECT_FALSE(p->manoDerecha->activeSelf());
  EXPECT_FALSE(p->manoIzquierda->activeSelf());
  auto barrelAlpha = [&] { return p->gatling->child(0)->getComponent<SpriteRenderer>()->color.a; };

  // While it is shown the hands show no shot, but a skeleton hit still plays the front shot.
  int before = sounds();
  p->dispara(2);
  post("dispara");
  EXPECT_EQ(p->manoD->currentStateName(), "idle");
  EXPECT_EQ(sounds(), before) << "no shot sound under the gatling";
  post("disparaFrente");
  // The hand object is hidden here, but its animator still takes the new state.
  EXPECT_EQ(p->manoD->currentStateName(), "DFront");
  EXPECT_EQ(sounds(), before + 1);

  // Level 3 lasts 8 s and the blink fills the last one, so the checks fall at 6.9, 7.05, 7.95 and
  // 8.05 s, on both sides of each edge.
  run(6.9);
  EXPECT_FLOAT_EQ(barrelAlpha(), 1.f);
  run(0.15);  // 7.05 s: the first transparent phase
  EXPECT_FLOAT_EQ(barrelAlpha(), 0.f);
  EXPECT_TRUE(p->usandoGatling);
  run(0.9);  // 7.95 s
  EXPECT_TRUE(p->gatling->activeSelf());
  run(0.1);
  EXPECT_FALSE(p->usandoGatling);
  EXPECT_FALSE(p->gatling->activeSelf());
  EXPECT_TRUE(p->manoDerecha->activeSelf());
  // The blink must end opaque, or the next gatling would begin with an invisible barrel.
  EXPECT_FLOAT_EQ(barrelAlpha(), 1.f);
  // The right hand took the front shot under the gatling, so the left one is next.
  p->dispara(0);
  EXPECT_EQ(lastShot(), "I:IUp");
}

// The storm's duration at level 1 is 7 s: the lightning stops one second before that and the cloud
// goes one second after. The checks fall at 5.95, 6.05, 7.95 and 8.05 s.
TEST_F(PlayerTest, StormAtLevelOneStopsLightningAfterSixAndHidesTheCloudAfterEight) {
  state.tormentaState = 1;
  build();
  p->activaTormenta();
  EXPECT_EQ(bus.only({"activaTormenta", "desactivaTormenta"}), std::vector<std::string>{"activaTormenta"});
  EXPECT_TRUE(p->nubeTormenta->activeSelf());
  run(5.95);
  EXPECT_EQ(bus.count("desactivaTormenta"), 0);
  run(0.1);
  EXPECT_EQ(bus.count("desactivaTormenta"), 1);
  run(1.9);
  EXPECT_TRUE(p->nubeTormenta->activeSelf());
  EXPECT_TRUE(p->tormentaOn);
  run(0.1);
  EXPECT_FALSE(p->nubeTormenta->activeSelf());
  EXPECT_FALSE(p->tormentaOn);
}

// The box is created hidden in this fixture, so seeing it at 1.55 s shows that the timed return
// ran even though no power-up started.
TEST_F(PlayerTest, ItemBoxWithNothingUnlockedPostsNothingAndComesBack) {
  build();
  p->activaItem();
  EXPECT_EQ(bus.posts, std::vector<std::string>{});
  run(1.45);
  EXPECT_FALSE(p->cajaItem->activeSelf());
  run(0.1);
  EXPECT_TRUE(p->cajaItem->activeSelf());
}

TEST_F(PlayerTest, ItemBoxDrawsOnlyUnlockedIdlePowerUps) {
  state.shieldState = 2;
  state.tntState = 1;
  build();
  // The draw is random, but just two power-ups are unlocked and a running one is not drawn again,
  // so two taps must start both.
  p->activaItem();
  p->activaItem();
  EXPECT_TRUE(p->usandoShield);
  EXPECT_TRUE(p->dinamitaON);
  EXPECT_TRUE(p->dinamita->activeSelf());
  EXPECT_EQ(bus.count("potenciadorUsado"), 2);
  EXPECT_EQ(bus.count("activaShield"), 1);
  EXPECT_FALSE(p->usandoGatling);
  EXPECT_FALSE(p->tormentaOn);
  EXPECT_FALSE(p->dozorOn);

  // Both running: the tap is still counted, nothing more starts and the draw does not hang.
  p->activaItem();
  EXPECT_EQ(bus.count("potenciadorUsado"), 3);
  EXPECT_EQ(bus.count("activaShield"), 1);
  post("dinamitaOFF");
  EXPECT_FALSE(p->dinamitaON);
  EXPECT_FALSE(p->dinamita->activeSelf());
  // The shield is still running, so the dynamite is the one power-up left to draw and the result
  // is certain.
  p->activaItem();
  EXPECT_TRUE(p->dinamitaON);
}

TEST_F(PlayerTest, ItemBoxGatlingIsCountedAsUsed) {
  // With a single power-up unlocked the draw can only give the gatling.
  state.gatlingState = 1;
  build();
  p->activaItem();
  EXPECT_EQ(bus.only({"potenciadorUsado", "ametralladoraUsada"}),
            (std::vector<std::string>{"potenciadorUsado", "ametralladoraUsada"}));
  EXPECT_TRUE(p->usandoGatling);
}

TEST_F(PlayerTest, WaveCompletedEndsShieldAndGatlingAndCelebrates) {
  state.shieldState = 1;
  state.dozorState = 1;
  build();
  p->activaShield();
  p->activaDozor();
  bus.clear();
  post("celebraCompletada");
  EXPECT_FALSE(p->usandoShield);
  EXPECT_FALSE(p->shield->activeSelf());
  EXPECT_TRUE(p->dozorOn);  // Dozor leaves on his own
  // The storm's stop is posted even though no storm was started here, so listeners must accept it
  // at any time.
  EXPECT_EQ(bus.only({"desactivaShield", "desactivaTormenta"}),
            (std::vector<std::string>{"desactivaShield", "desactivaTormenta"}));
  EXPECT_TRUE(p->gameObject().getComponent<Animator>()->getBool("aCelebrar"));
  p->dejaCelebrar();
  EXPECT_FALSE(p->gameObject().getComponent<Animator>()->getBool("aCelebrar"));
  // The cancelled countdown does not end a later shield early.
  p->activaShield();
  // A level 1 shield lasts 5 s, so at 4.5 s it must still be up.
  run(4.5);
  EXPECT_TRUE(p->usandoShield);
  post("finDeDozor");
  EXPECT_FALSE(p->dozorOn);
  EXPECT_FALSE(p->dozor->activeSelf());
}

}  // namespace
}  // namespace wd

namespace wd {
namespace {

TEST_F(PlayerTest, PowerUpsLeftOutOfTheSceneAreLoggedAndNeverStayBusy) {
  state.tntState = 1;
  state.dozorState = 1;
  // The capture has to exist before the component starts, since the unset fields are reported in
  // its first step.
  gfx::test::LogCapture log;
  auto& bare = world.createObject("bare").addComponent<CtrlPersonaje>();
  world.step(0.01f);
  std::vector<std::string> unset;
  for (const std::string& l : log.lines())
    if (l.find("is not set") != std::string::npos) unset.push_back(l);
  // build() fills ten references, but leaving all of them out gives six messages, with cajaItem
  // first.
  EXPECT_EQ(unset.size(), 6u);
  EXPECT_EQ(unset.front(), "CtrlPersonaje on 'bare': field 'cajaItem' is not set");
  bare.activaDinamita();
  bare.activaDozor();
  EXPECT_FALSE(bare.dinamitaON) << "nothing would ever post dinamitaOFF";
  EXPECT_FALSE(bare.dozorOn) << "nothing would ever post finDeDozor";
  bare.activaItem();  // both unlocked, neither can start: the draw still ends
  // The tap counts as a used power-up even when nothing could start.
  EXPECT_EQ(bus.count("potenciadorUsado"), 1);
}

}  // namespace
}  // namespace wd
