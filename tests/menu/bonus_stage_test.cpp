// The bonus stage as shipped in the battle scene: opened from the wave-completed panel, its
// clock, its cans and bombs, the payout and a second stage in the same scene.
#include "menu/bonus_lanza_latas.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/bus/notification_center.hpp"
#include "core/save/game_record.hpp"
#include "core/save/record_store.hpp"
#include "core/state/device_access.hpp"
#include "core/state/estado_juego.hpp"
#include "game/game_classes.hpp"
#include "menu/ctrl_lata_bonus.hpp"
#include "menu/vuelo_lata.hpp"
#include "platform/engine/reflect.hpp"
#include "platform/engine/trace.hpp"
#include "platform/engine/world.hpp"
#include "platform/render/input.hpp"
#include "platform/scene/engine_classes.hpp"
#include "platform/scene/json_scene_source.hpp"

namespace wd {
namespace {

// Loads the real GameScene into a new World for each test and keeps handles on the battle
// controller (`ctrl`) and the bonus stage (`stage`). Tests drive both with taps, named calls and
// whole frames, then compare three places that must agree: the labels on screen, the state in
// memory and the save file.
class BonusStage : public ::testing::Test {
 protected:
  // Loop limits written as `N * 60` are N seconds of game time at this step length.
  static constexpr float kFrame = 1.f / 60;

  // The device override comes before the scene is loaded, so state is read from and saved to the
  // test's own directory. A failed ASSERT in here skips the test body, but TearDown still runs.
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test name and the process id keep tests that run side by side out of each other's saves.
    // Whatever an earlier run left under the same name is deleted before the directory is made
    // again.
    dir = std::filesystem::temp_directory_path() /
          ("wd-bonus-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    state::overrideDevice(state::DeviceOverride{dir, spanish});
    registerEngineClasses();
    registerGameClasses();
    world = std::make_unique<World>(11);
    world->setSceneSource(&source);
    ASSERT_TRUE(world->loadSceneNow("GameScene")) << source.lastError();
    world->step(kFrame);
    // The battle controller, reached by name as the scene's buttons and the console reach it.
    for (Component* c : world->allComponents())
      if (c && c->classInfo().name == "GameCtrl") ctrl = Ref<Component>(c);
    stage = Ref<BonusLanzaLatas>(world->find("Canvas/panelBonus")->getComponent<BonusLanzaLatas>());
    ASSERT_TRUE(ctrl && stage);
    // Records the name of each traced post, in order. The hook is global and captures this
    // fixture, so TearDown has to clear it before the fixture goes away.
    g_postTrace = [this](Name n, const Component*) { posts.emplace_back(n.str()); };
  }
  // The order matters: the hook goes first because it points into this object, and the world is
  // shut down while the override and the directory still stand, so a late save could not land in
  // the real data.
  void TearDown() override {
    g_postTrace = nullptr;
    world->shutdown();
    world.reset();
    state::overrideDevice(std::nullopt);
    std::filesystem::remove_all(dir);
  }

  // The live state in memory. `saved()` below reads the file afresh on each call, so comparing the
  // two shows whether a change was really written.
  EstadoJuego& estado() { return *EstadoJuego::estadoJuego; }
  save::GameRecord saved() { return save::loadRecord<save::GameRecord>(dir / "datos.dat").record; }

  // Steps whole frames: run(0.2) makes 12 of them. The tiny tolerance keeps rounding in the
  // running sum from adding one more.
  void run(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += kFrame) world->step(kFrame);
  }
  [[nodiscard]] std::string text(const Ref<UiText>& t) const { return t ? t->text : "<none>"; }
  // True only if the object and all its parents are active. A path that finds nothing also reads
  // as not shown, so a negative check means something only if the path is spelled exactly.
  [[nodiscard]] bool shown(const char* path) const {
    GameObject* o = world->find(path);
    return o && o->activeInHierarchy();
  }
  // Taps the centre of an object as a finger would.
  bool tap(GameObject& o) {
    // An object without a screen rectangle cannot be tapped and gives false, as does a tap that
    // `tapAt` does not report as landed.
    const auto r = screenRectOf(o);
    return r && tapAt(*world, r->centre());
  }

