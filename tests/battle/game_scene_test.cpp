// The battle scene as shipped: it builds, GameCtrl's references all point somewhere, and a
// wave plays through the real slots to its completion.
#include "battle/stand_in_boss.hpp"
#include "battle_fixture.hpp"
#include "game/game_classes.hpp"
#include "platform/scene/engine_classes.hpp"
#include "platform/scene/json_scene_source.hpp"

namespace wd::test {
namespace {

class ShippedGameScene : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    registerEngineClasses();
    registerGameClasses();
    world->setSceneSource(&source);
    ASSERT_TRUE(world->loadSceneNow("GameScene")) << source.lastError();
    world->step(kFrame);
    GameObject* o = world->find("GameCtrl");
    ASSERT_NE(o, nullptr);
    ctrl = Ref<GameCtrl>(o->getComponent<GameCtrl>());
  }
  JsonSceneSource source{std::filesystem::path(WD_SOURCE_DIR) / "assets"};
};

TEST_F(ShippedGameScene, EveryReferenceOfTheBattleControllerIsSet) {
  ASSERT_TRUE(ctrl);
  const ClassInfo& info = ctrl->classInfo();
  for (const FieldEntry& f : info.fields) {
    if (f.type.rfind("Ref<", 0) != 0 && f.type != "Prefab" && f.type != "Sound") continue;
    if (f.name == "herido") continue;  // chosen with the character
    EXPECT_FALSE(f.get(*ctrl).is_null()) << f.name;
  }
  EXPECT_EQ(ctrl->characters.size(), 4u);
  // The wave-completed panel's new-enemy part holds its three pictures under its first child.
  for (auto* n : {&ctrl->panelNuevoEnemigo, &ctrl->panelNuevoEnemigoEn}) {
    ASSERT_GT((*n)->childCount(), 0);
    EXPECT_EQ((*n)->child(0)->childCount(), 3);
  }
  // The character's image is its second child.
  EXPECT_NE(ctrl->personaje->child(1)->getComponent<SpriteRenderer>(), nullptr);
  EXPECT_NE(ctrl->healthBar->getComponentInChildren<UiText>(true), nullptr);
}

TEST_F(ShippedGameScene, AWaveOfTheRealSlotsCompletes) {
  g().comienzaJuego();
  // Play the wave's quota out by posting the kills the zones would: every enemy that comes
  // out leaves its slot free again when killed.
  for (int i = 0; i < 20 * 60 * 4 && !shown(g().panelWaveCompleted); ++i) {
    world->step(kFrame);
    if (i % 30 == 0)
      for (const char* k : {"muerteV1", "muerteV2", "muerteV3", "muertePuerta"}) postAs(k);
    if (g().vidasActuales < 2) g().vidasActuales = 2;  // keep the game alive; this test is about the wave
  }
  EXPECT_TRUE(shown(g().panelWaveCompleted));
  EXPECT_EQ(count("celebraCompletada"), 1);
  EXPECT_EQ(g().waveActual, 2);
}

TEST_F(ShippedGameScene, TheStandInBossEndsItsRoundAndThenDies) {
  g().waveActual = 10;
  g().comienzaJuego();
  auto* boss = world->find("Bosses/bomberJoe")->getComponent<StandInBoss>();
  ASSERT_NE(boss, nullptr);
  ASSERT_TRUE(boss->fighting);
  posts.clear();
  for (int i = 0; i < boss->hitsToKill && boss->fighting; ++i) postAs(boss->hitBy);
  EXPECT_EQ(boss->hits, (boss->hitsToKill + 1) / 2) << "the first round ends half way";
  EXPECT_EQ(count("endingWave"), 1);
  run(boss->endDelay + 0.1);
  EXPECT_EQ(count("bossEnd"), 1);
  EXPECT_EQ(count("bossKilled"), 0);
  EXPECT_EQ(estado().waveCheckPoint, 11);

  g().waveActual = 15;
  g().nextWave();
  ASSERT_TRUE(boss->fighting);
  for (int i = 0; i < boss->hitsToKill; ++i) postAs(boss->hitBy);
  run(boss->endDelay + 0.1);
  EXPECT_EQ(count("bossKilled"), 1);
  EXPECT_EQ(estado().waveCheckPoint, 16);
}

}  // namespace
}  // namespace wd::test
