/*
 * Plays adverts on a panel of the program's own and tells registered listeners how they go.
 * initialize turns the service on, attachScreen supplies the panel, show starts an advert and
 * finishShowing ends it. These steps share showing_: while it holds a placement, isReady says no
 * and show refuses, and once it is empty finishShowing does nothing.
 */
#include "platform/ads/test_advert_service.hpp"

#include <algorithm>

#include "platform/ads/advert_screen.hpp"
#include "platform/base/log.hpp"

namespace wd::ads {

namespace {
bool knownPlacement(std::string_view p) { return p == kRewardedPlacement || p == kDefaultPlacement; }
}  // namespace

void TestAdvertService::initialize(std::string_view gameId, bool testMode) {
  std::string id(gameId);
  if (initialized_ && id == gameId_ && testMode == testMode_) return;  // every advert button initialises
  if (id.empty()) {
    if (!initialized_) log::warn("adverts: no game identifier; adverts are off");
    return;
  }
  gameId_ = std::move(id);
  testMode_ = testMode;
  initialized_ = true;
  if (!testMode_) {
    log::warn("adverts: this build has only test adverts; with the test flag off none will be shown");
    return;
  }
  log::info("adverts: test mode, game id " + gameId_);
  for (AdvertListener* l : liveListeners()) {
    l->onAdvertReady(kRewardedPlacement);
    l->onAdvertReady(kDefaultPlacement);
  }
}

// A listener that is not a component is kept as a bare pointer with nothing to tell that it has
// died, so it must call removeListener before it is destroyed. Adding the same listener twice
// keeps one entry.
void TestAdvertService::addListener(AdvertListener& listener) {
  prune();
  for (const Entry& e : listeners_)
    if (e.listener == &listener) return;
  Entry e;
  e.listener = &listener;
  if (auto* c = dynamic_cast<Component*>(&listener)) {
    e.owner = Ref<Component>(c);
    e.isComponent = true;
  }
  listeners_.push_back(e);
}

void TestAdvertService::removeListener(AdvertListener& listener) {
  std::erase_if(listeners_, [&](const Entry& e) { return e.listener == &listener; });
}

size_t TestAdvertService::listenerCount() const {
  return static_cast<size_t>(std::count_if(listeners_.begin(), listeners_.end(),
                                           [](const Entry& e) { return !e.isComponent || e.owner.alive(); }));
}

void TestAdvertService::prune() {
  std::erase_if(listeners_, [](const Entry& e) { return e.isComponent && !e.owner.alive(); });
}

// The result is a separate vector, so a callback that adds or removes listeners does not disturb
// the loop that is calling it.
std::vector<AdvertListener*> TestAdvertService::liveListeners() {
  prune();
  std::vector<AdvertListener*> out;
  out.reserve(listeners_.size());
  for (const Entry& e : listeners_) out.push_back(e.listener);
  return out;
}

bool TestAdvertService::isReady(std::string_view placement) const {
  return initialized_ && testMode_ && showing_.empty() && knownPlacement(placement);
}

void TestAdvertService::show(std::string_view placement) {
  std::string why;
  if (!isShowing()) {
    if (!initialized_) why = "the advert service is not initialised";
    else if (!testMode_) why = "no advert network in this build";
    else if (!knownPlacement(placement)) why = "unknown placement '" + std::string(placement) + "'";
    else if (!screen_.alive()) why = "no advert screen in this scene";
  } else {
    // The advert on screen carries on; the second request is refused.
    for (AdvertListener* l : liveListeners()) l->onAdvertError("an advert is already showing");
    return;
  }
  if (!why.empty()) {
    log::warn("adverts: cannot show '" + std::string(placement) + "': " + why);
    for (AdvertListener* l : liveListeners()) l->onAdvertError(why);
    // A show that cannot start still ends with a failed finish, so a caller waiting for
    // onAdvertFinished gets its answer. The refusal during a running advert sends just the error,
    // as the finish belongs to the advert on screen.
    for (AdvertListener* l : liveListeners()) l->onAdvertFinished(placement, ShowResult::failed);
    if (g_outcomeWatch) g_outcomeWatch(placement, ShowResult::failed);
    return;
  }
  // Set before the listeners hear of the start, so a show made from inside onAdvertStarted is
  // refused.
  showing_ = std::string(placement);
  Ref<Component> screen = screen_;
  for (AdvertListener* l : liveListeners()) l->onAdvertStarted(placement);
  // A listener may have closed the screen or ended the advert during the calls above, so both are
  // tested again.
  if (auto* s = static_cast<AdvertScreen*>(screen.get()); s && isShowing()) s->begin(showing_);
}

void TestAdvertService::attachScreen(AdvertScreen& screen) { screen_ = Ref<Component>(&screen); }

void TestAdvertService::detachScreen(AdvertScreen& screen) {
  // A late goodbye from an old screen must not drop the one attached after it.
  if (screen_.get() != &screen) return;
  screen_.reset();
  if (isShowing()) {
    // The scene went away under the advert: nobody is left to hear its end.
    log::info("adverts: the advert screen closed while '" + showing_ + "' was playing");
    showing_.clear();
  }
}

void TestAdvertService::finishShowing(ShowResult result) {
  if (!isShowing()) return;
  // Emptied before the callbacks, so a listener can call show from onAdvertFinished; the ready
  // calls below are then held back.
  const std::string placement = std::exchange(showing_, {});
  log::info("adverts: '" + placement + "' " + std::string(resultName(result)));
  for (AdvertListener* l : liveListeners()) l->onAdvertFinished(placement, result);
  if (g_outcomeWatch) g_outcomeWatch(placement, result);
  // The placement is loaded again for the next advert.
  if (!isShowing())
    for (AdvertListener* l : liveListeners()) l->onAdvertReady(placement);
}

}  // namespace wd::ads
