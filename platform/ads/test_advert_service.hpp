#pragma once
// The test-mode advert service: every placement is ready once the service is initialised in
// test mode, and an advert is our own full-screen panel (AdvertScreen) that counts down and
// finishes, or is skipped with its button, or fails (an outcome chosen on the screen, e.g.
// from the console for tests). Without the test flag there is no advert network in this
// build: nothing is ever ready and a show fails.
#include <string>
#include <vector>

#include "platform/ads/advert_service.hpp"
#include "platform/engine/handle.hpp"

namespace wd {
class Component;
}

namespace wd::ads {

class AdvertScreen;

class TestAdvertService final : public AdvertService {
 public:
  void initialize(std::string_view gameId, bool testMode) override;
  [[nodiscard]] bool isInitialized() const noexcept override { return initialized_; }
  void addListener(AdvertListener& listener) override;
  void removeListener(AdvertListener& listener) override;
  [[nodiscard]] bool isReady(std::string_view placement) const override;
  void show(std::string_view placement) override;
  using AdvertService::show;
  [[nodiscard]] bool isShowing() const noexcept override { return !showing_.empty(); }

  [[nodiscard]] const std::string& gameId() const noexcept { return gameId_; }
  [[nodiscard]] bool testMode() const noexcept { return testMode_; }
  [[nodiscard]] size_t listenerCount() const;
  [[nodiscard]] const std::string& showingPlacement() const noexcept { return showing_; }

  // The screen of the current scene announces itself; the advert plays on it.
  void attachScreen(AdvertScreen& screen);
  void detachScreen(AdvertScreen& screen);
  // The screen reports how the advert ended.
  void finishShowing(ShowResult result);

 private:
  struct Entry {
    AdvertListener* listener = nullptr;
    Ref<Component> owner;  // set when the listener is a component: its liveness guards the pointer
    bool isComponent = false;
  };
  [[nodiscard]] std::vector<AdvertListener*> liveListeners();
  void prune();

  bool initialized_ = false;
  bool testMode_ = false;
  std::string gameId_;
  std::string showing_;  // placement on screen, empty when none
  std::vector<Entry> listeners_;
  Ref<Component> screen_;
};

}  // namespace wd::ads