  // The wave-completed panel after a boss kill, and a tap on its BONUS button.
  void openFromTheWavePanel() {
    // Between waves: the character choice and how to play are long gone.
    for (const char* p : {"Canvas/PanelInicio", "Canvas/ComoJugar"}) world->find(p)->setActive(false);
    // Set before the call below, because the panel's BONUS button is expected to be active as soon
    // as the wave completes.
    estado().bonusDisponible = true;
    ctrl->call(Name("actualizaOleada"));  // the wave is complete
    GameObject* entry = world->find("Canvas/panelWaveCompleted/Marco/bonusStage");
    // A failed ASSERT in a helper leaves only the helper; the calling test goes on with its next
    // line.
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->activeInHierarchy());
    ASSERT_TRUE(tap(*entry));
    world->step(kFrame);
  }

  // Every can or bomb in flight, in hierarchy order.
  std::vector<CtrlLataBonus*> thrown(bool bombs) {
    // Cans and bombs share one component class, and only the object name "BombaBonus" separates
    // them here. The pointers are raw, so take a new list after each step instead of keeping one
    // across frames.
    std::vector<CtrlLataBonus*> out;
    for (Component* c : world->allComponents())
      if (auto* l = dynamic_cast<CtrlLataBonus*>(c);
          l && !l->gone() && l->gameObject().activeInHierarchy() && (l->gameObject().name() == "BombaBonus") == bombs)
        out.push_back(l);
    return out;
  }
  std::vector<CtrlLataBonus*> cans() { return thrown(false); }

  // Runs to the close button, shooting `target` cans by tapping them as they fly.
  void playShooting(int target) {
    // Counts the taps that landed, which the final assertion compares with `target`. A target of 0
    // simply waits the stage out.
    int shot = 0;
    // The limit of 70 s leaves room for the 3 s countdown, the 60 s of play and a short result
    // count; without it a stage that never ended would hang the test.
    for (int i = 0; i < 70 * 60 && !shown("Canvas/panelBonus/panelEndBonus/Marco/buttonCerrar"); ++i) {
      world->step(kFrame);
      // Shoots on every sixth frame only, at whatever is in the air then, and stops within a
      // volley once the target is reached.
      if (shot < target && i % 6 == 0)
        for (CtrlLataBonus* c : cans())
          if (shot < target && tap(c->gameObject())) ++shot;
    }
    ASSERT_EQ(shot, target);
  }

  bool spanish = true;
  std::filesystem::path dir;
  // The world keeps a pointer to this source, so it is declared before `world` and therefore
  // destroyed after it.
  JsonSceneSource source{std::filesystem::path(WD_SOURCE_DIR) / "assets"};
  std::unique_ptr<World> world;
  Ref<Component> ctrl;
  Ref<BonusLanzaLatas> stage;
  std::vector<std::string> posts;
};

// "Once" rests on two effects of the same tap: the flag is cleared and the button disappears from
// the wave panel, so nothing is left to tap a second time.
TEST_F(BonusStage, TheBonusButtonOfTheWavePanelOpensTheStageOnce) {
  openFromTheWavePanel();
  EXPECT_TRUE(shown("Canvas/panelBonus"));
  EXPECT_FALSE(estado().bonusDisponible) << "the offer is used up";
  EXPECT_FALSE(shown("Canvas/panelWaveCompleted/Marco/bonusStage"));
  EXPECT_EQ(text(stage->countDown), "3");
  EXPECT_EQ(text(stage->timeText), "60");
  EXPECT_FALSE(shown("Canvas/panelBonus/panelEndBonus"));
}

