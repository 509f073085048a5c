#pragma once
// `--autoplay`: the game plays itself (player/autoplay.hpp). Headless without a script it runs
// frames until the game is lost or a frame / game-time limit is reached, then prints one line
// of figures (frames, game and wall seconds, wave reached, taps, step times, peak memory).
#include <functional>
#include <string>
#include <vector>

#include "game/options.hpp"

namespace wd {
class World;
}

namespace wd::game {

// Consumes `--autoplay`, `--frames N`, `--seconds S` or `--games N` at args[i] (moving i past a value).
// False: not one of these. A bad value sets `error`.
bool parseAutoplayOption(const std::vector<std::string>& args, size_t& i, Options& options, std::string& error);
// The lines of --help for these options.
[[nodiscard]] const char* autoplayUsage();

// The game time a run without --frames or --seconds stops at if the game is never lost.
inline constexpr double kAutoplayMaxSeconds = 2 * 3600;

struct AutoplayRun {
  long frames = 0;
  double gameSeconds = 0, wallSeconds = 0;
  int waveReached = 0;  // the battle's wave when the run ended (0: no battle was reached)
  bool gameOver = false;
  int taps = 0, misses = 0;
  // Wall time of one frame step: median and p99 within 0.5 % (game/step_times.hpp), the longest exact.
  double stepMedianMs = 0, stepP99Ms = 0, stepMaxMs = 0;
  double stepMaxUnsavedMs = 0;  // the longest of the frames that wrote no save file
  long peakRssKiB = 0;
  long privateKiB = 0;  // at the end of the run
  int games = 0;        // games played to their saved end

  [[nodiscard]] std::string line() const;  // "autoplay: frames=... " on one line
};

// One finished game of a run: its figures, the process's memory, the bus's observer lists and
// the world's live objects, components, routines, delayed calls and interned names at that
// moment (a long run watches these stay flat).
struct AutoplayGame {
  int number = 0, wave = 0, score = 0, coins = 0;
  double gameSeconds = 0;
  long rssKiB = 0, heapKiB = 0;  // resident memory; bytes the allocator has handed out
  std::size_t busNames = 0, observersLive = 0, observersDead = 0;
  std::size_t objects = 0, components = 0, routines = 0, delayedCalls = 0, names = 0;

  [[nodiscard]] std::string line() const;  // "autoplay-game: game=... " on one line
};

// The resident memory of this process now (0 where the system does not tell).
[[nodiscard]] long currentRssKiB();
// The heap bytes in use now, by the allocator's own count (0 where it does not tell).
[[nodiscard]] long currentHeapKiB();
// This process's private memory (Linux; 0 elsewhere), KiB.
[[nodiscard]] long currentPrivateKiB();

// Switches the self-playing mode on in `world` (with play again for a run of several games).
void startAutoplay(World& world, const Options& options);

// Runs `oneFrame` (one 1/60 s step) until `quit` turns true, the options' frame / time limit
// is reached, or the game (the options' number of games) is over: lost, and its coins stored.
// Neither limit: until then, or kAutoplayMaxSeconds. `onGame` hears of each finished game.
AutoplayRun runAutoplay(World& world, const Options& options, const std::function<void()>& oneFrame,
                        const std::function<bool()>& quit,
                        const std::function<void(const AutoplayGame&)>& onGame = nullptr);

}  // namespace wd::game
