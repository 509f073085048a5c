// --autoplay, --frames and --seconds: their parsing, and the built game playing itself headless
// from the menu into the battle until a limit or the lost game.
#include <array>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/save/record_store.hpp"
#include "game/options.hpp"
#include "tests/support/shell.hpp"

namespace wd::game {
namespace {

// Tries the option parser directly on a table of argument lists, then judges whole runs of the
// built game by the text they print. play() starts the game through the shell in an emptied data
// folder, collects its standard output and exit code in a PlayRun and, on request, reads the saved
// coins before the folder goes. The tests check the exit code first and then use field() to pull
// single numbers out of the printed name=value pairs.
TEST(AutoplayOptions, AreParsedOrRefusedWithAReason) {
  struct Case {
    std::vector<std::string> args;
    bool autoplay;
    long frames;
    double seconds;
    const char* error;
    // Rows that leave it out expect 0 in options.untilWave; the accepted row with "--until-wave
    // 65" is the one that sets it.
    int untilWave = 0;  // a piece of the message; empty: accepted
  };
  const Case cases[] = {
      {{"--autoplay"}, true, 0, 0, ""},
      {{"--autoplay", "--frames", "600"}, true, 600, 0, ""},
      {{"--seconds", "90.5", "--autoplay", "--headless"}, true, 0, 90.5, ""},
      {{"--frames", "0"}, false, 0, 0, "--frames takes a positive whole number"},
      {{"--frames", "12x"}, false, 0, 0, "--frames takes"},
      {{"--frames"}, false, 0, 0, "--frames needs a value"},
      {{"--seconds", "-3"}, false, 0, 0, "--seconds takes a positive number"},
      {{"--seconds", "nan"}, false, 0, 0, "--seconds takes"},
      {{"--autoplay", "--until-wave", "65"}, true, 0, 0, "", 65},
      {{"--until-wave", "0"}, false, 0, 0, "--until-wave takes a positive whole number"},
      {{"--until-wave"}, false, 0, 0, "--until-wave needs a value"},
      {{"--games", "0"}, false, 0, 0, "--games takes a positive whole number"},
      {{"--games", "two"}, false, 0, 0, "--games takes"},
  };
  for (const Case& c : cases) {
    const ParseResult r = parseOptions(c.args);
    const std::string label = c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : "");
    // A refused row is checked by its message alone, so the false and zero values in such rows are
    // only there to fill the struct.
    if (*c.error) {
      EXPECT_NE(r.error.find(c.error), std::string::npos) << label << ": " << r.error;
      continue;
    }
    EXPECT_EQ(r.error, "") << label;
    EXPECT_EQ(r.options.autoplay, c.autoplay) << label;
    EXPECT_EQ(r.options.maxFrames, c.frames) << label;
    EXPECT_DOUBLE_EQ(r.options.maxSeconds, c.seconds) << label;
    EXPECT_EQ(r.options.untilWave, c.untilWave) << label;
  }
  EXPECT_NE(usageText().find("--autoplay"), std::string::npos);
  EXPECT_EQ(parseOptions({"--autoplay", "--games", "3"}).options.autoplayGames, 3);
}

struct PlayRun {
  int code = -1;
  std::string out;
};

// `coins`: when given, receives the coin balance saved in the data folder at the end.
PlayRun play(const std::string& args, long* coins = nullptr) {
  // The name depends on the process id alone, so calls in one test process share the folder and
  // must not overlap. Clearing it first keeps one run's coins out of the next.
  const auto data = std::filesystem::temp_directory_path() / ("wd_autoplay_" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  const std::string cmd = wd::testing::shellQuote(WD_GAME_BINARY) +
                          " --headless --autoplay --log-level off --data-dir " + wd::testing::shellQuote(data) + " " +
                          args;
  PlayRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  // Reads to the end of the output before pclose, so the game cannot block on a full pipe. Only
  // the n bytes just read are appended, since the rest of the buffer may hold older data.
  for (size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;) r.out.append(buf.data(), n);
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // Has to come before the folder is removed. A record that did not load gives -1, which no test
  // takes for a balance.
  if (coins) {
    const auto saved = save::loadRecord<save::GameRecord>(data / "datos.dat");
    *coins = saved.status == save::LoadStatus::loaded ? saved.record.coinsState : -1;
  }
  std::filesystem::remove_all(data);
  return r;
}

// The space and the "=" around the name make it match whole: "games" is not found in
// "autoplay-games=3". The first match in the text wins, and only leading digits are taken, so "
// coins=250" gives 250 and a missing or negative value gives -1.
long field(const std::string& line, const std::string& name) {
  std::smatch m;
  if (!std::regex_search(line, m, std::regex(" " + name + "=([0-9]+)"))) return -1;
  return std::stol(m[1]);
}

TEST(AutoplayBinary, StopsAtTheFrameLimitHavingLeftTheMenuAndPlayed) {
  const PlayRun r = play("--seed 5 --frames 3600");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(field(r.out, "frames"), 3600) << r.out;
  // 3600 frames make 60.0 seconds of game time, so each frame stands for a sixtieth of a second.
  EXPECT_NE(r.out.find("game_s=60.0 "), std::string::npos) << r.out;
  EXPECT_GE(field(r.out, "wave"), 1) << "the menu's play led into the battle: " << r.out;
  EXPECT_GT(field(r.out, "taps"), 10) << r.out;
  EXPECT_NE(r.out.find("game_over=no"), std::string::npos) << r.out;
}

TEST(AutoplayBinary, StopsWhenTheBattleReachesTheAskedWave) {
  // The hour is only a backstop: it would be 3600 * 60 = 216000 frames, and the last check wants
  // fewer.
  const PlayRun r = play("--seed 5 --seconds 3600 --until-wave 3");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(field(r.out, "wave"), 3) << r.out;
  EXPECT_NE(r.out.find("game_over=no"), std::string::npos) << r.out;
  EXPECT_LT(field(r.out, "frames"), 3600L * 60) << "not the time limit: " << r.out;
}

TEST(AutoplayBinary, PlaysUntilTheGameIsLostAndCountsItsMisses) {
  long coins = -1;
  const PlayRun r = play("--seed 5 --seconds 3600", &coins);
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_GT(coins, 0) << "the run lasts until the game over has stored the game's coins";
  EXPECT_NE(r.out.find("game_over=yes"), std::string::npos) << r.out;
  EXPECT_LT(field(r.out, "frames"), 3600L * 60) << r.out;
  EXPECT_GE(field(r.out, "wave"), 3) << "a steady player gets past the first waves: " << r.out;
  EXPECT_GT(field(r.out, "misses"), 0) << r.out;
  // Fewer than one tap in four may miss: 40 taps allow 9 misses, as 10 * 4 is no longer below 40.
  EXPECT_LT(field(r.out, "misses") * 4, field(r.out, "taps")) << "misses are the exception: " << r.out;
}

// Several games in a row, each left by the game-over panel's play again: one line per game with
// the coins then saved, which only grow, and the bus's lists, which do not.
TEST(AutoplayBinary, PlaysSeveralGamesInARowWithALineEach) {
  long coins = -1;
  const PlayRun r = play("--seed 7 --games 3", &coins);
  ASSERT_EQ(r.code, 0) << r.out;
  std::vector<std::string> games;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("autoplay-game: ", 0) == 0) games.push_back(line);
  ASSERT_EQ(games.size(), 3u) << r.out;
  EXPECT_EQ(field(r.out, "games"), 3) << r.out;
  // Starting from 0 also catches a line without coins, for which field() gives -1.
  long before = 0;
  for (const std::string& g : games) {
    EXPECT_GE(field(g, "coins"), before) << g;
    EXPECT_GT(field(g, "observers_live"), 0) << g;
    before = field(g, "coins");
  }
  EXPECT_EQ(coins, before) << "the last game's coins are in the file";
  // The allowance is relative to the live observers: with 50 live, up to 150 dead ones pass after
  // the third game.
  EXPECT_LE(field(games[2], "observers_dead"), field(games[2], "observers_live") + 100) << games[2];
}

}  // namespace
}  // namespace wd::game
