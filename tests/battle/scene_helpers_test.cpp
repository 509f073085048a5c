/*
 * Checks two components that switch other objects on and off: one picks the object of a language
 * pair, the other ties a target to a list of watched objects. The tests change the state, step the
 * world and read what is shown.
 */
#include "battle/scene_helpers.hpp"
#include "battle_fixture.hpp"

namespace wd::test {
namespace {

class SceneHelpers : public BattleFixture {};

TEST_F(SceneHelpers, ALanguagePairShowsTheVersionOfTheGamesLanguage) {
  for (int language : {0, 1}) {
    estado().languageDetected = language;
    GameObject& holder = obj("Pair");
    auto& pair = holder.addComponent<LanguagePair>();
    pair.spanish = Ref<GameObject>(obj("Sp", &holder));
    // The pair starts as Spanish, so language 1 proves that both objects are switched.
    pair.english = Ref<GameObject>(obj("En", &holder, false));
    world->step(kFrame);
    EXPECT_EQ(pair.spanish->activeSelf(), language == 0) << language;
    EXPECT_EQ(pair.english->activeSelf(), language == 1) << language;
  }
}

TEST_F(SceneHelpers, ShowWhileFollowsAnyWatchedObjectOrStandsInWhileNoneIsShown) {
  for (bool whileHidden : {false, true}) {
    SCOPED_TRACE(whileHidden);
    GameObject& holder = obj("Link");
    auto& link = holder.addComponent<ShowWhile>();
    link.whileHidden = whileHidden;
    GameObject& a = obj("A", nullptr, false);
    GameObject& b = obj("B", nullptr, false);
    link.target = Ref<GameObject>(obj("Target"));
    link.watch = {Ref<GameObject>(a), Ref<GameObject>(b)};
    world->step(kFrame);
    // With both watched objects hidden the target equals whileHidden; showing b alone is enough to
    // flip it.
    EXPECT_EQ(link.target->activeSelf(), whileHidden);
    b.setActive(true);
    world->step(kFrame);
    EXPECT_EQ(link.target->activeSelf(), !whileHidden);
    b.setActive(false);
    world->destroy(a);  // a watched object that is gone counts as hidden
    world->step(kFrame);
    world->step(kFrame);
    EXPECT_EQ(link.target->activeSelf(), whileHidden);
  }
}

}  // namespace
}  // namespace wd::test
