// A game resumed past wave 15 brings the hostage, the disguised zombie and the rifle zombie
// back into the window and door slots of the shipped battle scene.
#include "battle_fixture.hpp"
#include "game/game_classes.hpp"
#include "platform/scene/engine_classes.hpp"
#include "platform/scene/json_scene_source.hpp"

namespace wd::test {
namespace {

class ResumedGame : public BattleFixture {
 protected:
  JsonSceneSource source{std::filesystem::path(WD_SOURCE_DIR) / "assets"};

  // Loads the shipped scene over a store that resumes at `wave`, and reads each window and
  // door slot's unlocked range once every object has started.
  std::vector<int> rangesWhenResumingAt(int wave) {
    estado().waveCheckPoint = wave;
    estado().waveReached = wave;
    estado().Guardar();
    registerEngineClasses();
    registerGameClasses();
    world->setSceneSource(&source);
    EXPECT_TRUE(world->loadSceneNow("GameScene")) << source.lastError();
    world->step(kFrame);
    world->step(kFrame);
    std::vector<int> ranges;
    for (const char* slot : {"Slots/p1", "Slots/p2", "Slots/p3", "Slots/p4"}) {
      GameObject* o = world->find(slot);
      EXPECT_NE(o, nullptr) << slot;
      if (!o) continue;
      for (const auto& c : o->components())
        if (const FieldEntry* f = c->classInfo().findField("rangoPiscina")) ranges.push_back(f->get(*c).get<int>());
    }
    return ranges;
  }
};

TEST_F(ResumedGame, PastWaveFifteenAllThreeSpecialEnemiesAreUnlocked) {
  EXPECT_EQ(rangesWhenResumingAt(16), (std::vector<int>{8, 8, 8, 8}));
}

TEST_F(ResumedGame, AFreshGameStartsWithTheOrdinaryZombiesOnly) {
  EXPECT_EQ(rangesWhenResumingAt(1), (std::vector<int>{5, 5, 5, 5}));
}

}  // namespace
}  // namespace wd::test
