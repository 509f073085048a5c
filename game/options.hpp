#pragma once
// The command line of `westerndefense`.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/device.hpp"
#include "platform/base/log.hpp"

namespace wd::game {

struct Options {
  bool headless = false;
  std::optional<std::filesystem::path> dataDir;
  std::optional<device::Language> language;
  std::optional<unsigned long long> seed;
  std::string scene = "MainScene";
  std::optional<std::filesystem::path> script;
  bool console = false;       // commands from standard input
  bool reduceMotion = false;  // --reduce-motion: no screen shake, no flashes (as the setting)
  bool checkData = false;
  bool fullscreen = false;
  int width = 1280, height = 720;
  std::filesystem::path assets;  // --assets; empty: found from the executable (game/data_folder.hpp)
  std::filesystem::path outDir;  // relative screenshot paths land here (empty: the working folder)
  std::optional<log::Level> logLevel;
  // --time-service URL|off and --time-ca FILE: replace the settings' time service address and
  // the certificates trusted for it (tests, a self-hosted server). Empty URL: no request.
  std::optional<std::string> timeServiceUrl;
  std::optional<std::filesystem::path> timeServiceCaFile;
  bool help = false;
  bool version = false;
  // --autoplay, --frames N, --seconds S (game/autoplay_option.hpp). The limits end any run, in
  // a window or headless, with or without --autoplay; 0: no limit.
  bool autoplay = false;
  long maxFrames = 0;
  double maxSeconds = 0;
  int untilWave = 0;      // --until-wave N: an autoplay run ends once the battle reaches wave N; 0: never
  int autoplayGames = 0;  // --games N: games in a row, each left by the game-over panel's play again
  // --record FILE: this run's recording; --replay FILE: plays one again (docs/replay.md), in a
  // window at --speed N times real time.
  std::optional<std::filesystem::path> record;
  std::optional<std::filesystem::path> replay;
  double speed = 1;
  bool speedGiven = false;
};

struct ParseResult {
  Options options;
  std::string error;  // empty: the line was fine
};

[[nodiscard]] ParseResult parseOptions(const std::vector<std::string>& args);
[[nodiscard]] std::string usageText();
// The game's version, from the project's one version number in the build.
[[nodiscard]] const char* version() noexcept;

}  // namespace wd::game
