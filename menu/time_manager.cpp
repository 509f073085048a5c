/*
 * Fetches a date text over HTTP and holds it in `_timeData` for the daily reward. `awake` settles
 * which instance is the shared one and which address it uses, `start` launches `getTime` on that
 * instance, and the routine polls its request frame by frame. Destruction and quitting both drop a
 * pending request and clear the shared pointer.
 */
#include "menu/time_manager.hpp"

#include "core/settings/settings.hpp"
#include "platform/base/log.hpp"
#include "platform/engine/world.hpp"
#include "platform/net/http_client.hpp"

namespace wd {
namespace {

// What a log line shows of an answer: short, printable.
std::string shown(const std::string& body) {
  constexpr std::size_t kMax = 40;
  std::string out;
  // Line breaks and non-ASCII bytes become '?', so an answer stays on one log line; a 50-byte body
  // shows 40 characters and then "...".
  for (char c : body.substr(0, kMax)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
  if (body.size() > kMax) out += "...";
  return "\"" + out + "\"";
}

}  // namespace

TimeManager::TimeManager() = default;
TimeManager::~TimeManager() = default;

void TimeManager::reflect(Reflect<TimeManager>& r) {
  r.field("_url", &TimeManager::_url)
      .field("_timeData", &TimeManager::_timeData)
      .field("internetConection", &TimeManager::internetConection)
      .field("peticionTerminada", &TimeManager::peticionTerminada);
  r.op("getTime", &TimeManager::getTime);
}

void TimeManager::awake() {
  if (!timeManager) {
    timeManager = this;
  } else if (timeManager != this) {
    world().destroy(gameObject());
  }
  world().dontDestroyOnLoad(gameObject());
  if (_url.empty()) _url = timeServiceRequestUrl(currentSettings()).value_or("");
}

void TimeManager::start() {
  if (timeManager == this) startRoutine("getTime");
}

Routine TimeManager::getTime() {
  if (asked_) co_return;
  asked_ = true;
  if (_url.empty()) {
    internetConection = false;
    peticionTerminada = true;
    log::info(
        "time service: none set up (timeServiceUrl in settings.json, or --time-service); no network "
        "request in this run: the first daily reward comes from the phone's clock, no later one");
    co_return;
  }
  net::HttpGet get;
  get.url = _url;
  get.caFile = currentSettings().timeServiceCaFile;
  request_ = net::HttpClient::current().get(get);
  while (request_ && !request_->done()) co_await nextFrame();
  // `abandon` can reset the request while this routine is suspended, which also ends the loop, so
  // the pointer is tested again before `take`.
  if (!request_) co_return;
  net::HttpResult result = request_->take();
  request_.reset();
  internetConection = result.ok;
  peticionTerminada = true;
  if (result.ok) {
    _timeData = std::move(result.body);
    log::info("time service: " + _url + " answered " + shown(_timeData));
  } else {
    log::warn("time service: " + _url + " failed: " + result.error + "; no daily reward beyond the first in this run");
  }
}

void TimeManager::abandon() {
  if (request_) log::info("time service: request abandoned");
  request_.reset();
}

void TimeManager::onDestroy() {
  abandon();
  // A duplicate being destroyed must leave the surviving instance's pointer alone.
  if (timeManager == this) timeManager = nullptr;
}

void TimeManager::onApplicationQuit() {
  abandon();
  if (timeManager == this) timeManager = nullptr;
}

}  // namespace wd
