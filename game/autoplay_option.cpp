#include "game/autoplay_option.hpp"

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>

#include <unistd.h>

#include "battle/game_ctrl.hpp"
#include "core/bus/notification_center.hpp"
#include "core/save/save_file.hpp"
#include "core/state/estado_juego.hpp"
#include "game/step_times.hpp"
#include "platform/engine/world.hpp"
#include "platform/base/decimal.hpp"
#include "player/autoplay.hpp"

namespace wd::game {

bool parseAutoplayOption(const std::vector<std::string>& args, size_t& i, Options& o, std::string& error) {
  const std::string& a = args[i];
  if (a == "--autoplay") {
    o.autoplay = true;
    return true;
  }
  if (a != "--frames" && a != "--seconds" && a != "--until-wave" && a != "--games") return false;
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
    else o.untilWave = n;
  } else if (a == "--games") {
    int n = 0;
    auto r = std::from_chars(v.data(), end, n);
    if (v.empty() || r.ec != std::errc() || r.ptr != end || n <= 0)
      error = "--games takes a positive whole number, not '" + v + "'";
    else o.autoplayGames = n;
  } else if (a == "--frames") {
    long n = 0;
    auto r = std::from_chars(v.data(), end, n);
    if (v.empty() || r.ec != std::errc() || r.ptr != end || n <= 0)
      error = "--frames takes a positive whole number, not '" + v + "'";
    else o.maxFrames = n;
  } else {
    const double s = parseDecimal(v).value_or(0);
    if (!(s > 0) || !std::isfinite(s)) error = "--seconds takes a positive number, not '" + v + "'";
    else o.maxSeconds = s;
  }
  return true;
}

const char* autoplayUsage() {
  return "  --autoplay         the game plays itself (headless without a script: until the\n"
         "                     game is lost or a limit, at most 2 h of game time, then one\n"
         "                     line of figures)\n"
         "  --frames N         stop after N frames (1/60 s each), in a window or headless\n"
         "  --seconds S        stop after S seconds of game time, in a window or headless\n"
         "  --until-wave N     an autoplay run stops once the battle reaches wave N\n"
         "  --games N          with --autoplay: play N games in a row (play again on the\n"
         "                     game-over panel), one line of figures after each\n";
}

std::string AutoplayRun::line() const {
  char buf[512];
  std::snprintf(buf, sizeof buf,
                "autoplay: frames=%ld game_s=%.1f wall_s=%.3f speed=%.1fx wave=%d game_over=%s taps=%d misses=%d "
                "step_ms_median=%.4f step_ms_p99=%.4f step_ms_max=%.3f step_ms_max_unsaved=%.3f peak_rss_kib=%ld "
                "private_kib=%ld games=%d",
                frames, gameSeconds, wallSeconds, wallSeconds > 0 ? gameSeconds / wallSeconds : 0.0, waveReached,
                gameOver ? "yes" : "no", taps, misses, stepMedianMs, stepP99Ms, stepMaxMs, stepMaxUnsavedMs, peakRssKiB,
                privateKiB, games);
  return buf;
}

std::string AutoplayGame::line() const {
  char buf[512];
  std::snprintf(buf, sizeof buf,
                "autoplay-game: game=%d wave=%d score=%d coins=%d game_s=%.1f rss_kib=%ld heap_kib=%ld bus_names=%zu "
                "observers_live=%zu observers_dead=%zu objects=%zu components=%zu routines=%zu delayed_calls=%zu "
                "names=%zu",
                number, wave, score, coins, gameSeconds, rssKiB, heapKiB, busNames, observersLive, observersDead,
                objects, components, routines, delayedCalls, names);
  return buf;
}

long currentRssKiB() {
  // The second number of /proc/self/statm is the resident set, in pages.
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  long size = 0, resident = 0;
  const int read = std::fscanf(f, "%ld %ld", &size, &resident);
  std::fclose(f);
  return read == 2 ? resident * (::sysconf(_SC_PAGESIZE) / 1024) : 0;
}

long currentPrivateKiB() {
  // The pages no other process maps: the game's own heap, stacks and the parts of its binary
  // and libraries only it has touched or written (shared libraries' common pages left out).
  std::FILE* f = std::fopen("/proc/self/smaps_rollup", "r");
  if (!f) return 0;
  long total = 0, kib = 0;
  char line[256];
  while (std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "Private_Clean: %ld kB", &kib) == 1 || std::sscanf(line, "Private_Dirty: %ld kB", &kib) == 1)
      total += kib;
  std::fclose(f);
  return total;
}

long currentHeapKiB() {
#if defined(__GLIBC__)
  // Small blocks handed out plus the large ones mapped on their own.
  const struct mallinfo2 m = ::mallinfo2();
  return static_cast<long>((m.uordblks + m.hblkhd) / 1024);
#else
  return 0;
#endif
}

