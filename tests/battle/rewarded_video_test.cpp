/*
 * Checks how the two rewarded-video buttons react to the outcome of a video, using a test advert
 * service and screen. The fixture installs the service before a test adds its buttons, and a world
 * step then lets a button find out whether its placement is ready. A video is shown directly or by
 * a click, the screen ends it with an outcome, and the tests read the posted notifications, the
 * captured warnings and the game state.
 */
#include "battle/rewarded_video.hpp"
#include "battle_fixture.hpp"
#include "platform/ads/advert_screen.hpp"
#include "platform/ads/test_advert_service.hpp"
#include "platform/base/log.hpp"
#include "tests/support/engine_test_support.hpp"

namespace wd::test {
namespace {

std::vector<std::string> g_warnings;
// The sink is a plain function, so the lines it keeps go to a global; SetUp empties that list so
// one test does not see another's warnings.
void captureWarnings(log::Level level, std::string_view line) {
  if (level == log::Level::warn) g_warnings.emplace_back(line);
}

class VideoButtons : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    ads::AdvertService::install(&service);
    GameObject& layer = obj("AdvertLayer");
    screen = &layer.addComponent<ads::AdvertScreen>();
    screen->panel = Ref<GameObject>(obj("panel", &layer));
    g_warnings.clear();
    log::setSink(&captureWarnings);
  }
  void TearDown() override {
    // Both registrations are undone before the fixture goes: the service is its member, and a
    // pointer left installed would outlive it.
    log::setSink(nullptr);
    ads::AdvertService::install(nullptr);
    BattleFixture::TearDown();
  }
  template <class C>
  C& videoButton(const std::string& name) {
    GameObject& o = obj(name, canvas);
    o.addComponent<Button>();
    return o.addComponent<C>();
  }
  // Shows the rewarded placement without going through a button, then runs long enough for the
  // screen to end it with the given outcome.
  void watch(const char* outcome) {
    screen->outcome = outcome;
    ads::AdvertService::current().show(ads::kRewardedPlacement);
    run(6);
  }

  ads::TestAdvertService service;
  ads::AdvertScreen* screen = nullptr;
};

TEST_F(VideoButtons, TheExtraLifeVideoPostsTwoNotificationsOnlyWhenWatchedToTheEnd) {
  startBattle();
  auto& video = videoButton<RewardedVideo>("Tv");
  world->step(kFrame);
  EXPECT_TRUE(video.myButton->interactable) << "the service became ready at set-up";
  posts.clear();
  watch("skipped");
  watch("failed");
  EXPECT_EQ(count("anuncioVisto"), 0);
  // Two videos ran but one line is expected: a skip is silent, a failure warns once.
  EXPECT_EQ(g_warnings, std::vector<std::string>{"The ad did not finish due to an error."});
  watch("finished");
  std::vector<std::string> rewards;
  for (const std::string& p : posts)
    if (p.rfind("anuncioVisto", 0) == 0) rewards.push_back(p);
  EXPECT_EQ(rewards, (std::vector<std::string>{"anuncioVisto", "anuncioVisto2"}));
}

TEST_F(VideoButtons, AButtonWaitsForItsOwnPlacementAndAClickShowsIt) {
  startBattle();
  auto& other = videoButton<RewardedVideo>("Other");
  other.myPlacementId = "otherPlacement";
  auto& mine = videoButton<RewardedVideo>("Mine");
  world->step(kFrame);
  EXPECT_FALSE(other.myButton->interactable);
  ASSERT_TRUE(mine.myButton->interactable);
  mine.myButton->click();
  EXPECT_TRUE(service.isShowing());
  screen->call(Name("finish"));
  EXPECT_FALSE(other.myButton->interactable) << "ready events of other placements do not count";
  EXPECT_EQ(count("anuncioVisto"), 2) << "both buttons hear the finished video";
}

TEST_F(VideoButtons, TheContinueVideoArmsTheContinueAndReloadsTheBattle) {
  LambdaScenes scenes;
  int loads = 0;
  scenes.scenes["GameScene"] = [&](World&) { ++loads; };
  world->setSceneSource(&scenes);
  GameCtrl& gc = startBattle();
  auto& cont = videoButton<RewardedVideo2>("Continue");
  cont.miGameCtrl = Ref<GameCtrl>(gc);
  auto& life = videoButton<RewardedVideo>("Tv");
  world->step(kFrame);
  estado().specialCheckOn = true;
  watch("skipped");
  EXPECT_FALSE(estado().SpecialCheckSelected);
  EXPECT_EQ(loads, 0);

  screen->outcome = "finished";
  cont.myButton2->click();
  ASSERT_TRUE(service.isShowing());
  screen->call(Name("finish"));
  EXPECT_TRUE(estado().SpecialCheckSelected);
  EXPECT_FALSE(estado().specialCheckOn);
  // Both counts are 1 because the extra-life button posts the pair and the continue button adds
  // neither.
  EXPECT_EQ(count("anuncioVisto"), 1) << "the extra-life button hears every finished video too";
  EXPECT_EQ(count("anuncioVisto2"), 1);
  world->step(kFrame);
  EXPECT_EQ(loads, 1);
  (void)life;
}

}  // namespace
}  // namespace wd::test
