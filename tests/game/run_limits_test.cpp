// --frames and --seconds end every kind of run (headless with or without a script, in a
// window); a window nobody can see is refused with advice; --version.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/support/shell.hpp"

namespace {

namespace fs = std::filesystem;
using wd::testing::runShell;
using wd::testing::shellQuote;

class RunLimits : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           (std::string("wd_limits_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
            std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // The game with its audio silenced and a scratch data folder; `env` goes before it.
  wd::testing::ShellRun game(const std::string& env, const std::string& args) {
    return runShell("env " + env + " SDL_AUDIODRIVER=dummy " + shellQuote(WD_GAME_BINARY) + " --seed 1 --data-dir " +
                    shellQuote(dir_ / "data") + " " + args);
  }
  fs::path dir_;
};

TEST_F(RunLimits, HeadlessRunsStopAtTheFrameOrTimeLimit) {
  std::ofstream(dir_ / "long.console") << "wait 100\nscene\n";
  struct Case {
    std::string args;
    const char* stopped;  // the log line's start
  };
  const Case cases[] = {
      {"--headless --frames 600", "stopped after 600 frames (10.0"},
      {"--headless --seconds 2.5", "stopped after 150 frames (2.5"},
      // The script's long wait is cut short: its later command never answers.
      {"--headless --frames 60 --script " + shellQuote(dir_ / "long.console"), "stopped after 60 frames (1.0"},
  };
  for (const Case& c : cases) {
    const auto r = game("", c.args);
    EXPECT_EQ(r.code, 0) << c.args << "\n" << r.err;
    EXPECT_NE(r.err.find(c.stopped), std::string::npos) << c.args << "\n" << r.err;
    EXPECT_EQ(r.out.find("\"scene\""), std::string::npos) << c.args << "\n" << r.out;
    EXPECT_TRUE(fs::exists(dir_ / "data" / "datos.dat")) << c.args;
  }
  // Without a limit or anything to run, the run says so instead of staying silent.
  const auto idle = game("", "--headless");
  EXPECT_EQ(idle.code, 0) << idle.err;
  EXPECT_NE(idle.err.find("nothing to run"), std::string::npos) << idle.err;
}

TEST_F(RunLimits, AWindowClosesAfterTheFrameLimit) {
  // SDL's dummy driver asked for by name: a real window loop, no display needed.
  const auto r = game("SDL_VIDEODRIVER=dummy", "--frames 30");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("stopped after 30 frames"), std::string::npos) << r.err;
}

TEST_F(RunLimits, WithoutADisplayTheWindowIsRefusedWithAdvice) {
  const auto r = game("-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "--frames 30");
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("XDG_RUNTIME_DIR"), std::string::npos) << "the display libraries' own complaints: " << r.err;
  EXPECT_EQ(r.err.find("ALSA lib"), std::string::npos) << "the sound library's own complaints: " << r.err;
  EXPECT_NE(r.err.find("xvfb-run"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("stopped after"), std::string::npos) << "no frame should run: " << r.err;
}

TEST_F(RunLimits, VersionComesFromTheBuild) {
  const auto r = game("", "--version");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, std::string("westerndefense ") + WD_PROJECT_VERSION + "\n");
}

}  // namespace
