// Rodiv-Ired and Rov-Ezer in the shipped battle scene, fought through the screen: running
// away on the first wave, Rodiv-Ired's final attack (the final ball turned back by taps, the
// broken cockpit, the killing shot) and Rov-Ezer's death on the second, the checkpoints that
// follow, what they throw while the fight lasts, the player's death, and incomplete data.
#include <functional>
#include <set>

#include "bosses/ctl_bad_bony.hpp"
#include "bosses/ctrl_bill.hpp"
#include "bosses/ctrl_little_bony.hpp"
#include "bosses/final_homing_ball.hpp"
#include "bosses/homing_ball.hpp"
#include "game/game_classes.hpp"
#include "platform/render/draw.hpp"
#include "platform/render/input.hpp"
#include "platform/scene/engine_classes.hpp"
#include "platform/scene/json_scene_source.hpp"
#include "tests/support/log_capture.hpp"
#include "../battle/battle_fixture.hpp"

namespace wd::test {
namespace {

constexpr const char* kRodiv = "Bosses/billBrain";
constexpr const char* kRov = "Bosses/badBony";

class FinalBosses : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    registerEngineClasses();
    registerGameClasses();
    world->setSceneSource(&source);
    ASSERT_TRUE(world->loadSceneNow("GameScene")) << source.lastError();
    world->step(kFrame);
    ctrl = Ref<GameCtrl>(world->find("GameCtrl")->getComponent<GameCtrl>());
  }
  // Starts the battle on `wave` of chapter `boss`, the character choice closed as a player would.
  void startOn(int boss, int wave) {
    g().bossActual = boss;
    g().waveActual = wave;
    g().asignaTextoBoss();  // as a battle resumed in this chapter names its boss
    g().comienzaJuego();
    for (const char* panel : {"Canvas/PanelInicio", "Canvas/ComoJugar"}) world->find(panel)->setActive(false);
  }
  // The next wave once the wave-completed panel is up, as the player's tap on it would.
  void nextWaveIs(int wave) {
    for (double t = 0; t < 8 && !shown(g().panelWaveCompleted); t += kFrame) frame();
    EXPECT_TRUE(shown(g().panelWaveCompleted)) << "wave " << g().waveActual << " never completed";
    g().waveActual = wave;
    g().nextWave();
  }
  // Jumps to a later wave at once (the wave's own completion does not matter here).
  void jumpTo(int wave) {
    g().waveActual = wave;
    g().nextWave();
  }
  // One frame, the player kept alive: these tests are about the boss.
  void frame() {
    world->step(kFrame);
    g().vidasActuales = 3;
  }
  void runAlive(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += kFrame) frame();
  }
  bool tap(GameObject* o) {
    auto r = o && o->activeInHierarchy() ? screenRectOf(*o) : std::nullopt;
    return r && tapAt(*world, r->centre());
  }
  // Taps the touch region at `path` every frame until `done`; the taps that counted.
  template <class B>
  int tapUntil(const std::string& path, B& boss, const std::function<bool()>& done, double seconds = 60) {
    GameObject* touch = world->find(path);
    EXPECT_NE(touch, nullptr) << path;
    int counted = 0;
    for (double t = 0; t < seconds && !done(); t += kFrame) {
      frame();
      const float before = boss.fillValue;
      tap(touch);
      if (boss.fillValue < before) {
        ++counted;
        codes.insert(boss.tipeOfZombie);
      }
    }
    return counted;
  }
  [[nodiscard]] std::vector<std::string> onlyEnds() const {
    std::vector<std::string> out;
    for (const std::string& p : posts)
      if (p == "endingWave" || p == "bossEnd" || p == "bossKilled") out.push_back(p);
    return out;
  }
  [[nodiscard]] float bar() const {
    return world->find("Canvas/Hud/healthBar/Fill")->getComponent<UiImage>()->fillAmount;
  }
  // The components of class T under `root` now.
  template <class T>
  std::set<const T*> under(GameObject& root) {
    std::vector<T*> found;
    root.getComponentsInChildren(found, true);
    return {found.begin(), found.end()};
  }

  JsonSceneSource source{std::filesystem::path(WD_SOURCE_DIR) / "assets"};
  std::set<int> codes;  // the point codes of the counted hits
};

