// SIGTERM and SIGINT end a headless console run as `quit` does: the saves still waiting are
// written and the exit status is 0. Each round buys in the shop and signals the game the
// moment the purchase's answer arrives, while its save is still on the writer's worker.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "core/save/record_store.hpp"

namespace {

namespace fs = std::filesystem;

struct Game {
  pid_t pid = -1;
  int in = -1;   // the game's standard input
  int out = -1;  // its standard output
};

Game startConsole(const fs::path& data, const fs::path& logFile) {
  int toGame[2], fromGame[2];
  if (::pipe(toGame) != 0 || ::pipe(fromGame) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(toGame[0], STDIN_FILENO);
    ::dup2(fromGame[1], STDOUT_FILENO);
    const int log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (log >= 0) ::dup2(log, STDERR_FILENO);
    ::close(toGame[1]);
    ::close(fromGame[0]);
    ::execl(WD_GAME_BINARY, WD_GAME_BINARY, "--headless", "--console", "--seed", "2", "--lang", "en", "--time-service",
            "off", "--data-dir", data.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(toGame[0]);
  ::close(fromGame[1]);
  return {pid, toGame[1], fromGame[0]};
}

// Reads answers until one containing `marker` (or the end of output).
bool readUntil(int fd, const std::string& marker, std::string& seen) {
  char buf[4096];
  while (seen.find(marker) == std::string::npos) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return false;
    seen.append(buf, static_cast<std::size_t>(n));
  }
  return true;
}

void say(int fd, const std::string& text) {
  ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

class StopSignal : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("wd_stop_" + std::to_string(GetParam()) + "_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_P(StopSignal, EndsAHeadlessConsoleRunAsQuitDoesWithThePurchaseSaved) {
  constexpr int kRounds = 4;
  const fs::path data = dir_ / "data";
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Game game = startConsole(data, dir_ / "log.txt");
    ASSERT_GT(game.pid, 0);
    std::string seen;
    // Enough coins for every round's purchase: the bird's unlock, then its levels.
    if (round == 0) say(game.in, "setstate coins 100000\n");
    say(game.in,
        "waitfor 10 Canvas/Shop GameObject active true\ntap Canvas/Shop\nstep 1\n"
        "tap Canvas/PanelShop/PanelAyudaEn/Board/Ok\ntap Canvas/PanelShop/List/Rows/Bird/Buy\n"
        "get Estado EstadoJuego birdState\n");
    ASSERT_TRUE(readUntil(game.out, "\"cmd\":\"get\"", seen)) << seen;
    ::kill(game.pid, GetParam());  // at once: the purchase's save is still being written, or waiting
    int status = 0;
    ASSERT_EQ(::waitpid(game.pid, &status, 0), game.pid);
    ::close(game.in);
    ::close(game.out);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const auto saved = wd::save::loadRecord<wd::save::GameRecord>(data / "datos.dat");
    ASSERT_EQ(saved.status, wd::save::LoadStatus::loaded) << saved.error;
    EXPECT_EQ(saved.record.birdState, round + 1) << seen;
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignal, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& p) { return p.param == SIGTERM ? "SIGTERM" : "SIGINT"; });

}  // namespace
