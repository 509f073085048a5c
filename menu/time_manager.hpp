#pragma once
// Asks the time service for the current date and time once per run and keeps the answer for
// the daily reward. One instance survives scene loads (a second copy destroys itself); the
// request runs in the background and `getTime` resumes on the main thread when it is done.
#include <memory>
#include <string>

#include "platform/engine/reflect.hpp"

namespace wd {

namespace net {
class HttpRequest;
}

class TimeManager : public Component {
 public:
  WD_CLASS(TimeManager)
  TimeManager();
  ~TimeManager() override;

  static inline TimeManager* timeManager = nullptr;

  std::string _url;       // empty in the scene: the settings' address + "/TimerForGames.php"
  std::string _timeData;  // the last good answer, unchanged
  bool internetConection = true;
  bool peticionTerminada = false;  // this run's request has ended, answered or not (scripts wait on it)

  static void reflect(Reflect<TimeManager>& r);

  void awake() override;
  void start() override;
  void onDestroy() override;
  void onApplicationQuit() override;

  Routine getTime();
  [[nodiscard]] const std::string& dateFromServer() const noexcept { return _timeData; }
  // Whether the request of this run is still on its way.
  [[nodiscard]] bool waiting() const noexcept { return request_ != nullptr; }

 private:
  void abandon();

  bool asked_ = false;  // once per run, even when the menu comes back
  std::unique_ptr<net::HttpRequest> request_;
};

}  // namespace wd
