// The built game, headless, against the project's time server: the daily reward follows the
// server's clock to the second, and every broken or hostile server gives no reward, no crash,
// the saved values intact and a game that quits at once.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/save/game_record.hpp"
#include "core/save/record_store.hpp"
#include "tests/support/pinned_zone.hpp"
#include "tests/support/time_server_process.hpp"
#include "tests/support/scratch_folder.hpp"
#include "tests/support/shell.hpp"

namespace wd {
namespace {

namespace fs = std::filesystem;

struct GameRun {
  int code = -1;
  std::string out, log;
  double seconds = 0;
};

class TimeServiceGame : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef WD_GAME_BINARY
    GTEST_SKIP() << "the game binary is not part of this build";
#endif
    // Parameterised names hold a '/': one flat folder per test.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name)
      if (c == '/') c = '_';
    dir = fs::temp_directory_path() / ("wd_time_game_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Plays `script` with the time service at `url`, trusting `ca`.
  // `zone`, when given, is the game's local time zone (TZ).
  GameRun play(const std::string& script, const std::string& url, const std::string& ca, const std::string& lang = "es",
               const std::string& zone = "") {
    GameRun r;
#ifdef WD_GAME_BINARY
    std::ofstream(dir / "run.console") << script;
    using wd::testing::shellQuote;
    const std::string cmd = (zone.empty() ? "" : "TZ=" + shellQuote(zone) + " ") + shellQuote(WD_GAME_BINARY) +
                            " --headless --seed 1 --lang " + lang + " --data-dir " + shellQuote(dir / "data") +
                            " --time-service " + shellQuote(url) + (ca.empty() ? "" : " --time-ca " + shellQuote(ca)) +
                            " --script " + shellQuote(dir / "run.console") + " 2>" + shellQuote(dir / "log");
    const auto t0 = std::chrono::steady_clock::now();
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    const int status = pclose(p);
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::stringstream log;
    log << std::ifstream(dir / "log").rdbuf();
    r.log = log.str();
#endif
    return r;
  }

  // A player whose last reward was opened on 01/12/2026 at 18:00:00 (server time) starts the
  // game; once the request has ended the menu comes back and decides. The answer comes in real
  // time while a headless run does thousands of game seconds a second, so the wait is the
  // longest the console allows: several seconds of a loaded machine's time.
  static std::string rewardCheck(bool expected) {
    return "setstate firstReward false\n"
           "setstate coinsState 750\n"
           "setstate fechaUltimoReward \"01/12/2026 18:00:00\"\n"
           "waitfor 36000 TimeManager TimeManager peticionTerminada true\n"
           "load MainScene\n"
           "wait 4.1\n"
           "expect Canvas/RewardButton GameObject activeSelf " +
           std::string(expected ? "true" : "false") + "\n" +
           "expect Estado EstadoJuego fechaUltimoReward \"01/12/2026 18:00:00\"\n"
           "expect Estado EstadoJuego coinsState 750\n";
  }

  fs::path dir;
};

TEST_F(TimeServiceGame, OfflineTheFirstRewardIsOfferedOpenedAndPaidInTheDevicesLanguage) {
  for (const std::string lang : {"es", "en"}) {
    SCOPED_TRACE(lang);
    fs::remove_all(dir / "data");
    const bool es = lang == "es";
    const GameRun r = play(
        "setstate coinsState 300\n"
        "load MainScene\n"
        "wait 3.9\n"
        "expect Canvas/RewardButton GameObject activeSelf false\n"
        "wait 0.2\n"
        "expect Canvas/RewardButton GameObject activeSelf true\n"
        "expect Canvas/PanelAviso GameObject activeSelf " +
            std::string(es ? "true" : "false") + "\n" + "expect Canvas/PanelAvisoEn GameObject activeSelf " +
            (es ? "false" : "true") + "\n" +
            "tap Canvas/RewardButton\n"
            "expect Canvas/RewardStage GameObject activeSelf true\n"
            "expect Estado EstadoJuego firstReward false\n"
            "get Menu TempMenu rewardCen\n"
            "tap Canvas/RewardStage/Board/Centre/Pick\n"
            "wait 9.1\n"
            "expect Canvas/RewardStage GameObject activeSelf false\n"
            "expect Canvas/RewardButton GameObject activeSelf false\n",
        "off", "", lang);
    EXPECT_EQ(r.code, 0) << r.out << r.log;
    // The centre amount, as the draw set it, was paid onto the 300 and saved with the date.
    int centre = 0;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);)
      if (line.find("\"cmd\":\"get\"") != std::string::npos)
        centre = std::stoi(line.substr(line.find("\"value\":") + 8));
    EXPECT_TRUE(centre == 50 || centre == 100 || centre == 200) << centre;
    const save::GameRecord saved = save::loadRecord<save::GameRecord>(dir / "data" / "datos.dat").record;
    EXPECT_EQ(saved.coinsState, 300 + centre);
    EXPECT_FALSE(saved.firstReward);
    EXPECT_EQ(saved.fechaUltimoReward.size(), 19u) << saved.fechaUltimoReward;
  }
}

