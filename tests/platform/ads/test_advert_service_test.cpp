/*
 * Plays test adverts from request to result: a test initialises the service, calls show(), and
 * steps the world so that the AdvertScreen counts down or is closed early. The outcome is read
 * from the lines a Recorder wrote, in the order heard, from the panel's active flag and from
 * whether the world is paused. The service is installed globally for the length of a test, and the
 * fixture's recorder is already listening when the test body starts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ads/advert_screen.hpp"
#include "platform/ads/test_advert_service.hpp"
#include "platform/engine/world.hpp"

namespace wd::ads {
namespace {

// Writes down every event it hears, one line each.
struct Recorder : AdvertListener {
  std::vector<std::string> events;
  void onAdvertReady(std::string_view p) override { events.push_back("ready " + std::string(p)); }
  void onAdvertStarted(std::string_view p) override { events.push_back("started " + std::string(p)); }
  // The message is left out, so the expected lists do not depend on its wording.
  void onAdvertError(std::string_view) override { events.push_back("error"); }
  void onAdvertFinished(std::string_view p, ShowResult r) override {
    events.push_back("finished " + std::string(p) + " " + std::string(resultName(r)));
  }
};

// A listener that is a scene component, like the game's advert buttons.
class ListeningComponent : public Component, public Recorder {
 public:
  WD_CLASS(ListeningComponent)
};

class AdvertTest : public ::testing::Test {
 protected:
  // The screen sits on the layer and not on the panel, so hiding the panel leaves the screen's own
  // object active. The step gives the new components a frame before the test begins.
  void SetUp() override {
    AdvertService::install(&service);
    GameObject& layer = world.createObject("AdvertLayer");
    screen = &layer.addComponent<AdvertScreen>();
    GameObject& panel = world.createObject("Panel", &layer);
    screen->panel = Ref<GameObject>(panel);
    screen->countdown = Ref<UiText>(world.createObject("Count", &panel).addComponent<UiText>());
    world.step(kFrame);
    service.addListener(recorder);
  }
  // Runs before the fixture's members are destroyed, so the global pointer is dropped while the
  // service still exists.
  void TearDown() override { AdvertService::install(nullptr); }
  // Steps whole frames until s seconds have passed. The 1e-9 keeps a rounding error in the sum
  // from adding a frame: 2.5 s takes 150 steps, and 0 s takes none.
  void run(double s) {
    for (double t = 0; t < s - 1e-9; t += kFrame) world.step(kFrame);
  }
  bool panelShown() const { return screen->panel->activeSelf(); }

  static constexpr float kFrame = 1.f / 60;
  TestAdvertService service;
  World world;
  AdvertScreen* screen = nullptr;
  Recorder recorder;
};

TEST_F(AdvertTest, NothingIsReadyBeforeTheServiceStartsInTestMode) {
  EXPECT_FALSE(service.isReady(kRewardedPlacement));
  service.show(kRewardedPlacement);
  // A refused show still ends with a finished event, so a caller waiting for the result gets one.
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"error", "finished rewardedVideo failed"}));
  EXPECT_FALSE(panelShown());

  recorder.events.clear();
  service.initialize("1234", true);
  EXPECT_TRUE(service.isReady(kRewardedPlacement));
  EXPECT_TRUE(service.isReady(kDefaultPlacement));
  EXPECT_FALSE(service.isReady("bannerTop"));
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"ready rewardedVideo", "ready video"}));
  EXPECT_EQ(service.gameId(), "1234");
}

TEST_F(AdvertTest, WithoutTheTestFlagNoAdvertIsEverShown) {
  service.initialize("1234", false);
  EXPECT_FALSE(service.isReady(kRewardedPlacement));
  service.show(kRewardedPlacement);
  EXPECT_EQ(recorder.events.back(), "finished rewardedVideo failed");
  EXPECT_FALSE(panelShown());
}

TEST_F(AdvertTest, AnAdvertWatchedToTheEndFinishes) {
  service.initialize("1234", true);
  recorder.events.clear();
  service.show(kRewardedPlacement);
  EXPECT_TRUE(panelShown());
  EXPECT_TRUE(service.isShowing());
  EXPECT_FALSE(service.isReady(kRewardedPlacement)) << "busy while on screen";
  EXPECT_EQ(screen->countdown->text, "5");
  const double gameTime = world.time();
  run(2.5);
  // Half of the 5 seconds is left here, and 2.5 shows as 3. The next run brings the total to 5.1
  // s, just past the end.
  EXPECT_EQ(screen->countdown->text, "3") << "the advert counts real frames while the game is paused";
  EXPECT_TRUE(world.paused());
  EXPECT_DOUBLE_EQ(world.time(), gameTime);
  EXPECT_EQ(recorder.events, std::vector<std::string>{"started rewardedVideo"});
  run(2.6);
  EXPECT_FALSE(panelShown());
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"started rewardedVideo", "finished rewardedVideo finished",
                                                       "ready rewardedVideo"}));
  EXPECT_TRUE(service.isReady(kRewardedPlacement));
  EXPECT_FALSE(world.paused());
  run(0.5);
  EXPECT_GT(world.time(), gameTime + 0.4) << "the game runs on after the advert";
}

TEST_F(AdvertTest, TheOutcomesReachEveryListener) {
  struct Case {
    const char* outcome;  // chosen on the screen, as the console does
    // The tap wins over the chosen outcome: the first row is set to finish and still ends as
    // skipped.
    bool tapSkip;
    const char* result;
    // Seconds to run before the result must be in. With 0.0 it must come within show() itself, as
    // no frame is stepped.
    double endsBy;
  };
  service.initialize("1234", true);
  Recorder second;
  service.addListener(second);
  for (Case c : {Case{"finished", true, "skipped", 0.1}, Case{"failed", false, "failed", 1.1},
                 Case{"skipped", false, "skipped", 0.0}, Case{"finished", false, "finished", 3.1}}) {
    SCOPED_TRACE(std::string(c.outcome) + (c.tapSkip ? " + skip" : ""));
    recorder.events.clear();
    second.events.clear();
    screen->outcome = c.outcome;
    service.show(kDefaultPlacement);
    // The skipped outcome has already ended when show() returns, so the world is running again;
    // the other rows are still on screen and hold it paused.
    EXPECT_EQ(world.paused(), std::string(c.outcome) != "skipped");
    if (c.tapSkip) screen->call(Name("skip"));
    run(c.endsBy);
    const std::string expected = std::string("finished video ") + c.result;
    ASSERT_GE(recorder.events.size(), 2u);
    EXPECT_EQ(recorder.events[1], expected);
    EXPECT_EQ(second.events, recorder.events);
    EXPECT_FALSE(service.isShowing());
    EXPECT_FALSE(panelShown());
    EXPECT_FALSE(world.paused()) << "every way an advert ends gives the game back";
  }
}

TEST_F(AdvertTest, ASecondShowWhileOnScreenIsRefusedAndTheFirstCarriesOn) {
  service.initialize("1234", true);
  service.show(kRewardedPlacement);
  recorder.events.clear();
  service.show(kDefaultPlacement);
  // Only an error, with no finished event, which listeners could take for the end of the advert
  // still on screen.
  EXPECT_EQ(recorder.events, std::vector<std::string>{"error"});
  EXPECT_EQ(service.showingPlacement(), kRewardedPlacement);
}

TEST_F(AdvertTest, ListenersAreHeldOnceAndDestroyedComponentsAreDropped) {
  service.initialize("1234", true);
  // SetUp has already added the recorder, so this is the duplicate.
  service.addListener(recorder);
  EXPECT_EQ(service.listenerCount(), 1u);
  GameObject& button = world.createObject("Button");
  auto& listener = button.addComponent<ListeningComponent>();
  service.addListener(listener);
  EXPECT_EQ(service.listenerCount(), 2u);
  world.destroy(button);
  world.step(kFrame);
  EXPECT_EQ(service.listenerCount(), 1u);
  service.show(kRewardedPlacement);  // must not reach the destroyed component
  screen->call(Name("finish"));
  EXPECT_EQ(recorder.events.back(), "ready rewardedVideo");
  service.removeListener(recorder);
  EXPECT_EQ(service.listenerCount(), 0u);
}

TEST_F(AdvertTest, WithoutAScreenTheAdvertFails) {
  service.initialize("1234", true);
  world.destroy(screen->gameObject());
  world.step(kFrame);
  recorder.events.clear();
  service.show(kRewardedPlacement);
  // Being initialised is not enough: without a screen the request ends with the same two events as
  // before the service starts.
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"error", "finished rewardedVideo failed"}));
}

TEST_F(AdvertTest, TheScreenClosingUnderAnAdvertFreesTheService) {
  service.initialize("1234", true);
  service.show(kRewardedPlacement);
  ASSERT_TRUE(world.paused());
  // No result has come yet, so the busy flag and the pause must both be released by the screen
  // going away.
  world.destroy(screen->gameObject());
  world.step(kFrame);
  EXPECT_FALSE(service.isShowing());
  EXPECT_FALSE(world.paused()) << "a scene load under an advert must not freeze the next scene";
}

}  // namespace
}  // namespace wd::ads
