#include "game/autoplay_option.hpp"

#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "battle/game_ctrl.hpp"
#include "platform/engine/world.hpp"
#include "player/autoplay.hpp"

namespace wd::game {

bool parseAutoplayOption(const std::vector<std::string>& args, size_t& i, Options& o, std::string& error) {
  const std::string& a = args[i];
  if (a == "--autoplay") {
    o.autoplay = true;
    return true;
  }
  if (a != "--frames" && a != "--seconds" && a != "--until-wave") return false;
  if (i + 1 >= args.size()) {
    error = a + " needs a value";
    return true;
  }
  const std::string& v = args[++i];
  const char* end = v.data() + v.size();
  if (a == "--until-wave") {
    int n = 0;
    auto r = std::from_chars(v.data(), end, n);
    if (v.empty() || r.ec != std::errc() || r.ptr != end || n <= 0)
      error = "--until-wave takes a positive whole number, not '" + v + "'";
    else
      o.untilWave = n;
  } else if (a == "--frames") {
    long n = 0;
    auto r = std::from_chars(v.data(), end, n);
    if (v.empty() || r.ec != std::errc() || r.ptr != end || n <= 0)
      error = "--frames takes a positive whole number, not '" + v + "'";
    else
      o.maxFrames = n;
  } else {
    double s = 0;
    auto r = std::from_chars(v.data(), end, s);
    if (v.empty() || r.ec != std::errc() || r.ptr != end || !(s > 0) || !std::isfinite(s))
      error = "--seconds takes a positive number, not '" + v + "'";
    else
      o.maxSeconds = s;
  }
  return true;
}

const char* autoplayUsage() {
  return "  --autoplay         the game plays itself (headless without a script: until the\n"
         "                     game is lost or a limit, at most 2 h of game time, then one\n"
         "                     line of figures)\n"
         "  --frames N         stop after N frames (1/60 s each), in a window or headless\n"
         "  --seconds S        stop after S seconds of game time, in a window or headless\n"
         "  --until-wave N     an autoplay run stops once the battle reaches wave N\n";
}

std::string AutoplayRun::line() const {
  char buf[512];
  std::snprintf(buf, sizeof buf,
                "autoplay: frames=%ld game_s=%.1f wall_s=%.3f speed=%.1fx wave=%d game_over=%s taps=%d misses=%d "
                "step_ms_median=%.4f step_ms_p99=%.4f step_ms_max=%.3f peak_rss_kib=%ld",
                frames, gameSeconds, wallSeconds, wallSeconds > 0 ? gameSeconds / wallSeconds : 0.0, waveReached,
                gameOver ? "yes" : "no", taps, misses, stepMedianMs, stepP99Ms, stepMaxMs, peakRssKiB);
  return buf;
}

void startAutoplay(World& world) { AutoPlay::enable(world); }

namespace {
// The battle of the current scene, looked for once per scene (and each frame only while a
// scene has none, as the menus do).
class BattleLookup {
 public:
  GameCtrl* operator()(World& world) {
    if (scene_ == world.sceneSerial() && battle_) return battle_.get();
    scene_ = world.sceneSerial();
    battle_ = nullptr;
    for (Component* c : world.allComponents())
      if (auto* g = dynamic_cast<GameCtrl*>(c)) {
        battle_ = Ref<GameCtrl>(g);
        break;
      }
    return battle_.get();
  }

 private:
  int scene_ = -1;
  Ref<GameCtrl> battle_;
};
}  // namespace

AutoplayRun runAutoplay(World& world, const Options& options, const std::function<void()>& oneFrame,
                        const std::function<bool()>& quit) {
  using Clock = std::chrono::steady_clock;
  AutoplayRun run;
  BattleLookup battleOf;
  std::vector<float> steps;
  const long maxFrames = options.maxFrames > 0 ? options.maxFrames : -1;
  // Without a limit the run ends with the lost game; a game that cannot be lost (a scene without
  // a battle, a panel autoplay never presses) still ends after two hours of game time.
  const double maxSeconds = options.maxSeconds > 0 ? options.maxSeconds : maxFrames > 0 ? -1 : kAutoplayMaxSeconds;
  const double startTime = world.time();
  const auto start = Clock::now();
  while (!quit()) {
    if (maxFrames > 0 && run.frames >= maxFrames) break;
    if (maxSeconds > 0 && world.time() - startTime >= maxSeconds - 1e-9) break;
    if (GameCtrl* g = battleOf(world)) {
      if (g->playerDead) {
        run.gameOver = true;
        break;
      }
      if (options.untilWave > 0 && g->waveActual >= options.untilWave) break;
    }
    const auto t0 = Clock::now();
    oneFrame();
    steps.push_back(std::chrono::duration<float, std::milli>(Clock::now() - t0).count());
    ++run.frames;
  }
  run.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  run.gameSeconds = world.time() - startTime;
  if (GameCtrl* g = battleOf(world)) {
    run.waveReached = g->waveActual;
    run.gameOver = run.gameOver || g->playerDead;
  }
  if (GameObject* o = world.find("AutoPlay"))
    if (auto* ap = o->getComponent<AutoPlay>()) {
      run.taps = ap->taps;
      run.misses = ap->misses;
    }
  if (!steps.empty()) {
    std::sort(steps.begin(), steps.end());
    run.stepMedianMs = steps[steps.size() / 2];
    run.stepP99Ms = steps[std::min(steps.size() - 1, steps.size() * 99 / 100)];
    run.stepMaxMs = steps.back();
  }
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) == 0) run.peakRssKiB = usage.ru_maxrss;
  return run;
}

}  // namespace wd::game