TEST_F(BonusStage, TheClockReadsSixtyThroughTheCountdownThenCountsDownToZero) {
  openFromTheWavePanel();
  std::vector<int> readings;
  // 65 s covers the 3 s countdown and the 60 s of play, with a little over to see the clock rest
  // at zero.
  for (int i = 0; i < 65 * 60; ++i) {
    world->step(kFrame);
    readings.push_back(std::stoi(text(stage->timeText)));
  }
  // 2 * 60 + 50 is 170 frames, about 2.8 s, which stops just short of the end of the countdown so
  // that the check does not depend on the exact frame of the first tick.
  for (int i = 0; i < 2 * 60 + 50; ++i) ASSERT_EQ(readings[static_cast<size_t>(i)], 60) << "frame " << i;
  EXPECT_FALSE(shown("Canvas/panelBonus/countDown"));
  for (size_t i = 1; i < readings.size(); ++i) {
    ASSERT_LE(readings[i], readings[i - 1]);
    ASSERT_GE(readings[i], 0);
  }
  EXPECT_EQ(readings.back(), 0);
  // 33 s after opening is 3 s of countdown plus 30 s of play, which leaves 30 on the clock.
  EXPECT_EQ(readings[static_cast<size_t>(33 * 60)], 30);
  EXPECT_FALSE(stage->tiempoDisponible);
}

TEST_F(BonusStage, EveryCanShotPaysFiveCoinsIntoTheSavedBalance) {
  struct Case {
    int cans;
    int coins;
  };
  // No cans must still give a proper result ("+0", balance 40); 23 cans pay 23 * 5 = 115 and bring
  // 1000 to 1115.
  for (Case c : {Case{0, 40}, Case{23, 1000}}) {
    SCOPED_TRACE(c.cans);
    estado().coinsState = c.coins;
    estado().Guardar();
    estado().waveReached = 77;  // in memory only: shows that the payout saves
    // Puts the battle back to its state after a bonus, with the balance set above, and closes the
    // panel, so the second case opens a stage from the same starting point as the first.
    ctrl->call(Name("finDeBonus"));
    stage->gameObject().setActive(false);
    openFromTheWavePanel();
    playShooting(c.cans);
    const int paid = c.cans * 5;
    EXPECT_EQ(stage->latasDestruidas, c.cans);
    EXPECT_EQ(text(stage->latasDestruidasValue), std::to_string(c.cans));
    EXPECT_EQ(text(stage->coinsTextFinalValue), std::string(1, '+').append(std::to_string(paid)));
    EXPECT_EQ(text(stage->coinsGeneralText), std::to_string(c.coins + paid));
    EXPECT_EQ(text(Ref<UiText>(world->find("Canvas/Hud/Monedas/coinsTextValue")->getComponent<UiText>())),
              std::to_string(c.coins + paid))
        << "the battle's coin label";
    EXPECT_EQ(estado().coinsState, c.coins + paid);
    EXPECT_EQ(saved().coinsState, c.coins + paid);
    // The 77 was set after the last `Guardar()`, so it can be in the file only if the payout wrote
    // the whole record.
    EXPECT_EQ(saved().waveReached, 77);
    EXPECT_EQ(text(stage->textoTituloFinal), "RESULTADO");

    // Emptied here so that the count below covers only what the close button posts.
    posts.clear();
    ASSERT_TRUE(tap(*world->find("Canvas/panelBonus/panelEndBonus/Marco/buttonCerrar")));
    EXPECT_FALSE(shown("Canvas/panelBonus"));
    EXPECT_EQ(std::count(posts.begin(), posts.end(), "finDeBonus"), 1);
    EXPECT_EQ(ctrl->classInfo().findField("coinsActual")->get(*ctrl), c.coins + paid)
        << "the battle takes the new balance";
  }
}

TEST_F(BonusStage, ABombTappedWithFourCansOnScreenCountsFive) {
  openFromTheWavePanel();
  // The first bombs leave 13 s after the stage opened (two at once on a scene's first stage).
  for (int i = 0; i < 14 * 60 && thrown(true).empty(); ++i) world->step(kFrame);
  ASSERT_FALSE(thrown(true).empty());
  // Down to one bomb and four cans in the air; what leaves ends at the frame's end.
  for (int i = 0; i < 20 && (thrown(true).size() != 1 || cans().size() != 4); ++i) {
    // The first bomb and the first four cans are kept and the rest removed. With fewer than four
    // cans in the air nothing is removed, and the passing frame lets the throwers add more.
    std::vector<CtrlLataBonus*> bombs = thrown(true), flying = cans();
    for (size_t k = 1; k < bombs.size(); ++k) bombs[k]->destruyeSola();
    for (size_t k = 4; k < flying.size(); ++k) flying[k]->destruyeSola();
    world->step(kFrame);
  }
  ASSERT_EQ(thrown(true).size(), 1u);
  ASSERT_EQ(cans().size(), 4u);
  const int before = stage->latasDestruidas;
  ASSERT_TRUE(tap(thrown(true)[0]->gameObject()));
  // Four cans plus the bomb itself make 5. The total is checked before the next step, so the whole
  // blast must be counted within the tap; the objects and the label are checked a frame later.
  EXPECT_EQ(stage->latasDestruidas, before + 5);
  world->step(kFrame);
  EXPECT_TRUE(thrown(true).empty());
  EXPECT_TRUE(cans().empty());
  EXPECT_EQ(text(stage->contadorLatas), std::to_string(before + 5));
}

