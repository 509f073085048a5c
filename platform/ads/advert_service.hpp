#pragma once
// The video-advert service the game's advert buttons and the battle's full-screen adverts
// use: initialise with a game identifier and a test flag, register listeners, ask whether a
// placement is ready, show it. Listeners hear four events: ready, started, error and finished
// with one of three results. Every event arrives on the main thread.
//
// The only implementation is the test-mode service (test_advert_service.hpp): its adverts
// are our own full-screen panel (AdvertScreen) with a countdown and a skip button.
#include <functional>
#include <string>
#include <string_view>

namespace wd {
class Component;
}

namespace wd::ads {

enum class ShowResult { failed, skipped, finished };

[[nodiscard]] std::string_view resultName(ShowResult r) noexcept;

// Hears how every advert ended, after its listeners did (a recorded game notes the outcomes,
// game/replay). Null when nobody watches.
inline std::function<void(std::string_view placement, ShowResult result)> g_outcomeWatch;

// The two placements of the game: the rewarded video and the default full-screen advert.
inline constexpr std::string_view kRewardedPlacement = "rewardedVideo";
inline constexpr std::string_view kDefaultPlacement = "video";

class AdvertListener {
 public:
  virtual ~AdvertListener() = default;
  virtual void onAdvertReady(std::string_view placement) = 0;
  virtual void onAdvertStarted(std::string_view placement) = 0;
  virtual void onAdvertError(std::string_view message) = 0;
  virtual void onAdvertFinished(std::string_view placement, ShowResult result) = 0;
};

class AdvertService {
 public:
  virtual ~AdvertService() = default;

  // With an empty identifier the service stays off (one log line) and nothing is ever ready;
  // the game passes the one of its settings when its scene gives none.
  virtual void initialize(std::string_view gameId, bool testMode) = 0;
  [[nodiscard]] virtual bool isInitialized() const noexcept = 0;
  // A listener that is a component is dropped once that component is destroyed.
  virtual void addListener(AdvertListener& listener) = 0;
  virtual void removeListener(AdvertListener& listener) = 0;
  [[nodiscard]] virtual bool isReady(std::string_view placement) const = 0;
  // Shows the placement; the outcome reaches every listener as a finished event.
  virtual void show(std::string_view placement) = 0;
  void show() { show(kDefaultPlacement); }
  [[nodiscard]] virtual bool isShowing() const noexcept = 0;

  // The service the game uses: the installed one, or a test-mode service of the process.
  static AdvertService& current();
  // Installs `service` (null restores the built-in one). Tests install a fresh one each.
  static void install(AdvertService* service) noexcept;
};

}  // namespace wd::ads
