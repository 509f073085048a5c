// What a default run writes to its log: a few lines a game, none of them per frame or per post,
// and, with no time service set up (the shipped settings), one line saying so and no request.
#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/shell.hpp"

namespace {

namespace fs = std::filesystem;
using wd::testing::runShell;
using wd::testing::shellQuote;

TEST(QuietLog, ThreeAutoplayGamesWithTheShippedSettingsLogAFewLinesAndAskNoTimeService) {
  const fs::path data = fs::temp_directory_path() / ("wd_quiet_log_" + std::to_string(::getpid()));
  fs::remove_all(data);
  const auto r =
      runShell(shellQuote(WD_GAME_BINARY) + " --headless --autoplay --games 3 --seed 4 --data-dir " + shellQuote(data));
  fs::remove_all(data);
  ASSERT_EQ(r.code, 0) << r.err;
  std::map<std::string, int> lines;
  int total = 0;
  std::istringstream in(r.err);
  for (std::string line; std::getline(in, line); ++total) ++lines[line];
  EXPECT_EQ(lines.count("[info] Notify list not found in PostNotification."), 0u) << "a post nobody hears is no news";
  for (const auto& [line, times] : lines) EXPECT_LE(times, 3) << "repeated: " << line;
  EXPECT_LE(total, 20) << r.err;
  int noService = 0;
  for (const auto& [line, times] : lines) {
    if (line.find("time service: none set up") != std::string::npos) noService += times;
    EXPECT_EQ(line.find("TimerForGames.php"), std::string::npos) << "a request was made: " << line;
  }
  EXPECT_EQ(noService, 1) << r.err;
}

}  // namespace