TEST_F(BonusStage, ACanHitByATapAndABlastInOneFrameCountsOnce) {
  openFromTheWavePanel();
  run(3.5);
  std::vector<CtrlLataBonus*> flying = cans();
  ASSERT_FALSE(flying.empty());
  const int before = stage->latasDestruidas;
  // The tap counts the first can at once, yet it is still there when the blast notice reaches all
  // of them in the same frame. With four in the air the total must rise by 4, not 5.
  flying[0]->lataPulsada();
  NotificationCenter::DefaultCenter(*world)->PostNotification(nullptr, "explotaLata");
  EXPECT_EQ(stage->latasDestruidas, before + static_cast<int>(flying.size()));
}

TEST_F(BonusStage, ACanLeftAloneFallsBackAndCountsNothing) {
  openFromTheWavePanel();
  // Just past the 3 s countdown, so the first can is caught close to the start of its flight.
  run(3.05);
  std::vector<CtrlLataBonus*> flying = cans();
  ASSERT_FALSE(flying.empty());
  // Held as a Ref because the can is destroyed during the loop: `alive()` can still be asked then,
  // while the raw pointer in `flying` could no longer be used.
  Ref<GameObject> first(flying[0]->gameObject());
  const float startY = first->localPosition().y;
  float top = startY;
  for (int i = 0; i < 3 * 60 && first.alive(); ++i) {
    world->step(kFrame);
    if (first.alive()) top = std::max(top, first->localPosition().y);
  }
  EXPECT_FALSE(first.alive()) << "its flight ends within three seconds";
  EXPECT_GT(top - startY, 300.f) << "it flies well up into the range";
  EXPECT_EQ(stage->latasDestruidas, 0);
}

TEST_F(BonusStage, TheFirstStageThrowsTwoCansAStepALaterOneOneAndBothPayAlike) {
  // Counts cans by identity: each new object is remembered, so one that flies for many frames
  // counts once. A can already in the air when the window opens would be counted too, which is why
  // both windows start before the first throw.
  auto cansThrownIn = [&](double seconds) {
    int made = 0;
    std::vector<Ref<GameObject>> seen;
    for (double t = 0; t < seconds - 1e-9; t += kFrame) {
      world->step(kFrame);
      for (CtrlLataBonus* c : cans())
        if (std::find(seen.begin(), seen.end(), Ref<GameObject>(c->gameObject())) == seen.end()) {
          seen.emplace_back(c->gameObject());
          ++made;
        }
    }
    return made;
  };
  openFromTheWavePanel();
  // The window runs from 2.9 s to 4.9 s. Throws at about 3.0, 3.4, 3.8, 4.2 and 4.6 s fall inside
  // it, which makes five steps: 10 cans with two throwers and 5 with one.
  run(2.9);
  EXPECT_EQ(cansThrownIn(2.0), 10) << "two throwers, 0.4 s apart";
  playShooting(3);
  EXPECT_EQ(text(stage->coinsTextFinalValue), "+15");
  ASSERT_TRUE(tap(*world->find("Canvas/panelBonus/panelEndBonus/Marco/buttonCerrar")));

  const int balance = estado().coinsState;
  openFromTheWavePanel();
  EXPECT_FALSE(shown("Canvas/panelBonus/panelEndBonus/Marco/buttonCerrar")) << "no close button during play";
  run(2.9);
  EXPECT_EQ(cansThrownIn(2.0), 5);
  playShooting(3);
  EXPECT_EQ(text(stage->latasDestruidasValue), "3");
  EXPECT_EQ(text(stage->coinsTextFinalValue), "+15");
  EXPECT_EQ(estado().coinsState, balance + 15);
}

