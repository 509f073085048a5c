// The power-ups in the battle scene as shipped: the bird brings the box, a tap on it starts the
// only power-up bought, which acts on the real enemies of a wave and ends, so that the next box
// can start it again.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/bus/notification_center.hpp"
#include "core/state/device_access.hpp"
#include "core/state/estado_juego.hpp"
#include "game/game_classes.hpp"
#include "platform/engine/trace.hpp"
#include "platform/engine/world.hpp"
#include "platform/render/draw.hpp"
#include "platform/render/input.hpp"
#include "platform/scene/engine_classes.hpp"
#include "platform/scene/json_scene_source.hpp"
#include "player/autoplay.hpp"
#include "player/ctrl_bird.hpp"
#include "player/ctrl_dinamita.hpp"
#include "player/ctrl_dozor.hpp"
#include "player/ctrl_personaje.hpp"
#include "player/ctrl_tormenta.hpp"
#include "tests/support/scratch_folder.hpp"

namespace wd::test {
namespace {

constexpr float kFrame = 1.f / 60;

enum class Kind { storm, dynamite, dozor, gatling, shield };

struct Post {
  std::string name;
  std::string sender;  // class of the sender, empty for none
};

class PowerUpsInTheBattle : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    dir = test::scratchFolder("wd-powerups");
    fs::remove_all(dir);
    fs::create_directories(dir);
    state::overrideDevice(state::DeviceOverride{dir, false});
    registerEngineClasses();
    registerGameClasses();
    world = std::make_unique<World>(7);
    world->createObject("Estado").addComponent<EstadoJuego>();
    world->step(kFrame);
    g_postTrace = [this](Name n, const Component* s) {
      posts.push_back({n.str(), s ? s->classInfo().name : std::string()});
    };
  }
  void TearDown() override {
    g_postTrace = nullptr;
    world->shutdown();
    world.reset();
    state::overrideDevice(std::nullopt);
    std::filesystem::remove_all(dir);
  }

  // Buys only `kind` at `level` (and the bird), then starts the battle's first wave.
  void battleWith(Kind kind, int level) {
    EstadoJuego& e = *EstadoJuego::estadoJuego;
    e.primeraPartida = false;
    e.livesState = 4;
    e.waveCheckPoint = 6;  // all the points open
    e.anyItem = true;
    e.birdState = 5;
    e.gatlingState = kind == Kind::gatling ? level : 0;
    e.shieldState = kind == Kind::shield ? level : 0;
    e.tntState = kind == Kind::dynamite ? level : 0;
    e.tormentaState = kind == Kind::storm ? level : 0;
    e.dozorState = kind == Kind::dozor ? level : 0;
    e.Guardar();
    world->setSceneSource(&source);
    ASSERT_TRUE(world->loadSceneNow("GameScene")) << source.lastError();
    world->step(kFrame);
    GameObject* ctrl = world->find("GameCtrl");
    ASSERT_NE(ctrl, nullptr);
    gameCtrl = ctrl->components().front().get();
    // A character, then play, as a player picks them.
    for (const char* b : {"Canvas/PanelInicio/Marco/Char1", "Canvas/PanelInicio/Marco/Jugar"}) {
      GameObject* o = world->find(b);
      ASSERT_NE(o, nullptr) << b;
      ASSERT_TRUE(tap(*o)) << b;
      world->step(kFrame);
    }
    personaje = world->find("Personaje")->getComponent<CtrlPersonaje>();
    bird = world->find("PowerUps")->getComponent<CtrlBird>();
    box = world->find("PowerUps/Bird/Vuelo/cajaItem");
    ASSERT_NE(personaje, nullptr);
    ASSERT_NE(bird, nullptr);
    ASSERT_NE(box, nullptr);
  }
  // A frame of play with the lives topped up and the wave's count never spent: this test is
  // about the power-ups, not about losing or completing the wave.
  void frame() {
    for (const FieldEntry& f : gameCtrl->classInfo().fields) {
      if (f.name == "vidasActuales") f.set(*gameCtrl, 4, FieldContext{world.get()});
      if (f.name == "waveZombies") f.set(*gameCtrl, 50, FieldContext{world.get()});
    }
    world->step(kFrame);
  }
  void run(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += kFrame) frame();
  }
  bool tap(GameObject& o) {
    std::optional<Rect> r = screenRectOf(o);
    return r && tapAt(*world, r->centre());
  }
  // The bird flies in; once it hovers, a finger taps the box.
  bool tapTheBox() {
    bird->apareceBird();
    run(1.5);
    return tap(*box);
  }
  [[nodiscard]] bool running(Kind kind) const {
    switch (kind) {
      case Kind::storm: return personaje->tormentaOn;
      case Kind::dynamite: return personaje->dinamitaON;
      case Kind::dozor: return personaje->dozorOn;
      case Kind::gatling: return personaje->usandoGatling;
      case Kind::shield: return personaje->usandoShield;
    }
    return false;
  }
  [[nodiscard]] int count(const std::string& name) const {
    int n = 0;
    for (const Post& p : posts) n += p.name == name ? 1 : 0;
    return n;
  }
  [[nodiscard]] std::vector<std::string> killsBy(const std::string& sender) const {
    std::vector<std::string> out;
    for (const Post& p : posts)
      if (p.sender == sender && p.name.rfind("muerte", 0) == 0) out.push_back(p.name);
    return out;
  }

  std::filesystem::path dir;
  std::unique_ptr<World> world;
  JsonSceneSource source{std::filesystem::path(WD_SOURCE_DIR) / "assets"};
  std::vector<Post> posts;
  Component* gameCtrl = nullptr;
  CtrlPersonaje* personaje = nullptr;
  CtrlBird* bird = nullptr;
  GameObject* box = nullptr;
};

