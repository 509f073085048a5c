// The battle's character choice marks the card the player picked, and only that one.
#include "battle/choice_mark.hpp"
#include "battle_fixture.hpp"
#include "game/game_classes.hpp"
#include "platform/render/input.hpp"
#include "platform/scene/engine_classes.hpp"
#include "platform/scene/json_scene_source.hpp"

namespace wd::test {
namespace {

// Uses the shipped scene instead of `startBattle()`, because the card and mark areas come from its
// real layout.
class CharacterChoiceMark : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    estado().primeraPartida = false;  // no how-to-play card over the choice
    // The battle reloads its state from disk, so the change must be saved before the scene is
    // loaded.
    estado().Guardar();
    // Registered ahead of the load, which builds the scene's components from these classes.
    registerEngineClasses();
    registerGameClasses();
    world->setSceneSource(&source);
    ASSERT_TRUE(world->loadSceneNow("GameScene")) << source.lastError();
    world->step(kFrame);
    GameObject* o = world->find("GameCtrl");
    ASSERT_NE(o, nullptr);
    ctrl = Ref<GameCtrl>(o->getComponent<GameCtrl>());
  }
  // A missing object or area is recorded as a failure and yields an empty rectangle, so the test
  // can go on without a null access.
  Rect rectOf(const std::string& path) {
    GameObject* o = world->find(path);
    EXPECT_NE(o, nullptr) << path;
    const auto r = o ? screenRectOf(*o) : std::nullopt;
    EXPECT_TRUE(r) << path;
    return r.value_or(Rect{});
  }
  // Edges count as inside.
  static bool contains(const Rect& r, Vec2 p) {
    return p.x >= r.x && p.y >= r.y && p.x <= r.x + r.width && p.y <= r.y + r.height;
  }
  static std::string card(int n) { return "Canvas/PanelInicio/Marco/Char" + std::to_string(n); }
  // The cards whose area holds the centre of the mark.
  std::vector<int> markedCards() {
    const Vec2 centre = rectOf("Canvas/PanelInicio/Marco/Eleccion/Brillo").centre();
    std::vector<int> on;
    for (int n = 0; n < 4; ++n)
      if (contains(rectOf(card(n)), centre)) on.push_back(n);
    return on;
  }
  // The world holds a pointer to this; the base tear-down destroys the world before this member
  // goes.
  JsonSceneSource source{std::filesystem::path(WD_SOURCE_DIR) / "assets"};
};

TEST_F(CharacterChoiceMark, TheFirstCardIsMarkedWhenTheBattleOpens) {
  ASSERT_TRUE(shown(Ref<GameObject>(world->find("Canvas/PanelInicio"))));
  EXPECT_EQ(markedCards(), std::vector<int>{0});
}

TEST_F(CharacterChoiceMark, TappingACardMarksThatCardOnly) {
  auto* body = g().personaje->child(1)->getComponent<SpriteRenderer>();
  ASSERT_NE(body, nullptr);
  // The order covers moving back, tapping the marked card again and returning to the first.
  for (int n : {2, 1, 3, 3, 0}) {
    ASSERT_TRUE(tapAt(*world, rectOf(card(n)).centre())) << n;
    world->step(kFrame);
    EXPECT_EQ(markedCards(), std::vector<int>{n});
    // The mark lets the tap through to the choice itself.
    EXPECT_EQ(body->sprite.name, g().characters[static_cast<size_t>(n)].name) << n;
  }
}

TEST_F(CharacterChoiceMark, ANumberOutsideTheCardsMarksTheFirstLikeTheChoiceDoes) {
  auto* mark = world->find("Canvas/PanelInicio/Marco/Eleccion")->getComponent<ChoiceMark>();
  ASSERT_NE(mark, nullptr);
  // One below the range, the first number past it and one far beyond.
  for (int n : {-1, 4, 99}) {
    // Moving to card 2 first makes the fall back to 0 a visible change, not a leftover of the
    // previous round.
    mark->mark(2);
    ASSERT_EQ(markedCards(), std::vector<int>{2});
    mark->mark(n);
    EXPECT_EQ(markedCards(), std::vector<int>{0}) << n;
    EXPECT_EQ(mark->selected, 0) << n;
  }
}

}  // namespace
}  // namespace wd::test
