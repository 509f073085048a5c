// The shipped battle scene's popping bosses fought through the screen: taps on the body as
// they show, running away on the first wave, dying on the second, and the checkpoints and
// chapter that follow.
#include "bosses/ctrl_bomber.hpp"
#include "bosses/ctrl_ugly_jack.hpp"
#include "game/game_classes.hpp"
#include "platform/render/draw.hpp"
#include "platform/render/input.hpp"
#include "platform/scene/engine_classes.hpp"
#include "platform/scene/json_scene_source.hpp"
#include "player/autoplay.hpp"
#include "../battle/battle_fixture.hpp"

namespace wd::test {
namespace {

class ShippedBosses : public BattleFixture {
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
  // Taps the boss's body whenever it shows until `done`, keeping the player alive (this is
  // about the boss). Answers the taps that landed on it.
  template <class B>
  int tapUntil(const std::string& path, B& boss, const std::function<bool()>& done, double seconds = 240) {
    GameObject* touch = world->find(path + "/Cuerpo/Toque");
    EXPECT_NE(touch, nullptr);
    int taps = 0;
    for (double t = 0; t < seconds && !done(); t += kFrame) {
      world->step(kFrame);
      g().vidasActuales = 3;
      if (!touch || !touch->activeInHierarchy()) continue;
      auto r = screenRectOf(*touch);
      if (!r) continue;
      const float before = boss.fillValue;
      tapAt(*world, r->centre());
      taps += boss.fillValue < before ? 1 : 0;
    }
    return taps;
  }
  JsonSceneSource source{std::filesystem::path(WD_SOURCE_DIR) / "assets"};
};

struct Chapter {
  const char* path;
  int boss, firstWave, secondWave, roundCheckpoint, killCheckpoint;
};
const Chapter kChapters[] = {{"Bosses/bomberJoe", 1, 10, 15, 11, 16}, {"Bosses/uglyJack", 2, 26, 31, 27, 32}};

TEST_F(ShippedBosses, EachPoppingBossRunsAwayThenDiesThroughTapsOnItsBody) {
  for (const Chapter& c : kChapters) {
    SCOPED_TRACE(c.path);
    g().bossActual = c.boss;
    g().waveActual = c.firstWave;
    if (c.boss == 1) {
      g().comienzaJuego();
      // The character choice and the first game's how-to-play card: a player has closed them.
      for (const char* panel : {"Canvas/PanelInicio", "Canvas/ComoJugar"}) world->find(panel)->setActive(false);
    } else {
      g().nextWave();
    }
    GameObject* o = world->find(c.path);
    ASSERT_NE(o, nullptr);
    ASSERT_TRUE(o->activeInHierarchy());
    auto fight = [&](auto* boss) {
      ASSERT_NE(boss, nullptr);
      EXPECT_EQ(boss->waveActual, c.firstWave) << "the wave is read from the game state";
      posts.clear();
      const int counted = tapUntil(c.path, *boss, [&] { return boss->rondaTerminada; });
      EXPECT_EQ(counted, 101);
      EXPECT_EQ(count("endingWave"), 1);
      tapUntil(
          c.path, *boss, [] { return false; }, 3.1);
      EXPECT_FLOAT_EQ(boss->fillValue, 99) << "no hit counts once it ran away";
      EXPECT_EQ(count("bossEnd"), 1);
      EXPECT_EQ(count("bossKilled"), 0);
      EXPECT_EQ(estado().waveCheckPoint, c.roundCheckpoint);

      g().waveActual = c.firstWave + 1;  // the wave after hides the boss...
      g().nextWave();
      EXPECT_FALSE(o->activeInHierarchy());
      g().waveActual = c.secondWave;  // ...and its second wave shows it again
      g().nextWave();
      ASSERT_TRUE(o->activeInHierarchy());
      posts.clear();
      EXPECT_EQ(tapUntil(c.path, *boss, [&] { return boss->rondaTerminada; }), 199);
      std::vector<std::string> ends;
      for (const std::string& p : posts)
        if (p == "endingWave" || p == "bossKilled") ends.push_back(p);
      EXPECT_EQ(ends, (std::vector<std::string>{"endingWave", "bossKilled"}));
      run(0.2);
      EXPECT_EQ(world->find(c.path), nullptr) << "the dead boss is gone";
      EXPECT_EQ(estado().waveCheckPoint, c.killCheckpoint);
      EXPECT_EQ(estado().bossActual, c.boss + 1);
      run(2.5);
      EXPECT_TRUE(g().bossFightended);
    };
    if (c.boss == 1) fight(o->getComponent<CtrlBomber>());
    else fight(o->getComponent<CtrlUglyJack>());
  }
}

// The shipped appearance clips end by calling the cycle again, which parks the boss and brings
// it out anew: each appearance draws its side and its wait afresh, the point code (and so the
// character's shot) follows the side, and once the boss has run away at most the appearance
// already under way happens, then it stays parked.
template <class B>
struct Popper;
template <>
struct Popper<CtrlBomber> {
  static constexpr float waitMin = 0.5f, waitMax = 1.f;
  static float drawn(const CtrlBomber& b) { return b.tiempoGenBomber; }
  static GameObject* park(const CtrlBomber& b) { return b.posOFFjoe.get(); }
};
template <>
struct Popper<CtrlUglyJack> {
  static constexpr float waitMin = 2.f, waitMax = 2.5f;
  static float drawn(const CtrlUglyJack& b) { return b.tiempoGenJack; }
  static GameObject* park(const CtrlUglyJack& b) { return b.posOFFjack.get(); }
};

TEST_F(ShippedBosses, EachPoppingBossComesOutAgainOnAFreshSideUntilItRunsAwayThenStaysParked) {
  for (const Chapter& c : kChapters) {
    SCOPED_TRACE(c.path);
    g().bossActual = c.boss;
    g().waveActual = c.firstWave;
    if (c.boss == 1) {
      g().comienzaJuego();
      for (const char* panel : {"Canvas/PanelInicio", "Canvas/ComoJugar"}) world->find(panel)->setActive(false);
    } else {
      g().nextWave();
    }
    GameObject* o = world->find(c.path);
    ASSERT_NE(o, nullptr);
    auto watch = [&](auto* boss) {
      using P = Popper<std::remove_pointer_t<decltype(boss)>>;
      ASSERT_NE(boss, nullptr);
      Animator* anim = o->getComponent<Animator>();
      ASSERT_NE(anim, nullptr);
      ASSERT_EQ(anim->controller, c.boss == 1 ? "boss_vavada" : "boss_jack") << "the shipped clip";
      CtrlPersonaje* pj = boss->ctrlPerson.get();
      ASSERT_NE(pj, nullptr);
      const Name up("SaleUp"), down("SaleDown"), parked("Parked");
      struct Appearance {
        int side;
        float wait, gap;
      };
      std::vector<Appearance> seen;
      Name before = anim->currentState();
      double t = 0, parkedAt = 0;
      // Each appearance: the clip, the cycle's key frame at its end, the drawn wait, the next one.
      for (; t < 20 * (3.6 + P::waitMax) + 5 && seen.size() < 20; t += kFrame) {
        world->step(kFrame);
        g().vidasActuales = 3;
        const Name now = anim->currentState();
        if (now == before) continue;
        before = now;
        if (now == parked) {
          parkedAt = t;
          continue;
        }
        ASSERT_TRUE(now == up || now == down) << now.str();
        const int side = now == up ? 0 : 1;
        seen.push_back({side, P::drawn(*boss), static_cast<float>(t - parkedAt)});
        GameObject* place = side == 0 ? boss->posicionUp.get() : boss->posicionDown.get();
        ASSERT_NE(place, nullptr);
        EXPECT_LT((o->position() - place->position()).length(), 1e-3f) << "appearance " << seen.size();
        EXPECT_EQ(boss->tipeOfZombie, side == 0 ? 0 : 2) << "appearance " << seen.size();
        // A tap now makes the character fire upwards at the balcony, to the front in the street.
        boss->recibeDisparo();
        const std::string shot = (pj->manoDerUsada ? pj->manoD : pj->manoI)->currentStateName();
        EXPECT_EQ(shot, side == 0 ? (pj->manoDerUsada ? "DUp" : "IUp") : (pj->manoDerUsada ? "DFront" : "IFront"))
            << "appearance " << seen.size();
      }
      ASSERT_EQ(seen.size(), 20u) << "the cycle stopped after " << seen.size() << " appearances";
      int ups = 0;
      std::vector<float> waits;
      for (size_t i = 0; i < seen.size(); ++i) {
        ups += seen[i].side == 0;
        waits.push_back(seen[i].wait);
        EXPECT_GE(seen[i].wait, P::waitMin);
        EXPECT_LE(seen[i].wait, P::waitMax);
        // The first one waits from the fight's start, the others from the end of the last clip.
        if (i > 0) {
          EXPECT_NEAR(seen[i].gap, seen[i].wait, 2.5 * kFrame) << "appearance " << i + 1;
        }
      }
      EXPECT_GT(ups, 0) << "never up in 20 appearances";
      EXPECT_LT(ups, 20) << "never down in 20 appearances";
      std::sort(waits.begin(), waits.end());
      EXPECT_GE(std::unique(waits.begin(), waits.end()) - waits.begin(), 15) << "each wait is drawn anew";

      // Beaten below half on its first wave: it runs away.
      while (!boss->rondaTerminada) boss->recibeDisparo();
      int after = 0;
      for (double s = 0; s < 15; s += kFrame) {
        world->step(kFrame);
        g().vidasActuales = 3;
        const Name now = anim->currentState();
        if (now != before && (now == up || now == down)) ++after;
        before = now;
      }
      EXPECT_LE(after, 1) << "only the appearance already under way";
      EXPECT_EQ(anim->currentState(), parked);
      ASSERT_NE(P::park(*boss), nullptr);
      EXPECT_LT((o->position() - P::park(*boss)->position()).length(), 1e-3f) << "parked";
      EXPECT_EQ(count("bossEnd"), 1);
    };
    if (c.boss == 1) watch(o->getComponent<CtrlBomber>());
    else watch(o->getComponent<CtrlUglyJack>());
    posts.clear();
  }
}

// Autoplay fights a boss as a person would: taps its body whenever it shows and blows up the
// bombs on their way, and beats it on its second wave.
TEST_F(ShippedBosses, AutoplayBeatsVavadaVadAndStopsMostOfHisBombs) {
  g().waveActual = 15;
  g().comienzaJuego();
  for (const char* panel : {"Canvas/PanelInicio", "Canvas/ComoJugar"}) world->find(panel)->setActive(false);
  AutoPlay& ap = AutoPlay::enable(*world);
  ap.missChance = 0.08f;
  for (double t = 0; t < 240 && count("bossKilled") == 0; t += kFrame) {
    world->step(kFrame);
    g().vidasActuales = 4;  // the door and runner zombies of the wave are not the point here
  }
  EXPECT_EQ(count("bossKilled"), 1);
  EXPECT_GT(count("bombaDestruida"), 5) << "bombs tapped in flight";
  EXPECT_GT(count("bombaDestruida"), 4 * count("DisparoZombie") / 5) << "few bombs get through";
}

// The health bar names the boss, with a label of the language over it.
TEST_F(ShippedBosses, TheHealthBarShowsTheBossNameAndTheWordBossInTheGamesLanguage) {
  g().waveActual = 10;
  g().comienzaJuego();
  run(0.1);
  GameObject* bar = g().healthBar.get();
  ASSERT_TRUE(bar && bar->activeInHierarchy());
  EXPECT_EQ(world->find("Canvas/Hud/healthBar/Nombre")->getComponent<UiText>()->text, "Vavada Vad");
  EXPECT_TRUE(world->find("Canvas/Hud/healthBar/JefeEs")->activeInHierarchy()) << "the test device is Spanish";
  EXPECT_FALSE(world->find("Canvas/Hud/healthBar/JefeEn")->activeInHierarchy());
}

// A boss that stands or passes in front of the saloon is drawn over its window and door fronts:
// the door's lintel never crosses a boss's face, whatever place or clip brings him there.
TEST_F(ShippedBosses, EveryBossPieceDrawsInFrontOfTheSaloonsFronts) {
  int fronts = 0;
  for (const char* path : {"Town/WindowV1", "Town/WindowV2", "Town/WindowV3", "Town/Door"}) {
    GameObject* front = world->find(path);
    ASSERT_NE(front, nullptr) << path;
    fronts = std::max(fronts, front->getComponent<SpriteRenderer>()->sortingLayer);
  }
  GameObject* bosses = world->find("Bosses");
  ASSERT_NE(bosses, nullptr);
  std::vector<SpriteRenderer*> pieces;
  bosses->getComponentsInChildren(pieces, true);
  ASSERT_GT(pieces.size(), 10u);
  for (SpriteRenderer* r : pieces)
    EXPECT_GT(r->sortingLayer, fronts) << r->gameObject().name() << " (" << r->sprite.name
                                       << ") is drawn behind a front";
}

}  // namespace
}  // namespace wd::test
