/*
 * Supplies the world, stored state and controller that the battle tests act on. SetUp builds a new
 * World over an emptied folder and begins recording notifications; a test then edits estado(),
 * calls startBattle(), and drives the game with postAs() and run(). Game time moves in fixed
 * frames, so results do not depend on the machine's clock. TearDown undoes the global hooks in an
 * order that keeps them from touching a destroyed fixture.
 */
#pragma once
// A battle scene built by hand: the game state on a scratch data folder, a GameCtrl with every
// reference it drives (slots, icons, labels, panels, bosses, character, TV), and a record of
// every notification posted.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "battle/game_ctrl.hpp"
#include "core/bus/notification_center.hpp"
#include "core/state/device_access.hpp"
#include "core/state/estado_juego.hpp"
#include "platform/engine/trace.hpp"
#include "platform/engine/world.hpp"
#include "platform/render/components.hpp"
#include "tests/support/scratch_folder.hpp"

namespace wd::test {

class BattleFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.f / 60;

  void SetUp() override {
    namespace fs = std::filesystem;
    dir = scratchFolder("wd-battle");
    // A run that stopped early may have left saved state here, which would change the starting
    // values of the next test.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Comes before EstadoJuego is added, so that its data belongs to the scratch folder. The value
    // of spanish is read here, so a later change in the test body does not reach the override.
    state::overrideDevice(state::DeviceOverride{dir, spanish});
    world = std::make_unique<World>(7);
    GameObject& st = world->createObject("Estado");
    st.addComponent<EstadoJuego>();
    world->step(kFrame);
    // Installed after the first step, so notifications of that frame are not in posts. The lambda
    // holds this, which is why TearDown clears it before anything else.
    g_postTrace = [this](Name n, const Component*) { posts.emplace_back(n.str()); };
  }

  void TearDown() override {
    g_postTrace = nullptr;
    world->shutdown();  // the singletons clear their static fields
    world.reset();
    state::overrideDevice(std::nullopt);
    std::filesystem::remove_all(dir);
  }

  // Valid between SetUp and TearDown; the static pointer is cleared on shutdown.
  EstadoJuego& estado() { return *EstadoJuego::estadoJuego; }

  GameObject& obj(const std::string& name, GameObject* parent = nullptr, bool active = true) {
    GameObject& o = world->createObject(name, parent);
    o.setActive(active);
    return o;
  }
  Ref<UiText> label(const std::string& name) {
    GameObject& o = obj(name, canvas);
    return Ref<UiText>(o.addComponent<UiText>());
  }
  Ref<GameObject> hidden(const std::string& name) { return Ref<GameObject>(obj(name, canvas, false)); }