TEST_F(FinalBosses, RodivIredRunsAwayOnWave42AndFallsOnlyToTheKillingShotOnWave47) {
  startOn(3, 42);
  GameObject* o = world->find(kRodiv);
  ASSERT_TRUE(o && o->activeInHierarchy());
  auto* bill = o->getComponent<CtrlBill>();
  const std::string body = std::string(kRodiv) + "/billCuerpo/Toque";
  posts.clear();
  EXPECT_EQ(tapUntil(body, *bill, [&] { return bill->rondaTerminada; }), 101);
  EXPECT_EQ(codes, (std::set<int>{1, 2})) << "his hits alternate at random between the two shots";
  EXPECT_TRUE(bill->billAnim->getBool("aHuir"));
  tapUntil(
      body, *bill, [] { return false; }, 3.1);
  EXPECT_FLOAT_EQ(bill->fillValue, 99) << "no hit counts once he ran away";
  EXPECT_EQ(onlyEnds(), (std::vector<std::string>{"endingWave", "bossEnd"}));
  EXPECT_FLOAT_EQ(bar(), 1) << "the bar is full again";
  EXPECT_EQ(estado().waveCheckPoint, 43);

  nextWaveIs(43);
  EXPECT_FALSE(o->activeInHierarchy());
  jumpTo(47);
  ASSERT_TRUE(o->activeInHierarchy());
  runAlive(0.1);
  EXPECT_EQ(bill->billAnim->currentStateName(), "Entra") << "his clips start over";
  posts.clear();
  EXPECT_EQ(tapUntil(body, *bill, [&] { return bill->rondaTerminada; }), 181);
  EXPECT_EQ(onlyEnds(), std::vector<std::string>{"endingWave"}) << "the final attack stops the slots";
  tapUntil(
      body, *bill, [] { return false; }, 1.0);
  EXPECT_FLOAT_EQ(bill->fillValue, 19);

  // The final ball: shown by his clip, it swells, lets go, and 21 taps turn it.
  GameObject* ball = world->find(std::string(kRodiv) + "/bolaFinal");
  ASSERT_NE(ball, nullptr);
  GameObject* btn = world->find(std::string(kRodiv) + "/bolaFinal/Btn");
  for (double t = 0; t < 6 && !btn->activeInHierarchy(); t += kFrame) frame();
  ASSERT_TRUE(btn->activeInHierarchy());
  auto* fb = ball->getComponent<FinalHomingBall>();
  for (int i = 1; i <= 21; ++i) {
    runAlive(0.1);
    ASSERT_TRUE(tap(btn)) << i;
    EXPECT_EQ(fb->changed, i == 21) << i;
  }
  EXPECT_EQ(count("activaColliderBill"), 1);
  GameObject* cockpit = world->find(std::string(kRodiv) + "/billCuerpo/cabina");
  for (double t = 0; t < 10 && cockpit->activeSelf(); t += kFrame) frame();
  ASSERT_FALSE(cockpit->activeSelf()) << "the turned ball never broke the cockpit";
  EXPECT_EQ(count("impactoColliderBill"), 1);
  EXPECT_EQ(onlyEnds(), std::vector<std::string>{"endingWave"});
  runAlive(0.2);
  EXPECT_EQ(bill->billAnim->currentStateName(), "Descubierto");

  GameObject* kill = world->find(std::string(kRodiv) + "/billCuerpo/buttonFinal");
  runAlive(0.7);
  EXPECT_FALSE(kill->activeInHierarchy()) << "the killing shot waits a second";
  runAlive(0.4);
  ASSERT_TRUE(kill->activeInHierarchy());
  posts.clear();
  ASSERT_TRUE(tap(kill));
  EXPECT_FALSE(tap(kill)) << "the button goes with the shot";
  EXPECT_EQ(onlyEnds(), (std::vector<std::string>{"endingWave", "bossKilled"}));
  runAlive(0.2);
  EXPECT_EQ(world->find(std::string(kRodiv) + "/billCuerpo"), nullptr) << "the machine is gone";
  EXPECT_TRUE(world->find(std::string(kRodiv) + "/palancaFake")->activeInHierarchy()) << "the lever is left";
  runAlive(2.0);
  EXPECT_EQ(world->find(kRodiv), nullptr);
  EXPECT_EQ(estado().waveCheckPoint, 48);
  EXPECT_EQ(estado().bossActual, 4);
  EXPECT_TRUE(g().bossFightended);
}

