// The saves against the real game binary: a second copy on the same data folder, and the game
// killed (SIGKILL) in the middle of its saves, over and over. After every kill each file must
// decode and no value may go backwards from the last save the game confirmed.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/save/folder_lock.hpp"
#include "core/save/record_store.hpp"

namespace {

namespace fs = std::filesystem;
using wd::save::GameRecord;
using wd::save::LoadStatus;

// The game, headless on the Demo scene, reading `script`; its answers come through a pipe.
// `pauseUs` holds each of its saves that long between writing and renaming (0: as in play).
struct Child {
  pid_t pid = -1;
  int out = -1;
};

Child startGame(const fs::path& data, const fs::path& script, const fs::path& logFile, int pauseUs = 0) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(pipeFds[1], STDOUT_FILENO);
    const int log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (log >= 0) ::dup2(log, STDERR_FILENO);
    ::close(pipeFds[0]);
    if (pauseUs > 0) ::setenv("WD_SAVE_TEST_PAUSE_US", std::to_string(pauseUs).c_str(), 1);
    ::execl(WD_GAME_BINARY, WD_GAME_BINARY, "--headless", "--seed", "1", "--scene", "Demo", "--data-dir", data.c_str(),
            "--script", script.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  return {pid, pipeFds[0]};
}

// Reads answers until `count` lines have come (or the game ended); returns the last
// coinsState a `setstate` answer confirmed, or -1.
long readConfirmed(int fd, int count, std::string& pending) {
  long confirmed = -1;
  char buf[4096];
  int lines = 0;
  while (lines < count) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) break;
    pending.append(buf, static_cast<std::size_t>(n));
    for (std::size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
      const auto j = nlohmann::json::parse(pending.substr(0, nl), nullptr, false);
      pending.erase(0, nl + 1);
      ++lines;
      if (j.is_object() && j.value("ok", false) && j.contains("value") && j["value"].contains("coinsState"))
        confirmed = j["value"]["coinsState"].get<long>();
    }
  }
  return confirmed;
}

class SaveSafety : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("wd_safety_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "data");
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string log() const {
    std::ifstream in(dir_ / "log.txt");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  fs::path dir_;
};

TEST_F(SaveSafety, ASecondCopyOnTheSameFolderRunsWithoutSavingAndSaysSo) {
  GameRecord rich;
  rich.coinsState = 5000;
  ASSERT_TRUE(wd::save::saveRecord(dir_ / "data" / "datos.dat", rich));
  const wd::save::FolderLock first = wd::save::FolderLock::acquire(dir_ / "data");  // the first copy
  ASSERT_TRUE(first.held()) << first.error();
  std::ofstream(dir_ / "t.console") << "setstate coins 1\nexpect Estado EstadoJuego coinsState 1\n";
  const Child game = startGame(dir_ / "data", dir_ / "t.console", dir_ / "log.txt");
  ASSERT_GT(game.pid, 0);
  std::string pending;
  (void)readConfirmed(game.out, 100, pending);
  int status = 0;
  ::waitpid(game.pid, &status, 0);
  ::close(game.out);
  EXPECT_EQ(WEXITSTATUS(status), 1) << "setstate says its save failed: " << pending << log();
  EXPECT_NE(log().find("another copy of the game is using the data folder"), std::string::npos) << log();
  const auto kept = wd::save::loadRecord<GameRecord>(dir_ / "data" / "datos.dat");
  EXPECT_EQ(kept.status, LoadStatus::loaded);
  EXPECT_EQ(kept.record.coinsState, 5000);
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir_ / "data")) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"datos.dat", wd::save::kLockFileName}));
}