void startAutoplay(World& world, const Options& options) {
  // A run of several games leaves each game-over panel by its play again, as a player would.
  AutoPlay::enable(world).playAgain = options.autoplayGames > 1;
}

namespace {
// The battle of the current scene, from a list the world keeps of the battle controllers (no
// cast, no scan of the scene per frame), checked again only when the scene changes or it dies.
class BattleLookup {
 public:
  GameCtrl* operator()(World& world) {
    if (scene_ == world.sceneSerial() && battle_) return battle_.get();
    scene_ = world.sceneSerial();
    battle_ = nullptr;
    static const int key = 0;
    for (Component* c :
         world.keptList(&key, [](const Component& k) { return &k.classInfo() == &classInfoOf<GameCtrl>(); }))
      if (c) {
        battle_ = Ref<GameCtrl>(static_cast<GameCtrl*>(c));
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
                        const std::function<bool()>& quit, const std::function<void(const AutoplayGame&)>& onGame) {
  using Clock = std::chrono::steady_clock;
  AutoplayRun run;
  BattleLookup battleOf;
  StepTimes steps;
  const long maxFrames = options.maxFrames > 0 ? options.maxFrames : -1;
  // Without a limit the run ends with the lost game; a game that cannot be lost (a scene without
  // a battle, a panel autoplay never presses) still ends after two hours of game time.
  const int games = std::max(1, options.autoplayGames);
  // (two hours of game time a game for a run of several)
  const double maxSeconds = options.maxSeconds > 0 ? options.maxSeconds
                            : maxFrames > 0        ? -1
                                                   : kAutoplayMaxSeconds * games;
  const double startTime = world.time();
  double gameStart = startTime;
  Ref<Component> counted;  // the battle whose end was counted last
  const auto start = Clock::now();
  while (!quit()) {
    if (maxFrames > 0 && run.frames >= maxFrames) break;
    if (maxSeconds > 0 && world.time() - startTime >= maxSeconds - 1e-9) break;
    GameCtrl* g = battleOf(world);
    if (options.untilWave > 0 && g && !g->playerDead && g->waveActual >= options.untilWave) break;
    // A game ends when the game-over routine has stored its coins, the moment its panel shows:
    // stopping at the death itself would leave the last game unsaved.
    if (g && g->playerDead && counted.get() != g && g->panelGameOver && g->panelGameOver->activeInHierarchy()) {
      counted = Ref<Component>(g);
      ++run.games;
      if (onGame) {
        AutoplayGame game;
        game.number = run.games;
        game.wave = g->waveActual;
        game.score = g->puntuacionActual;
        game.coins = EstadoJuego::estadoJuego ? EstadoJuego::estadoJuego->coinsState : 0;
        game.gameSeconds = world.time() - gameStart;
        game.rssKiB = currentRssKiB();
        game.heapKiB = currentHeapKiB();
        game.objects = world.objectCount();
        game.components =
            static_cast<std::size_t>(std::count_if(world.allComponents().begin(), world.allComponents().end(),
                                                   [](const Component* c) { return c != nullptr; }));
        game.routines = world.scheduler().routineCount();
        game.delayedCalls = world.scheduler().invokeCount();
        game.names = Name::count();
        if (NotificationCenter* bus = NotificationCenter::defaultCenter.get()) {
          const auto counts = bus->observerCounts();
          game.busNames = counts.names;
          game.observersLive = counts.live;
          game.observersDead = counts.dead;
        }
        onGame(game);
      }
      gameStart = world.time();
      if (run.games >= games) {
        run.gameOver = true;
        break;
      }
    }
    const unsigned long saves = save::saveCount();
    const auto t0 = Clock::now();
    oneFrame();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    steps.add(ms);
    if (save::saveCount() == saves) run.stepMaxUnsavedMs = std::max(run.stepMaxUnsavedMs, ms);
    ++run.frames;
  }
  run.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  run.gameSeconds = world.time() - startTime;
  if (GameCtrl* g = battleOf(world)) {
    run.waveReached = g->waveActual;
    run.gameOver = run.gameOver || (g->playerDead && counted.get() == g);
  }
  if (GameObject* o = world.find("AutoPlay"))
    if (auto* ap = o->getComponent<AutoPlay>()) {
      run.taps = ap->taps;
      run.misses = ap->misses;
    }
  run.stepMedianMs = steps.quantile(0.5);
  run.stepP99Ms = steps.quantile(0.99);
  run.stepMaxMs = steps.longest();
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) == 0) run.peakRssKiB = usage.ru_maxrss;
  run.privateKiB = currentPrivateKiB();
  return run;
}

}  // namespace wd::game