TEST_F(TimeServiceGame, ARewardIsDueAtOneFullDayByTheServersClockAndNotASecondEarlier) {
  const std::pair<const char*, bool> cases[] = {{"02/12/2026 17:59:59", false}, {"02/12/2026 18:00:00", true}};
  for (auto [now, due] : cases) {
    SCOPED_TRACE(now);
    test::TimeServerProcess server({"--at", now});
    ASSERT_TRUE(server.running());
    const GameRun r =
        play(rewardCheck(due) + "expect TimeManager TimeManager _timeData \"" + now + "\"\n", server.url, server.cert);
    EXPECT_EQ(r.code, 0) << r.out << r.log;
  }
}

// A service that answers ISO 8601 in UTC: the game reads it as Madrid's local time (18:00 is
// 17:00Z in December), counts the day from there and stores the opening's date in its own shape.
TEST_F(TimeServiceGame, AnIsoAnswerInUtcIsReadAsLocalTimeAndStoredInTheGamesShape) {
  const std::pair<const char*, bool> cases[] = {{"2026-12-02T16:59:59Z", false}, {"2026-12-02T17:00:00Z", true}};
  for (auto [now, due] : cases) {
    SCOPED_TRACE(now);
    fs::remove_all(dir / "data");
    test::TimeServerProcess server({"--at", now});
    ASSERT_TRUE(server.running());
    const std::string open = due ? "tap Canvas/RewardButton\n"
                                   "expect Estado EstadoJuego fechaUltimoReward \"02/12/2026 18:00:00\"\n"
                                 : "";
    const GameRun r = play(rewardCheck(due) + open, server.url, server.cert, "es", test::kMadridZone);
    EXPECT_EQ(r.code, 0) << r.out << r.log;
  }
}

struct Hostile {
  const char* what;
  std::vector<std::string> flags;
  const char* logged;  // in the time service's log line
  friend void PrintTo(const Hostile& h, std::ostream* os) { *os << h.what; }
};

class HostileTimeServer : public TimeServiceGame, public ::testing::WithParamInterface<Hostile> {};

TEST_P(HostileTimeServer, GivesNoRewardAndKeepsTheSavedValues) {
  const Hostile& h = GetParam();
  test::TimeServerProcess server(h.flags);
  test::TimeServerProcess stranger({}, test::scratchFolder("wd-test-time-server-other"));
  ASSERT_TRUE(server.running() && stranger.running());
  const bool wrongCertificate = std::string(h.what) == "wrong certificate";
  const bool refused = std::string(h.what) == "refused connection";
  const std::string url = refused ? "https://127.0.0.1:9" : server.url;
  const GameRun r = play(rewardCheck(false) + "quit\n", url, wrongCertificate ? stranger.cert : server.cert);
  EXPECT_EQ(r.code, 0) << r.out << r.log;
  EXPECT_NE(r.log.find(h.logged), std::string::npos) << r.log;
}

INSTANTIATE_TEST_SUITE_P(
    Server, HostileTimeServer,
    ::testing::Values(Hostile{"garbage", {"--garbage"}, "daily reward: the time service's answer is not a date"},
                      Hostile{"error status", {"--status", "500"}, "failed: HTTP status 500"},
                      Hostile{"many megabytes", {"--huge", "64"}, "failed: answer longer than 4096 bytes"},
                      Hostile{"wrong certificate", {}, "failed: SSL peer certificate"},
                      Hostile{"refused connection", {}, "failed: Couldn't connect"}),
    [](const auto& test) {
      std::string n = test.param.what;
      for (char& c : n)
        if (c == ' ') c = '_';
      return n;
    });

TEST_F(TimeServiceGame, QuitsAtOnceWhileTheServerDripsOrHoldsItsAnswer) {
  // The first reward is offered whatever the server does; then the player quits mid-request.
  const std::string script = "wait 4.1\nexpect Canvas/RewardButton GameObject activeSelf true\nquit\n";
  const GameRun offline = play(script, "off", "");
  ASSERT_EQ(offline.code, 0) << offline.out << offline.log;
  for (const char* flag : {"--drip", "--late"}) {
    SCOPED_TRACE(flag);
    test::TimeServerProcess server({flag, "120"});
    ASSERT_TRUE(server.running());
    const GameRun r = play(script, server.url, server.cert);
    EXPECT_EQ(r.code, 0) << r.out << r.log;
    EXPECT_NE(r.log.find("time service: request abandoned"), std::string::npos) << r.log;
    // A run that waited would take the request's 20 s time-out longer than one without a server.
    EXPECT_LT(r.seconds, offline.seconds + 10.0) << "quitting waited for the server";
  }
}

}  // namespace
}  // namespace wd