// The result counts one step a frame (33 s for 310 cans); a tap on it shows the totals at once
// and pays exactly what the full count pays.
TEST_F(BonusStage, ATapOnTheCountingResultJumpsToTheTotalsAndPaysTheSame) {
  const char* kClose = "Canvas/panelBonus/panelEndBonus/Marco/buttonCerrar";
  struct Case {
    bool tapped;
    int cans;
  };
  // The untapped 62 is the reference; the tapped 62 must pay the same, and the tapped 310 shows
  // that the jump takes no longer for a large total.
  for (Case c : {Case{false, 62}, Case{true, 62}, Case{true, 310}}) {
    SCOPED_TRACE(std::to_string(c.cans) + (c.tapped ? " tapped" : " left to count"));
    estado().coinsState = 1000;
    estado().Guardar();
    ctrl->call(Name("finDeBonus"));
    stage->gameObject().setActive(false);
    openFromTheWavePanel();
    run(3.5);
    // Every can shot posts this, as the cans themselves do.
    for (int k = 0; k < c.cans; ++k)
      NotificationCenter::DefaultCenter(*world)->PostNotification(nullptr, "lataDestruida");
    for (int i = 0; i < 70 * 60 && !shown("Canvas/panelBonus/panelEndBonus"); ++i) world->step(kFrame);
    ASSERT_TRUE(shown("Canvas/panelBonus/panelEndBonus"));
    // 12 frames is far too few to count 62 cans one at a time, so the tap below is sure to arrive
    // in mid-count.
    run(0.2);
    ASSERT_NE(text(stage->latasDestruidasValue), std::to_string(c.cans)) << "still counting";
    int frames = 0;
    if (c.tapped) {
      // Anywhere on the result board but the close button (not shown yet anyway).
      ASSERT_TRUE(tap(*world->find("Canvas/panelBonus/panelEndBonus/Marco")));
      world->step(kFrame);
      EXPECT_EQ(text(stage->latasDestruidasValue), std::to_string(c.cans)) << "the cans' total at once";
      EXPECT_EQ(text(stage->coinsTextFinalValue), "+" + std::to_string(c.cans * 5)) << "the coins' total at once";
      EXPECT_EQ(estado().coinsState, 1000 + c.cans * 5) << "paid at the tap";
    }
    // After a tap, 62 frames are one second plus two frames of slack. Left alone, 62 cans need a
    // step per can and a step per coin, 62 + 310 = 372 = 62 * 6 frames, and `frames` must exceed
    // that even though the first 0.2 s is not in it.
    for (; frames < 70 * 60 && !shown(kClose); ++frames) world->step(kFrame);
    ASSERT_TRUE(shown(kClose));
    if (c.tapped) EXPECT_LE(frames, 62) << "the close button a second after the payout";
    else EXPECT_GT(frames, c.cans * 6) << "counted a step a frame";
    EXPECT_EQ(text(stage->latasDestruidasValue), std::to_string(c.cans));
    EXPECT_EQ(text(stage->coinsTextFinalValue), "+" + std::to_string(c.cans * 5));
    EXPECT_EQ(text(stage->coinsGeneralText), std::to_string(1000 + c.cans * 5));
    EXPECT_EQ(estado().coinsState, 1000 + c.cans * 5);
    EXPECT_EQ(saved().coinsState, 1000 + c.cans * 5);
    // A later tap on the finished result changes nothing.
    ASSERT_TRUE(tap(*world->find("Canvas/panelBonus/panelEndBonus/Marco")));
    world->step(kFrame);
    EXPECT_EQ(estado().coinsState, 1000 + c.cans * 5);
    ASSERT_TRUE(tap(*world->find(kClose)));
  }
}

TEST_F(BonusStage, TheResultTitleFollowsTheLanguage) {
  // Set in memory before the stage opens; it overrides the Spanish of the device, under which the
  // same title reads "RESULTADO".
  estado().languageDetected = 1;
  openFromTheWavePanel();
  playShooting(0);
  EXPECT_EQ(text(stage->textoTituloFinal), "SCORE");
}

}  // namespace
}  // namespace wd