TEST_F(FinalBosses, RovEzerEndsHisRoundFiveSecondsAfterRunningAwayAndDiesOnWave63) {
  startOn(4, 57);
  GameObject* o = world->find(kRov);
  ASSERT_TRUE(o && o->activeInHierarchy());
  auto* bony = o->getComponent<CtlBadBony>();
  const std::string body = std::string(kRov) + "/Cuerpo/Toque";
  posts.clear();
  EXPECT_EQ(tapUntil(body, *bony, [&] { return bony->rondaTerminada; }), 101);
  EXPECT_EQ(codes, (std::set<int>{1, 2}));
  tapUntil(
      body, *bony, [] { return false; }, 4.9);
  EXPECT_EQ(count("bossEnd"), 0) << "his round ends after 5 s, not 3";
  EXPECT_EQ(bony->bonyAnim->currentStateName(), "Fuera") << "he flew off into the storm";
  EXPECT_FLOAT_EQ(bony->fillValue, 99);
  runAlive(0.2);
  EXPECT_EQ(onlyEnds(), (std::vector<std::string>{"endingWave", "bossEnd"}));
  EXPECT_EQ(estado().waveCheckPoint, 58);

  nextWaveIs(58);
  jumpTo(63);
  ASSERT_TRUE(o->activeInHierarchy());
  posts.clear();
  EXPECT_EQ(tapUntil(body, *bony, [&] { return bony->rondaTerminada; }), 199);
  EXPECT_EQ(onlyEnds(), (std::vector<std::string>{"endingWave", "bossKilled"}));
  runAlive(0.2);
  EXPECT_EQ(world->find(kRov), nullptr);
  EXPECT_EQ(estado().waveCheckPoint, 48);
  EXPECT_EQ(estado().bossActual, 4) << "the last chapter's boss can be fought again";
  EXPECT_EQ(world->find("Canvas/Hud/healthBar/Nombre")->getComponent<UiText>()->text, "Rov-Ezer");
}

// Both throw while the fight lasts, from their clips; once it is over (here the player dies)
// no ball or skeleton is made any more, although the clips go on, and no hit counts.
TEST_F(FinalBosses, TheyThrowOnlyWhileTheFightLasts) {
  struct Case {
    int boss, wave;
    const char* path;
    bool skeletons;
  };
  for (const Case c : {Case{3, 47, kRodiv, false}, Case{4, 63, kRov, true}}) {
    SCOPED_TRACE(c.path);
    startOn(c.boss, c.wave);
    GameObject* root = world->find(c.path);
    ASSERT_NE(root, nullptr);
    // A thrown ball may take the memory of one destroyed before it, so a throw is a ball that
    // was not there the frame before.
    size_t balls = 0;
    std::set<const HomingBall*> before;
    std::set<const CtrlLittleBony*> skeletons;
    for (double t = 0; t < 12; t += kFrame) {
      frame();
      std::set<const HomingBall*> now;
      for (auto* b : under<HomingBall>(*root)) {
        now.insert(b);
        if (!before.contains(b)) ++balls;
      }
      before = std::move(now);
      for (auto* s : under<CtrlLittleBony>(*root)) skeletons.insert(s);
    }
    EXPECT_GE(balls, 3u);
    EXPECT_EQ(!skeletons.empty(), c.skeletons);
    postAs("personajeMuerto");
    const size_t left = under<HomingBall>(*root).size() + under<CtrlLittleBony>(*root).size();
    size_t most = left;
    for (double t = 0; t < 12; t += kFrame) {
      world->step(kFrame);
      most = std::max(most, under<HomingBall>(*root).size() + under<CtrlLittleBony>(*root).size());
    }
    EXPECT_EQ(most, left) << "something was thrown after the player died";
    EXPECT_EQ(count("bossEnd") + count("bossKilled"), 0);
    world->loadSceneNow("GameScene");
    world->step(kFrame);
    ctrl = Ref<GameCtrl>(world->find("GameCtrl")->getComponent<GameCtrl>());
  }
}