// WD_CRASH_KILLS sets how many kills (scripts/crash-saves.sh runs a thousand); the suite's
// short run does a few dozen, some as soon as the game starts (its first saves), most in the
// middle of a stream of saves. The game holds each save for a moment between writing and
// renaming (WD_SAVE_TEST_PAUSE_US), so the kills land inside saves on a disk and on a memory
// file system alike.
TEST_F(SaveSafety, KillsDuringSavesLeaveEveryFileWholeAndNoValueGoesBackwards) {
  const char* asked = std::getenv("WD_CRASH_KILLS");
  const int kills = asked ? std::max(1, std::atoi(asked)) : 30;
  constexpr int kPauseUs = 1500;
  std::mt19937 rng(static_cast<unsigned>(::getpid()));
  long floor = 0;         // the value every later file must hold at least
  int midStream = 0;      // kills after the game had confirmed a save of this round
  int caughtWriting = 0;  // kills that left a temporary file: the game was inside a save
  int atStartUp = 0;
  std::set<std::string> seenTemporaries;
  for (int round = 0; round < kills; ++round) {
    // Each round counts on from the value the last kill left.
    {
      std::ofstream script(dir_ / "t.console");
      for (long v = floor + 1; v <= floor + 2000; ++v) script << "setstate coins " << v << "\n";
    }
    const Child game = startGame(dir_ / "data", dir_ / "t.console", dir_ / "log.txt", kPauseUs);
    ASSERT_GT(game.pid, 0);
    std::string pending;
    long confirmed = -1;
    if (round % 5 == 0) {
      ::usleep(std::uniform_int_distribution<unsigned>(0, 40000)(rng));  // at start-up
    } else {
      confirmed = readConfirmed(game.out, std::uniform_int_distribution<int>(1, 100)(rng), pending);
      ::usleep(std::uniform_int_distribution<unsigned>(0, kPauseUs / 2)(rng));
    }
    ::kill(game.pid, SIGKILL);
    int status = 0;
    ::waitpid(game.pid, &status, 0);
    ::close(game.out);
    const bool killed = WIFSIGNALED(status);
    midStream += killed && confirmed > 0 ? 1 : 0;
    atStartUp += round % 5 == 0 ? 1 : 0;
    // (a file a start-up kill left from the round before, before the game cleared it, is not new)
    bool newTemporary = false;
    for (const auto& e : fs::directory_iterator(dir_ / "data")) {
      const std::string name = e.path().filename().string();
      if (name.find(".tmp.") != std::string::npos) newTemporary |= seenTemporaries.insert(name).second;
    }
    caughtWriting += newTemporary ? 1 : 0;

    const auto loaded = wd::save::loadRecord<GameRecord>(dir_ / "data" / "datos.dat");
    if (loaded.status == LoadStatus::missing) {
      ASSERT_EQ(floor, 0) << "round " << round << ": the save vanished";
      continue;
    }
    ASSERT_EQ(loaded.status, LoadStatus::loaded) << "round " << round << ": " << loaded.error << "\n" << log();
    const long now = loaded.record.coinsState;
    ASSERT_GE(now, floor) << "round " << round << ": the balance went backwards";
    ASSERT_GE(now, confirmed) << "round " << round << ": a confirmed save was lost";
    floor = now;
  }
  EXPECT_GT(floor, 0);
  std::printf(
      "crash-saves: %d kills: %d at start-up, %d after a confirmed save, %d inside a save (a temporary "
      "file left behind)\n",
      kills, atStartUp, midStream, caughtWriting);
  // What the run must exercise is kills inside a save: a temporary file left behind is the
  // proof that the kill fell between its creation and its rename. With the pause, nearly every
  // kill in the stream of saves does (four rounds in five), on a disk or a memory file system;
  // a run where fewer than a third did (a binary that failed to start, kills that all fell
  // between saves) has not tested what it claims to.
  EXPECT_GE(caughtWriting * 3, kills) << "too few kills landed inside a save";
  // Whatever the kills left behind is cleared by the next copy that holds the folder.
  const wd::save::FolderLock lock = wd::save::claimDataFolder(dir_ / "data");
  for (const auto& e : fs::directory_iterator(dir_ / "data"))
    EXPECT_EQ(e.path().filename().string().find(".tmp."), std::string::npos) << e.path();
}

}  // namespace