struct Case {
  Kind kind;
  int level;
  double lasts;  // seconds from the tap to its end, at the most
  const char* name;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class EachPowerUp : public PowerUpsInTheBattle, public ::testing::WithParamInterface<Case> {};

TEST_P(EachPowerUp, StartsFromTheBoxActsAndEndsSoTheNextBoxCanStartItAgain) {
  const Case c = GetParam();
  battleWith(c.kind, c.level);
  ASSERT_TRUE(tapTheBox());
  EXPECT_EQ(count("potenciadorUsado"), 1);
  EXPECT_TRUE(running(c.kind)) << "the only power-up bought is the one drawn";
  EXPECT_FALSE(box->activeInHierarchy()) << "the box is taken";
  double t = 0;
  for (; t < c.lasts + 5 && running(c.kind); t += kFrame) frame();
  EXPECT_FALSE(running(c.kind)) << "still busy after " << t << " s";
  EXPECT_LE(t, c.lasts + 0.1);

  switch (c.kind) {
    case Kind::storm: {
      const auto* storm = world->find("PowerUps/Tormenta")->getComponent<CtrlTormenta>();
      EXPECT_EQ(count("tormentaUsada"), 1);
      EXPECT_GT(storm->rayosCaidos, 0) << "the zombies of the wave asked for bolts";
      EXPECT_EQ(static_cast<int>(killsBy("CtrlTormenta").size()), storm->rayosCaidos) << "one point per bolt";
      EXPECT_GE(t, c.lasts - 0.1) << "the cloud stays its time and a second more";
      break;
    }
    case Kind::dynamite: {
      EXPECT_EQ(count("tntExplotada"), 1);
      std::vector<std::string> expected;
      for (Name k : CtrlDinamita::killsFor(c.level)) expected.emplace_back(k.str());
      EXPECT_EQ(killsBy("CtrlDinamita"), expected);
      break;
    }
    case Kind::dozor: {
      EXPECT_EQ(count("dozorAyuda"), 1);
      EXPECT_EQ(count("finDeDozor"), 1);
      EXPECT_EQ(world->find("PowerUps/Dozor")->getComponent<CtrlDozor>()->loopTimes, c.level);
      break;
    }
    case Kind::gatling: EXPECT_EQ(count("ametralladoraUsada"), 1); break;
    case Kind::shield: EXPECT_EQ(count("desactivaShield"), 1); break;
  }

  // The box is shown again 1.5 s after the tap: back in the claws of the bird while it stays its
  // 8 s (a quick finger draws again), or under the gone bird for its next visit.
  if (t < 1.6) run(1.6 - t);
  EXPECT_TRUE(box->activeSelf());
  if (bird->itemBird->activeSelf()) {
    EXPECT_TRUE(box->activeInHierarchy()) << "the staying bird carries it again";
  }
  personaje->activaItem();
  EXPECT_EQ(count("potenciadorUsado"), 2);
  EXPECT_TRUE(running(c.kind)) << "drawn again";
}

// Lasts: storm level + 1 s; the dynamite until the first zombie shows (a few seconds into the
// wave); Dozor 2.4 s a loop between his walk in and out; gatling and shield their level.
// The battle starts at wave 6.
INSTANTIATE_TEST_SUITE_P(Levels, EachPowerUp,
                         ::testing::Values(Case{Kind::storm, 1, 8, "storm1"}, Case{Kind::storm, 5, 16, "storm5"},
                                           Case{Kind::dynamite, 1, 12, "dynamite1"},
                                           Case{Kind::dynamite, 5, 12, "dynamite5"},
                                           Case{Kind::dozor, 1, 4.9, "dozor1"}, Case{Kind::dozor, 5, 14.5, "dozor5"},
                                           Case{Kind::gatling, 1, 4, "gatling1"}, Case{Kind::shield, 5, 10, "shield5"}),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// The bird stays its 8 s whatever the player does, and the box it carries comes back 1.5 s after
// each tap: a finger tapping where the box is every 0.2 s draws as soon as it can, once every
// 1.6 s (the first tap at or after the box's return), for the whole visit.
TEST_F(PowerUpsInTheBattle, TappingTheBoxAllThroughAVisitDrawsEachTimeItIsBack) {
  battleWith(Kind::dozor, 5);  // Dozor stays longer than the visit: later draws find him busy
  bird->apareceBird();
  frame();  // the flight starts from the right edge
  struct Tap {
    double at;
    bool shown, drew;
  };
  std::vector<Tap> taps;
  double t = 0, birdGone = -1;
  for (int step = 0; t < 9.5; ++step) {
    if (step % 12 == 0) {  // every 0.2 s
      // A finger can only land on the part of the box inside the screen.
      std::optional<Rect> r = screenRectOf(*box);
      const float x0 = r ? std::max(r->x, 0.f) : 0, x1 = r ? std::min(r->x + r->width, 1920.f) : 0;
      const float y0 = r ? std::max(r->y, 0.f) : 0, y1 = r ? std::min(r->y + r->height, 1080.f) : 0;
      const bool shown = box->activeInHierarchy() && x1 > x0 && y1 > y0;
      const int before = count("potenciadorUsado");
      if (x1 > x0 && y1 > y0) tapAt(*world, {(x0 + x1) / 2, (y0 + y1) / 2});
      taps.push_back({t, shown, count("potenciadorUsado") > before});
    }
    frame();
    t += kFrame;
    if (birdGone < 0 && !bird->itemBird->activeSelf()) birdGone = t;
  }
  EXPECT_NEAR(birdGone, CtrlBird::kStay, 2 * kFrame) << "the bird stays its 8 s, taken box or not";
  std::vector<double> draws;
  for (const Tap& tap : taps) {
    EXPECT_EQ(tap.drew, tap.shown) << "at " << tap.at << " s: a tap on the box shown draws, none otherwise";
    if (tap.drew) draws.push_back(tap.at);
  }
  ASSERT_FALSE(draws.empty());
  // From the first draw, the box is back 1.5 s later and the next 0.2 s tap takes it.
  int allowed = 0;
  for (double at = draws.front(); at < birdGone - 1e-6; at += 1.6) ++allowed;
  EXPECT_EQ(static_cast<int>(draws.size()), allowed);
  for (size_t i = 1; i < draws.size(); ++i) EXPECT_NEAR(draws[i] - draws[i - 1], 1.6, kFrame) << "draw " << i + 1;
  EXPECT_GE(draws.size(), 4u) << "several draws in one visit";
  EXPECT_EQ(count("potenciadorUsado"), static_cast<int>(draws.size()));
}

TEST_F(PowerUpsInTheBattle, AutoplayTakesTheBoxTheBirdBrings) {
  battleWith(Kind::dozor, 1);
  AutoPlay::enable(*world);
  bird->apareceBird();
  run(3);
  EXPECT_GE(count("potenciadorUsado"), 1) << "taken, and again when it is back 1.5 s later";
  EXPECT_EQ(count("dozorAyuda"), 1) << "Dozor, the one power-up bought, is busy for the second";
}

}  // namespace
}  // namespace wd::test