// Every tap flashes all of his pieces red for a moment and throws a spark, also once no hit
// counts any more.
TEST_F(FinalBosses, ATapFlashesEveryPieceOfTheBossAndThrowsASpark) {
  startOn(3, 42);
  runAlive(3);
  auto* bill = world->find(kRodiv)->getComponent<CtrlBill>();
  ASSERT_EQ(bill->bodyParts.size(), 3u);
  GameObject* touch = world->find(std::string(kRodiv) + "/billCuerpo/Toque");
  for (bool ended : {false, true}) {
    SCOPED_TRACE(ended ? "after the round" : "in the fight");
    bill->rondaTerminada = ended;
    const size_t roots = world->roots().size();
    ASSERT_TRUE(tap(touch));
    for (auto& part : bill->bodyParts) EXPECT_EQ(part->color, (gfx::Color{1, 0, 0, 1}));
    EXPECT_EQ(world->roots().size(), roots + 1) << "the spark";
    runAlive(0.1);
    for (auto& part : bill->bodyParts) EXPECT_EQ(part->color, (gfx::Color{1, 1, 1, 1}));
  }
}

TEST_F(FinalBosses, APlayerWhoDiesAfterRovEzerRanAwayGetsNoRoundEndButTheBarIsFullAgain) {
  startOn(4, 57);
  auto* bony = world->find(kRov)->getComponent<CtlBadBony>();
  tapUntil(std::string(kRov) + "/Cuerpo/Toque", *bony, [&] { return bony->rondaTerminada; });
  ASSERT_TRUE(bony->rondaTerminada);
  runAlive(2);
  postAs("personajeMuerto");
  run(3.2);
  EXPECT_EQ(count("bossEnd"), 0);
  EXPECT_FLOAT_EQ(bar(), 1);
}

TEST_F(FinalBosses, ABallThatReachesThePlayerCostsTwoLives) {
  startOn(3, 42);
  world->find("Slots/p2")->setActive(false);  // no zombie at the window fires meanwhile
  g().vidasActuales = 4;
  // Nobody taps: the first ball flies home.
  for (double t = 0; t < 10 && count("DisparoZombie") == 0; t += kFrame) world->step(kFrame);
  world->step(kFrame);
  EXPECT_EQ(count("DisparoZombie"), 2);
  EXPECT_EQ(g().vidasActuales, 2);
}

// A boss whose scene data lacks a field says which, once, and ends its round cleanly on both
// of its waves: never killed, the wave completes.
TEST_F(FinalBosses, ABossWithAMissingSceneFieldLeavesTheFightWithOneLogLine) {
  struct Case {
    int boss, wave;
    const char* path;
    const char* line;
    std::function<void(GameObject&)> unset;
  };
  const Case cases[] = {
      {3, 47, kRodiv, "billBrain (CtrlBill): scene field 'bolaFinal' is missing; the boss leaves the fight",
       [](GameObject& o) { o.getComponent<CtrlBill>()->bolaFinal = {}; }},
      {4, 63, kRov, "badBony (CtlBadBony): scene field 'littleBony' is missing; the boss leaves the fight",
       [](GameObject& o) { o.getComponent<CtlBadBony>()->littleBony = {}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    c.unset(*world->find(c.path));
    gfx::test::LogCapture logs;
    posts.clear();
    startOn(c.boss, c.wave);
    std::vector<std::string> about;  // the lines about scene fields (the bus logs its own)
    for (const std::string& l : logs.lines())
      if (l.find("scene field") != std::string::npos) about.push_back(l);
    EXPECT_EQ(about, std::vector<std::string>{c.line});
    runAlive(6);
    EXPECT_EQ(onlyEnds(), (std::vector<std::string>{"endingWave", "bossEnd"}));
    runAlive(3);
    EXPECT_TRUE(g().bossFightended);
    world->loadSceneNow("GameScene");
    world->step(kFrame);
    ctrl = Ref<GameCtrl>(world->find("GameCtrl")->getComponent<GameCtrl>());
  }
}

}  // namespace
}  // namespace wd::test
