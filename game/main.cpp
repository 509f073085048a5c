// westerndefense: the game. `westerndefense --help` lists the options.
#include <cstdio>
#include <string>
#include <vector>

#include "game/app.hpp"
#include "game/data_folder.hpp"
#include "game/options.hpp"
#include "platform/device/device.hpp"

// Takes the program from its command line to a running game or a data check. Exit code 2 means a
// bad command line, 1 that no data folder was found; past that point the code comes from checkData
// or run. A parse error is reported before help or version is looked at.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const auto parsed = wd::game::parseOptions(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "westerndefense: %s\n%s", parsed.error.c_str(), wd::game::usageText().c_str());
    return 2;
  }
  // Set before the data folder search, so everything logged from here on obeys it.
  if (parsed.options.logLevel) wd::log::setThreshold(*parsed.options.logLevel);
  if (parsed.options.help) {
    std::fputs(wd::game::usageText().c_str(), stdout);
    return 0;
  }
  if (parsed.options.version) {
    std::printf("westerndefense %s\n", wd::game::version());
    return 0;
  }
  wd::game::Options options = parsed.options;
  const auto requested = options.assets.empty() ? std::nullopt : std::optional(options.assets);
  const wd::game::DataFolder data = wd::game::findDataFolder(requested, wd::device::executablePath());
  if (data.folder.empty()) {
    std::fprintf(stderr, "westerndefense: %s\n", data.error.c_str());
    return 1;
  }
  // From here `assets` holds the folder found, whether or not the option was given.
  options.assets = data.folder;
  if (options.checkData) return wd::game::checkData(options);
  return wd::game::run(options);
}
