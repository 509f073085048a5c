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

// Consumes `--autoplay`, `--frames N` or `--seconds S` at args[i] (moving i past a value).
// False: not one of these. A bad value sets `error`.
bool parseAutoplayOption(const std::vector<std::string>& args, size_t& i, Options& options, std::string& error);
// The lines of --help for these options.
[[nodiscard]] const char* autoplayUsage();

// The game time a run without --frames or --seconds stops at if the game is never lost.
inline constexpr double kAutoplayMaxSeconds = 2 * 3600;

struct AutoplayRun {
  long frames = 0;
  double gameSeconds = 0, wallSeconds = 0;
  int waveReached = 0;     // the battle's wave when the run ended (0: no battle was reached)
  bool gameOver = false;
  int taps = 0, misses = 0;
  double stepMedianMs = 0, stepP99Ms = 0, stepMaxMs = 0;  // wall time of one frame step
  long peakRssKiB = 0;

  [[nodiscard]] std::string line() const;  // "autoplay: frames=... " on one line
};

// Switches the self-playing mode on in `world`.
void startAutoplay(World& world);

// Runs `oneFrame` (one 1/60 s step) until the battle is lost, `quit` turns true or the
// options' frame / time limit is reached (neither: until the game is lost, or kAutoplayMaxSeconds).
AutoplayRun runAutoplay(World& world, const Options& options, const std::function<void()>& oneFrame,
                        const std::function<bool()>& quit);

}  // namespace wd::game
