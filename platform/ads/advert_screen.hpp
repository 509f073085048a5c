#pragma once
// The full-screen test advert: a panel over everything with a title, a countdown and a skip
// button. It sits on an always-active object of the scene; `panel` is the child shown while an
// advert plays. `outcome` chooses how the next adverts end: "finished" (watched to the end),
// "failed" (breaks off after `failAfter` seconds) or "skipped" (as if the button were tapped at
// once). Operations `skip`, `fail` and `finish` end the advert on screen now. While an
// advert plays the world is paused (World::setPaused): the game behind it resumes where it
// stopped when the advert ends, however it ends.
#include <string>

#include "platform/ads/advert_service.hpp"
#include "platform/engine/object.hpp"
#include "platform/render/components.hpp"

namespace wd::ads {

class AdvertScreen : public Component {
 public:
  WD_CLASS(AdvertScreen)

  Ref<GameObject> panel;
  Ref<UiText> countdown;
  Ref<UiText> title;  // without the two titles below: set to an English title
  // The titles of the rewarded video and of the full-screen advert, in the game's language
  // (their labels carry both texts); the one of the placement shown is shown.
  Ref<GameObject> rewardedTitle;
  Ref<GameObject> defaultTitle;
  float rewardedSeconds = 5;
  float defaultSeconds = 3;
  float failAfter = 1;
  std::string outcome = "finished";

  static void reflect(Reflect<AdvertScreen>& r);

  void awake() override;
  void start() override;
  void onDestroy() override;
  void update() override;

  // Called by the service.
  void begin(std::string_view placement);
  [[nodiscard]] bool playing() const noexcept { return playing_; }
  [[nodiscard]] float remaining() const noexcept { return remaining_; }

  void skip();
  void fail();
  void finish();

 private:
  void end(ShowResult r);
  void showCountdown();

  bool playing_ = false;
  float remaining_ = 0;
  float elapsed_ = 0;
};

}  // namespace wd::ads
