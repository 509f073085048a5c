// westerndefense: the game. `westerndefense --help` lists the options.
#include <cstdio>
#include <string>
#include <vector>

#include "game/app.hpp"
#include "game/options.hpp"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const auto parsed = wd::game::parseOptions(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "westerndefense: %s\n%s", parsed.error.c_str(), wd::game::usageText().c_str());
    return 2;
  }
  if (parsed.options.logLevel) wd::log::setThreshold(*parsed.options.logLevel);
  if (parsed.options.help) {
    std::fputs(wd::game::usageText().c_str(), stdout);
    return 0;
  }
  if (parsed.options.checkData) return wd::game::checkData(parsed.options);
  return wd::game::run(parsed.options);
}
