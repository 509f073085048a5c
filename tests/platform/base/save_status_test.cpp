// The save status every storage backend feeds: what counts as failing, when it is over, and
// the log lines (one with the reason per run of failures, one when saving works again).
#include "platform/base/save_status.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "tests/support/log_capture.hpp"

namespace wd {
namespace {

class SaveStatusTest : public ::testing::Test {
 protected:
  // The status belongs to the whole process, not to the fixture, so it is reset on both sides of
  // each test; otherwise a failure left by one test would show up in the next.
  void SetUp() override { save_status::resetForTests(); }
  void TearDown() override { save_status::resetForTests(); }
  gfx::test::LogCapture log;
};

TEST_F(SaveStatusTest, ARunOfFailuresIsOneLineWithItsReasonAndTheRecoveryAnother) {
  // The change counter is compared by difference, so the test does not depend on where a reset
  // leaves it.
  const auto before = save_status::changes();
  for (int i = 0; i < 50; ++i) save_status::failed("/data/datos.dat", "No space left on device");
  EXPECT_TRUE(save_status::current().failing);
  EXPECT_EQ(save_status::current().why, "No space left on device");
  EXPECT_EQ(save_status::changes() - before, 50u) << "each failure is news to the notice";
  // Fifty failures moved the counter fifty times but logged a single line.
  ASSERT_EQ(log.count(log::Level::info), 1);
  EXPECT_NE(log.first().find("/data/datos.dat"), std::string::npos);
  EXPECT_NE(log.first().find("No space left on device"), std::string::npos);
  save_status::written("/data/datos.dat");
  EXPECT_FALSE(save_status::current().failing);
  EXPECT_TRUE(save_status::current().why.empty());
  ASSERT_EQ(log.count(log::Level::info), 2);
  EXPECT_NE(log.lines().back().find("saving works again"), std::string::npos);
  // A second run of failures is told again.
  save_status::failed("/data/datos.dat", "Disk quota exceeded");
  // Two runs of failures give two error lines; the recovery line between them does not count as an
  // error.
  EXPECT_EQ(log.count(log::Level::error), 2);
}

TEST_F(SaveStatusTest, ASaveThatWorksWhileNothingFailsChangesNothing) {
  const auto before = save_status::changes();
  for (int i = 0; i < 10; ++i) save_status::written("/data/quest.dat");
  EXPECT_EQ(save_status::changes(), before);
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(SaveStatusTest, OneFileWrittenWhileAnotherStillFailsIsNoRecovery) {
  save_status::failed("datos.dat", "No space left on device");
  save_status::failed("browser storage", "QuotaExceededError");
  save_status::written("datos.dat");
  EXPECT_TRUE(save_status::current().failing);
  // The reason now shown belongs to the file that still fails, not to the one just written.
  EXPECT_EQ(save_status::current().why, "QuotaExceededError");
  save_status::written("browser storage");
  EXPECT_FALSE(save_status::current().failing);
}

TEST_F(SaveStatusTest, ReportsFromSeveralThreadsEndInAConsistentState) {
  log::setSink([](log::Level, std::string_view) {});  // the capture's list is for one thread
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      const std::string file = "file" + std::to_string(t);
      for (int i = 0; i < 2000; ++i) {
        // Each thread reports on its own file and ends every round with a successful write.
        // Whatever the interleaving, no file is left failing once all four have joined.
        save_status::failed(file, "EIO");
        save_status::written(file);
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_FALSE(save_status::current().failing);
}

}  // namespace
}  // namespace wd