  // Builds the battle controller; the stored state must be saved before, since the battle reloads it.
  GameCtrl& startBattle() {
    estado().Guardar();
    // Comes before label() and hidden(), which pass canvas as the parent. A second battle in the
    // same test gets a new canvas, and canvas and ctrl then refer to the newer one.
    canvas = &obj("Canvas");
    canvas->addComponent<Canvas>();
    GameObject& o = obj("GameCtrl");
    GameCtrl& g = o.addComponent<GameCtrl>();
    g.gameId = "test-game";
    for (auto* slot : g.slotObjects()) *slot = Ref<GameObject>(obj("slot" + std::to_string(slots.size())));
    // Appends, so after a second battle the entries of the first are still at the front.
    for (auto* slot : g.slotObjects()) slots.push_back(*slot);
    g.vida1 = hidden("vida1");
    g.vida2 = hidden("vida2");
    g.vida3 = hidden("vida3");
    g.vida4 = hidden("vida4");
    g.textoPuntuacion = label("score");
    g.textRonda = label("ronda");
    g.coinsTextValue = label("coins");
    g.coinsTextValueInicio = label("coinsInicio");
    for (auto* l : {&g.textoEnemEliminados,
                    &g.textoEnemEliminadosEn,
                    &g.textoTotalEliminados,
                    &g.textoTotalEliminadosEn,
                    &g.textoRondasRestantes,
                    &g.textoRondasRestantesEn,
                    &g.rondaAlcanzada,
                    &g.rondaAlcanzadaEn,
                    &g.puntuacionAlcanzada,
                    &g.puntuacionAlcanzadaEn,
                    &g.rondaNow,
                    &g.rondaNowEn,
                    &g.eliminadosNow,
                    &g.eliminadosNowEn,
                    &g.puntuacionFinal,
                    &g.puntuacionFinalEn,
                    &g.rondaTop,
                    &g.rondaTopEn,
                    &g.puntuacionTop,
                    &g.puntuacionTopEn})
      *l = label("label");
    for (auto* p : {&g.panelGameOver,
                    &g.panelWaveCompleted,
                    &g.panelRate,
                    &g.panelRateEn,
                    &g.grupoSpGo,
                    &g.grupoEnGo,
                    &g.panelSpecialCheck,
                    &g.luchaDeNuevo,
                    &g.fightAgain,
                    &g.tvSpecialCheck,
                    &g.grupoSp,
                    &g.grupoEn,
                    &g.panelMejorPartida,
                    &g.panelMejorPartidaEn,
                    &g.bonusStage,
                    &g.panelPrimeraSp,
                    &g.panelPrimeraEn,
                    &g.bomberJoe,
                    &g.uglyJack,
                    &g.billBrain,
                    &g.badBony})
      *p = hidden("panel");
    for (auto* p : {&g.panelNuevoEnemigo, &g.panelNuevoEnemigoEn}) {
      *p = hidden("nuevo");
      // The container is active and its three pictures are not, so one picture can be shown by
      // switching on that child alone.
      GameObject& pictures = obj("pictures", p->get());
      for (int i = 0; i < 3; ++i) obj("picture" + std::to_string(i), &pictures, false);
    }
    GameObject& bar = obj("healthBar", canvas, false);
    // Has to be child 0: the tests read the boss name through healthBar->child(0).
    obj("name", &bar).addComponent<UiText>();
    g.healthBar = Ref<GameObject>(bar);
    GameObject& puntos = obj("panelPuntos", canvas);
    puntos.addComponent<UiImage>();
    g.panelPuntos = Ref<GameObject>(puntos);
    GameObject& sky = obj("cielo");
    obj("skyImage", &sky).addComponent<SpriteRenderer>();
    g.cieloA = Ref<GameObject>(sky);
    GameObject& pj = obj("personaje");
    pj.setPosition({-6, -3});
    // The order of the three children matters: the tests take child 1 as the body and child 2 as
    // the inactive hand.
    obj("handR", &pj).addComponent<SpriteRenderer>();
    obj("body", &pj).addComponent<SpriteRenderer>();
    obj("handL", &pj, false).addComponent<SpriteRenderer>();
    g.personaje = Ref<GameObject>(pj);
    g.characters = {SpriteRef{"c0"}, SpriteRef{"c1"}, SpriteRef{"c2"}, SpriteRef{"c3"}};
    g.gruntM = SoundRef{"gruntM"};
    g.gruntF = SoundRef{"gruntF"};
    g.TVads = Ref<GameObject>(obj("tv", canvas));
    ctrl = Ref<GameCtrl>(g);
    // One frame passes before the test looks, so what the controller does on its first frame is
    // already visible.
    world->step(kFrame);
    return g;
  }

  GameCtrl& g() { return *ctrl; }

  void run(double seconds) {
    // A remainder is rounded up to a whole frame: run(1.0) makes 60 steps and run(0.2) makes 12.
    // The small margin keeps accumulated rounding from adding a step.
    for (double t = 0; t < seconds - 1e-9; t += kFrame) world->step(kFrame);
  }
  // Delivery is immediate: the tests check the effect on the next line, without a step in between.
  void postAs(std::string_view name) { NotificationCenter::DefaultCenter(*world)->PostNotification(nullptr, name); }
  [[nodiscard]] long count(std::string_view name) const {
    // Counts from the end of SetUp, across all battles of the test, as posts is not emptied
    // between them.
    return std::count(posts.begin(), posts.end(), std::string(name));
  }
  // Looks at the object's own flag, so a hidden parent does not make it false; an empty reference
  // counts as not shown.
  [[nodiscard]] bool shown(const Ref<GameObject>& o) const { return o && o->activeSelf(); }

  bool spanish = true;
  std::filesystem::path dir;
  std::unique_ptr<World> world;
  GameObject* canvas = nullptr;
  Ref<GameCtrl> ctrl;
  std::vector<Ref<GameObject>> slots;  // V1 ... mohawk, fat, space, random
  std::vector<std::string> posts;
};

}  // namespace wd::test
