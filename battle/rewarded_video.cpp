/*
 * Ties three kinds of advert button to the shared AdvertService. `setUp` gives each its button
 * state, click, listener and service start; after that `onAdvertReady` enables the button for its
 * own placement and `onAdvertFinished` deals with the outcome. A finished video leads to the TV
 * reward through notifications, to a continue by reloading the battle, or to a thank-you. The
 * finish handlers do not look at the placement, so a component that must know its own video has to
 * keep track itself.
 */
#include "battle/rewarded_video.hpp"

#include "core/bus/notifications.hpp"
#include "battle/game_ctrl.hpp"
#include "battle/scene_util.hpp"
#include "core/settings/settings.hpp"
#include "core/state/estado_juego.hpp"
#include "platform/base/log.hpp"

namespace wd {

namespace {

constexpr const char* kFailed = "The ad did not finish due to an error.";

std::string idOrSettings(const std::string& id) { return id.empty() ? currentSettings().advertGameId : id; }

// Set-up shared by the three: the button's state, its click, the listener, the service.
template <class C>
void setUp(C& self, Ref<Button>& button, const std::string& placement, const std::string& gameId, bool removeFirst,
           void (C::*show)()) {
  ads::AdvertService& service = ads::AdvertService::current();
  if (Button* b = button.get()) {
    // Catches a placement that was ready before this component listened; later ones come through
    // `onAdvertReady`.
    b->interactable = service.isReady(placement);
    // The click holds a Ref and checks it, so a button that outlives the component does nothing.
    Ref<C> me(self);
    b->listeners.push_back([me, show] {
      if (C* c = me.get()) (c->*show)();
    });
  }
  // Drops an earlier registration first, so that the component is not told twice about one video.
  if (removeFirst) service.removeListener(self);
  // Comes before `initialize`, so a readiness report raised during that call is not missed.
  service.addListener(self);
  service.initialize(idOrSettings(gameId), true);
}

// Other placements are reported here too, hence the comparison. It only enables the button and
// never disables it.
void makeReady(Ref<Button>& button, std::string_view placement, const std::string& mine) {
  if (placement != mine) return;
  if (Button* b = button.get()) b->interactable = true;
}

}  // namespace

void RewardedVideo::reflect(Reflect<RewardedVideo>& r) {
  r.field("gameId", &RewardedVideo::gameId)
      .field("myButton", &RewardedVideo::myButton)
      .field("myPlacementId", &RewardedVideo::myPlacementId);
  r.op("ShowRewardedVideo", &RewardedVideo::ShowRewardedVideo);
}

void RewardedVideo::start() {
  // Replaces any button set in the scene data with the one on this object; `NonRewardedVideo`
  // keeps the one it was given.
  myButton = Ref<Button>(gameObject().getComponent<Button>());
  setUp(*this, myButton, myPlacementId, gameId, true, &RewardedVideo::ShowRewardedVideo);
}

void RewardedVideo::ShowRewardedVideo() { ads::AdvertService::current().show(myPlacementId); }
void RewardedVideo::onAdvertReady(std::string_view p) { makeReady(myButton, p, myPlacementId); }

void RewardedVideo::onAdvertFinished(std::string_view, ads::ShowResult result) {
  if (result == ads::ShowResult::failed) log::warn(kFailed);
  // Only a video watched to the end pays. `GameCtrl` observes the first of the two notifications
  // and answers it with `recompensaTv`.
  if (result != ads::ShowResult::finished) return;
  battle::post(*this, notify::anuncioVisto);
  battle::post(*this, notify::anuncioVisto2);
}

void RewardedVideo2::reflect(Reflect<RewardedVideo2>& r) {
  r.field("gameId", &RewardedVideo2::gameId)
      .field("myButton2", &RewardedVideo2::myButton2)
      .field("myPlacementId2", &RewardedVideo2::myPlacementId2)
      .field("miGameCtrl", &RewardedVideo2::miGameCtrl);
  r.op("ShowRewardedVideo2", &RewardedVideo2::ShowRewardedVideo2);
}

void RewardedVideo2::start() {
  myButton2 = Ref<Button>(gameObject().getComponent<Button>());
  setUp(*this, myButton2, myPlacementId2, gameId, false, &RewardedVideo2::ShowRewardedVideo2);
}

void RewardedVideo2::ShowRewardedVideo2() { ads::AdvertService::current().show(myPlacementId2); }
void RewardedVideo2::onAdvertReady(std::string_view p) { makeReady(myButton2, p, myPlacementId2); }

void RewardedVideo2::onAdvertFinished(std::string_view, ads::ShowResult result) {
  if (result == ads::ShowResult::failed) log::warn(kFailed);
  if (result != ads::ShowResult::finished) return;
  if (EstadoJuego* e = EstadoJuego::estadoJuego) {
    // Both flags must be set before `cargaJuego`, because the reloaded battle reads the first in
    // `start`. Clearing the second withdraws the offer until `bossKilled` renews it.
    e->SpecialCheckSelected = true;
    e->specialCheckOn = false;
  }
  // Taken off the list before the scene is replaced, so the service does not call a component that
  // is gone.
  ads::AdvertService::current().removeListener(*this);
  if (GameCtrl* g = miGameCtrl.get()) g->cargaJuego();
}

void NonRewardedVideo::reflect(Reflect<NonRewardedVideo>& r) {
  r.field("gameId", &NonRewardedVideo::gameId)
      .field("myButton", &NonRewardedVideo::myButton)
      .field("myPlacementId", &NonRewardedVideo::myPlacementId)
      .field("gracias", &NonRewardedVideo::gracias)
      .field("graciasSegundos", &NonRewardedVideo::graciasSegundos);
  r.op("ShowRewardedVideo", &NonRewardedVideo::ShowRewardedVideo);
  r.op("ocultaGracias", &NonRewardedVideo::ocultaGracias);
}

void NonRewardedVideo::start() {
  setUp(*this, myButton, myPlacementId, gameId, true, &NonRewardedVideo::ShowRewardedVideo);
}
void NonRewardedVideo::ShowRewardedVideo() {
  // Set before `show`, so a result that arrives during the call is still counted as this button's.
  miVideo_ = true;
  ads::AdvertService::current().show(myPlacementId);
}
void NonRewardedVideo::onAdvertReady(std::string_view p) { makeReady(myButton, p, myPlacementId); }

void NonRewardedVideo::onAdvertFinished(std::string_view, ads::ShowResult result) {
  if (result == ads::ShowResult::failed) log::warn(kFailed);
  // The player who watched a support video to the end is thanked; a video another button
  // started (the continue offer's, the TV's) is not theirs to thank for.
  const bool mine = miVideo_;
  // Cleared on any outcome, even a failure, so a later video from another button does not inherit
  // the claim.
  miVideo_ = false;
  if (!mine || result != ads::ShowResult::finished) return;
  if (GameObject* g = gracias.get()) {
    g->setActive(true);
    // A second thank-you while the first is still up drops the old timer and gets its full
    // `graciasSegundos`.
    cancelInvoke(Name("ocultaGracias"));
    invoke(Name("ocultaGracias"), graciasSegundos);
  }
}

void NonRewardedVideo::ocultaGracias() {
  if (GameObject* g = gracias.get()) g->setActive(false);
}

}  // namespace wd
