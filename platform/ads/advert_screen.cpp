/*
 * Plays a simulated advert as a timed panel and reports its result to the test service. `awake`
 * attaches the screen to that service, `begin` pauses the world and sets up the panel, and
 * `update` counts down. Skipping, failing and finishing all go through `end`, which undoes the
 * pause and the panel before passing the result on.
 */
#include "platform/ads/advert_screen.hpp"

#include <cmath>

#include "platform/ads/classes.hpp"
#include "platform/ads/test_advert_service.hpp"
#include "platform/base/log.hpp"
#include "platform/engine/world.hpp"

namespace wd::ads {

namespace {
// Null when the current service is of another kind, so each caller tests the result.
TestAdvertService* testService() { return dynamic_cast<TestAdvertService*>(&AdvertService::current()); }
}  // namespace

void AdvertScreen::reflect(Reflect<AdvertScreen>& r) {
  r.field("panel", &AdvertScreen::panel)
      .field("countdown", &AdvertScreen::countdown)
      .field("title", &AdvertScreen::title)
      .field("rewardedTitle", &AdvertScreen::rewardedTitle)
      .field("defaultTitle", &AdvertScreen::defaultTitle)
      .field("rewardedSeconds", &AdvertScreen::rewardedSeconds)
      .field("defaultSeconds", &AdvertScreen::defaultSeconds)
      .field("failAfter", &AdvertScreen::failAfter)
      .field("outcome", &AdvertScreen::outcome);
  r.op("skip", &AdvertScreen::skip);
  r.op("fail", &AdvertScreen::fail);
  r.op("finish", &AdvertScreen::finish);
}

void AdvertScreen::awake() {
  if (GameObject* p = panel.get()) p->setActive(false);
  if (TestAdvertService* s = testService()) s->attachScreen(*this);
}

void AdvertScreen::start() {
  // An advert may already have begun before `start` runs; its panel must stay visible.
  if (GameObject* p = panel.get(); p && !playing_) p->setActive(false);
}

void AdvertScreen::onDestroy() {
  // A scene that goes away under its advert must not leave the world paused.
  if (playing_) world().setPaused(false);
  if (TestAdvertService* s = testService()) s->detachScreen(*this);
}

void AdvertScreen::begin(std::string_view placement) {
  playing_ = true;
  // The game behind the advert waits: its clock, routines, animations and sounds stand
  // still until the advert ends, so nothing happens to the player that they cannot see.
  world().setPaused(true);
  elapsed_ = 0;
  remaining_ = placement == kRewardedPlacement ? rewardedSeconds : defaultSeconds;
  if (GameObject* p = panel.get()) p->setActive(true);
  const bool rewarded = placement == kRewardedPlacement;
  if (UiText* t = title.get()) t->text = rewarded ? "TEST VIDEO - REWARD" : "TEST ADVERT";
  if (GameObject* t = rewardedTitle.get()) t->setActive(rewarded);
  if (GameObject* t = defaultTitle.get()) t->setActive(!rewarded);
  showCountdown();
  // Comes last because `end` ignores calls until `playing_` is set, and it must undo the pause and
  // panel set above. The result is then reported before `begin` returns.
  if (outcome == "skipped") skip();
  else if (outcome != "finished" && outcome != "failed")
    log::warn("AdvertScreen: unknown outcome '" + outcome + "', playing to the end");
}

void AdvertScreen::update() {
  if (!playing_) return;
  const float dt = world().unscaledDeltaTime();  // the advert runs on while the game is paused
  elapsed_ += dt;
  remaining_ -= dt;
  // Tested before the normal end, so failure wins if both fall in one frame. A `failAfter` of 4
  // never triggers in a 3-second advert, which finishes first.
  if (outcome == "failed" && elapsed_ >= failAfter) return fail();
  if (remaining_ <= 0) return finish();
  showCountdown();
}

void AdvertScreen::showCountdown() {
  // Rounds up, so 2.1 seconds left reads 3.
  if (UiText* t = countdown.get()) t->text = std::to_string(static_cast<int>(std::ceil(std::max(0.f, remaining_))));
}

void AdvertScreen::skip() { end(ShowResult::skipped); }
void AdvertScreen::fail() { end(ShowResult::failed); }
void AdvertScreen::finish() { end(ShowResult::finished); }

void AdvertScreen::end(ShowResult r) {
  // A second ending, such as a late tap on skip, reports nothing.
  if (!playing_) return;
  playing_ = false;
  world().setPaused(false);
  if (GameObject* p = panel.get()) p->setActive(false);
  if (TestAdvertService* s = testService()) s->finishShowing(r);
}

}  // namespace wd::ads

namespace wd {
void registerAdsClasses() { registerClasses<ads::AdvertScreen>(); }
}  // namespace wd
