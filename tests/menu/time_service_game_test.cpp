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

#include "tests/support/time_server_process.hpp"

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
    dir = fs::temp_directory_path() /
          (std::string("wd_time_game_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
           std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Plays `script` with the time service at `url`, trusting `ca`.
  GameRun play(const std::string& script, const std::string& url, const std::string& ca) {
    GameRun r;
#ifdef WD_GAME_BINARY
    std::ofstream(dir / "run.console") << script;
    const std::string cmd = std::string(WD_GAME_BINARY) + " --headless --seed 1 --lang es --data-dir " +
                            (dir / "data").string() + " --time-service " + url +
                            (ca.empty() ? "" : " --time-ca " + ca) + " --script " + (dir / "run.console").string() +
                            " 2>" + (dir / "log").string();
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
  // game; once the request has ended the menu comes back and decides.
  static std::string rewardCheck(bool expected) {
    return "setstate firstReward false\n"
           "setstate coinsState 750\n"
           "setstate fechaUltimoReward \"01/12/2026 18:00:00\"\n"
           "waitfor 600 TimeManager TimeManager peticionTerminada true\n"
           "load MainScene\n"
           "wait 4.1\n"
           "expect Canvas/RewardButton GameObject activeSelf " +
           std::string(expected ? "true" : "false") + "\n" +
           "expect Estado EstadoJuego fechaUltimoReward \"01/12/2026 18:00:00\"\n"
           "expect Estado EstadoJuego coinsState 750\n";
  }

  fs::path dir;
};

TEST_F(TimeServiceGame, ARewardIsDueAtOneFullDayByTheServersClockAndNotASecondEarlier) {
  const std::pair<const char*, bool> cases[] = {{"02/12/2026 17:59:59", false}, {"02/12/2026 18:00:00", true}};
  for (auto [now, due] : cases) {
    SCOPED_TRACE(now);
    test::TimeServerProcess server({"--at", now});
    ASSERT_TRUE(server.running());
    const GameRun r = play(rewardCheck(due) + "expect TimeManager TimeManager _timeData \"" + now + "\"\n", server.url,
                       server.cert);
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
  test::TimeServerProcess stranger({}, fs::temp_directory_path() / "wd-test-time-server-other");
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
    [](const auto& info) {
      std::string n = info.param.what;
      for (char& c : n)
        if (c == ' ') c = '_';
      return n;
    });

TEST_F(TimeServiceGame, QuitsAtOnceWhileTheServerDripsOrHoldsItsAnswer) {
  for (const char* flag : {"--drip", "--late"}) {
    SCOPED_TRACE(flag);
    test::TimeServerProcess server({flag, "30"});
    ASSERT_TRUE(server.running());
    // The first reward is offered whatever the server does; then the player quits mid-request.
    const GameRun r = play("wait 4.1\nexpect Canvas/RewardButton GameObject activeSelf true\n"
                       "expect TimeManager TimeManager peticionTerminada false\nquit\n",
                       server.url, server.cert);
    EXPECT_EQ(r.code, 0) << r.out << r.log;
    EXPECT_LT(r.seconds, 10.0) << "quitting waited for the server";
  }
}

}  // namespace
}  // namespace wd
